#pragma once
// MS-DOS dates and times (local time, two-second steps, 1980 to 2107).

#include <cstdint>
#include <ctime>
#include <string>

namespace vantzip::zip {

struct DosDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
};

DosDateTime toDosDateTime(std::time_t t);
std::time_t fromDosDateTime(uint16_t date, uint16_t time);
// "mm/dd/yyyy hh:mm" in local time.
std::string formatDateText(std::time_t t);
// The same text straight from DOS fields (already local time), without a time zone lookup:
// listing many entries then costs no system call per entry.
std::string formatDosDateText(uint16_t date, uint16_t time);

}  // namespace vantzip::zip
