/*
 * Converts between time_t and the packed DOS date and time, and formats either as text.
 * Conversions to and from time_t go through the host's local time zone, while valid DOS fields are
 * printed directly.
 */
#include "dostime.h"

#include <cstdio>

namespace vantzip::zip {

DosDateTime toDosDateTime(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80)
        return {uint16_t((0 << 9) | (1 << 5) | 1), 0};  // 1980-01-01, the earliest DOS date
    // Years past 2107 do not fit the seven year bits, so they become the last DOS moment,
    // 2107-12-31 23:59:58.
    if (tm.tm_year > 207) return {uint16_t((127 << 9) | (12 << 5) | 31), uint16_t((23 << 11) | (59 << 5) | 29)};
    DosDateTime d;
    // 2024-03-15 packs as 44 << 9 | 3 << 5 | 15 = 22639. Halving the seconds loses odd ones: 31 is
    // stored as 15 and reads back as 30.
    d.date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    d.time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return d;
}

std::time_t fromDosDateTime(uint16_t date, uint16_t time)
{
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets mktime work out whether daylight saving time applied on that date.
    tm.tm_isdst = -1;
    // Month and day 0 are raised to the first. Months 13 to 15 are left to mktime, which carries
    // them into the next year.
    if (tm.tm_mon < 0) tm.tm_mon = 0;
    if (tm.tm_mday < 1) tm.tm_mday = 1;
    return std::mktime(&tm);
}

namespace {

std::string dateText(int month, int day, int year, int hour, int minute)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", month, day, year, hour, minute);
    return buf;
}

}  // namespace

std::string formatDateText(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "01/01/1980 00:00";
    return dateText(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
}

std::string formatDosDateText(uint16_t date, uint16_t time)
{
    int month = (date >> 5) & 0x0F;
    int day = date & 0x1F;
    // An all-zero date (some writers leave it so) reads as the first DOS day, as above.
    if (month < 1 || month > 12 || day < 1) return formatDateText(fromDosDateTime(date, time));
    return dateText(month, day, ((date >> 9) & 0x7F) + 1980, (time >> 11) & 0x1F, (time >> 5) & 0x3F);
}

}  // namespace vantzip::zip
