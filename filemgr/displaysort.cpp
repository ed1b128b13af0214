#include "filemgr/displaysort.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kelmar {
namespace {

// Letters fold to lower case, as the C library's case-insensitive comparison
// does, so '_' sorts before every letter.
unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares two texts byte by byte, A-Z without regard to case, the rest by their unsigned values.
int CompareFolded(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The rest of the line from the start of column k (after the k-th separator).
std::string_view FromColumn(std::string_view line, char separator, int column)
{
    size_t pos = 0;
    for (int i = 0; i < column; ++i) {
        const size_t next = line.find(separator, pos);
        if (next == std::string_view::npos) return {};
        pos = next + 1;
    }
    return line.substr(pos);
}

std::string_view UpToSeparator(std::string_view text, char separator)
{
    return text.substr(0, text.find(separator));
}

// Where the value of a line starts. With an extension character the value is
// the text after its first occurrence in the column; a column without one has
// no value.
std::optional<std::string_view> ColumnValue(const DisplaySortParams& params, std::string_view line)
{
    const std::string_view rest = FromColumn(line, params.separator, params.column);
    if (params.extension == '\0') return rest;
    const size_t dot = UpToSeparator(rest, params.separator).find(params.extension);
    if (dot == std::string_view::npos) return std::nullopt;
    return rest.substr(dot + 1);
}

// Leading decimal number as the C library reads it: blanks, a sign, digits.
int64_t LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (INT64_MAX - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

int CompareNumbers(int64_t a, int64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

struct DateParts {
    int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
};

// Splits "mm/dd/yyyy hh:mm" at '/', '/', ' ', ':' into its five numbers.
DateParts SplitDate(std::string_view text)
{
    static constexpr char delimiters[] = {'/', '/', ' ', ':'};
    int64_t parts[5] = {};
    size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t end = i < 4 ? text.find(delimiters[i], pos) : std::string_view::npos;
        parts[i] = LeadingNumber(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return {parts[0], parts[1], parts[2], parts[3], parts[4]};
}

int CompareDates(std::string_view a, std::string_view b)
{
    const DateParts x = SplitDate(a);
    const DateParts y = SplitDate(b);
    const int64_t left[] = {x.year, x.month, x.day, x.hour, x.minute};
    const int64_t right[] = {y.year, y.month, y.day, y.hour, y.minute};
    for (int i = 0; i < 5; ++i) {
        if (const int c = CompareNumbers(left[i], right[i]); c != 0) return c;
    }
    return 0;
}

int CompareValues(DisplaySortKind kind, char separator, std::string_view a, std::string_view b)
{
    switch (kind) {
        case DisplaySortKind::Number:
            return CompareNumbers(LeadingNumber(a), LeadingNumber(b));
        case DisplaySortKind::Date:
            return CompareDates(a, b);
        case DisplaySortKind::Text:
            break;
    }
    return CompareFolded(UpToSeparator(a, separator), UpToSeparator(b, separator));
}

}  // namespace

std::string ColumnSafe(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += c == '|' ? std::string_view("\xC2\xA6") : std::string_view(&c, 1);
    return out;
}

int CompareDisplayLines(const DisplaySortParams& params, std::string_view a, std::string_view b)
{
    const std::optional<std::string_view> va = ColumnValue(params, a);
    const std::optional<std::string_view> vb = ColumnValue(params, b);
    int result = 0;
    if (!va && !vb)
        result = 0;
    else if (!va)
        result = -1;
    else if (!vb)
        result = 1;
    else
        result = CompareValues(params.kind, params.separator, *va, *vb);
    if (result == 0) result = CompareFolded(a, b);
    // Lines that differ only in case ("Foo", "foo") keep one order: byte order.
    if (result == 0) result = a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return params.reverse ? -result : result;
}

void SortDisplayLines(std::vector<DisplayLine>& lines, const DisplaySortParams& params)
{
    std::stable_sort(lines.begin(), lines.end(), [&params](const DisplayLine& a, const DisplayLine& b) {
        return CompareDisplayLines(params, a.text, b.text) < 0;
    });
}

}  // namespace kelmar
