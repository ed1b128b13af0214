/*
 * Reads and edits INI files as lists of lines. Each call loads the whole file, finds a section and
 * then a key by index, and a change saves all lines again through WriteFileAtomically. Nothing is
 * cached between calls, so several writes in a row mean several loads and saves. Comments, blank
 * lines and unknown lines survive an edit outside the lines it replaces or removes. Section and
 * key names compare without regard to case, and the first match counts.
 */
#include "host/ini.h"

#include "host/atomicfile.h"
#include "host/textcase.h"

#include <optional>

namespace host {

namespace {

struct IniText {
    bool exists = false;
    bool crlf = false;  // written back with the line ends it was read with
    std::vector<std::string> lines;
};

// Lines [begin, end) of a section, after its header line.
struct SectionRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// "a\nb\n" gives two lines and so does "a\nb", as no empty line follows a final line break. One
// line ending in a carriage return is enough to mark the whole file as CRLF.
IniText SplitLines(const FileText& file)
{
    IniText text;
    text.exists = file.exists;
    std::string_view rest = file.contents;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            text.crlf = true;
        }
        text.lines.emplace_back(line);
    }
    return text;
}

// Every line gets a line end, so a file whose last line had none gains one when saved.
std::string JoinLines(const IniText& text)
{
    const char* eol = text.crlf ? "\r\n" : "\n";
    std::string out;
    for (const std::string& line : text.lines) {
        out += line;
        out += eol;
    }
    return out;
}

std::optional<IniText> LoadIni(const std::string& iniFile)
{
    std::optional<FileText> file = ReadWholeFile(iniFile);
    if (!file) return std::nullopt;
    return SplitLines(*file);
}

// Holds the one handler shared by the setter and NotStored. As a function-local static it is
// constructed on first use, whatever the order in which other globals are initialised.
std::function<void(const std::string&)>& WriteFailureHandler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

// A change that could not be stored: the handler hears of it.
bool NotStored(const std::string& iniFile)
{
    // An empty std::function must not be called, hence the test. The fixed result false lets
    // callers return this call directly.
    if (WriteFailureHandler()) WriteFailureHandler()(iniFile);
    return false;
}

bool SaveIni(const std::string& iniFile, const IniText& text)
{
    return WriteFileAtomically(iniFile, JoinLines(text)) || NotStored(iniFile);
}

// The name of a "[section]" line.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    // Text after the first closing bracket is ignored, so "[ Drives ] x" names the section
    // "Drives". The result is a view into the line.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comments and lines without "=" have none.
std::optional<std::string_view> KeyOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[') return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(0, equals));
}

std::string ValueOf(std::string_view line)
{
    // Only the first "=" separates, so "A=b=c" has the value "b=c". One pair of surrounding quotes
    // is removed, which undoes EncodeValue; a lone quote stays as it is.
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string EncodeValue(std::string_view value)
{
    // Quotes protect what ValueOf would strip: outer blanks, and a pair of quotes belonging to the
    // value. The value "x" with its quotes is written with two on each side, and reading takes off
    // the outer pair.
    const bool needsQuotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                                (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

bool HasLineBreak(std::string_view text)
{
    // The length is given explicitly because the set contains a NUL, at which a plain C string
    // would end.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Accepts just the names SectionOf can read back: a closing bracket would cut the name short, and
// outer blanks would be trimmed away so that the section was never found again.
bool ValidSection(std::string_view section)
{
    return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos &&
           Trim(section).size() == section.size();
}

// Mirrors KeyOf in the same way: a key holding "=" or starting with ";" or "[" would be read back
// as something else.
bool ValidKey(std::string_view key)
{
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[' && Trim(key).size() == key.size();
}

std::optional<SectionRange> FindSection(const IniText& text, std::string_view section)
{
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        std::optional<std::string_view> name = SectionOf(text.lines[i]);
        if (!name || !EqualsNoCase(*name, section)) continue;
        // For the lines "[A]", "x=1", "", "[B]" the range of A is 1 to 3. The header is at begin -
        // 1, which IniDeleteSection relies on. A second section of the same name further down is
        // not looked at.
        SectionRange range{i + 1, i + 1};
        while (range.end < text.lines.size() && !SectionOf(text.lines[range.end])) ++range.end;
        return range;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const IniText& text, const SectionRange& range, std::string_view key)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        std::optional<std::string_view> name = KeyOf(text.lines[i]);
        if (name && EqualsNoCase(*name, key)) return i;
    }
    return std::nullopt;
}

// Where a new key goes: after the section's last line that is not blank, so that the blank
// lines separating it from the next section stay where they are.
std::size_t AppendPosition(const IniText& text, const SectionRange& range)
{
    // With "[A]", "x=1", "", "[B]" this gives 2, so the new key lands between "x=1" and the blank
    // line. A section without content gives the line right after its header.
    std::size_t position = range.begin;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (!Trim(text.lines[i]).empty()) position = i + 1;
    }
    return position;
}

// A file and where a section is in it. text is std::nullopt when the file cannot be read,
// range when the section is not there.
struct LocatedSection {
    std::optional<IniText> text;
    std::optional<SectionRange> range;
};

// The range holds indices into the lines of this text and must be adjusted when lines are inserted
// or removed.
LocatedSection LocateSection(const std::string& iniFile, std::string_view section)
{
    LocatedSection located{LoadIni(iniFile), std::nullopt};
    if (located.text) located.range = FindSection(*located.text, section);
    return located;
}

std::optional<std::string> FindValue(const std::string& iniFile, std::string_view section, std::string_view key)
{
    if (!ValidSection(section) || !ValidKey(key)) return std::nullopt;
    const LocatedSection located = LocateSection(iniFile, section);
    if (!located.range) return std::nullopt;
    std::optional<std::size_t> line = FindKey(*located.text, *located.range, key);
    if (!line) return std::nullopt;
    // A key that is present with nothing after "=" gives an empty string, not std::nullopt, so the
    // caller's default is not used for it.
    return ValueOf(located.text->lines[*line]);
}

}  // namespace

std::string IniReadString(const std::string& iniFile, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    std::optional<std::string> value = FindValue(iniFile, section, key);
    return value ? *value : std::string(defaultValue);
}

int32_t IniReadInt(const std::string& iniFile, std::string_view section, std::string_view key, int32_t defaultValue)
{
    std::optional<std::string> value = FindValue(iniFile, section, key);
    // The default stands in only for a missing key. A value without leading digits, such as "yes",
    // is parsed to 0.
    return value ? ParseIniNumber(*value) : defaultValue;
}

bool IniWriteString(const std::string& iniFile, std::string_view section, std::string_view key, std::string_view value)
{
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(value)) return false;
    auto [text, range] = LocateSection(iniFile, section);
    // Stops before any save: writing without the old contents would replace the other sections
    // with this one key.
    if (!text) return NotStored(iniFile);
    const std::string line = std::string(key) + "=" + EncodeValue(value);
    if (range) {
        if (std::optional<std::size_t> existing = FindKey(*text, *range, key))
            text->lines[*existing] = line;
        else
            text->lines.insert(text->lines.begin() + static_cast<std::ptrdiff_t>(AppendPosition(*text, *range)), line);
    } else {
        // Sets a new section apart with one blank line, unless the file has no lines or already
        // ends in a blank one.
        if (!text->lines.empty() && !Trim(text->lines.back()).empty()) text->lines.emplace_back();
        text->lines.push_back("[" + std::string(section) + "]");
        text->lines.push_back(line);
    }
    return SaveIni(iniFile, *text);
}

bool IniDeleteKey(const std::string& iniFile, std::string_view section, std::string_view key)
{
    if (!ValidSection(section) || !ValidKey(key)) return false;
    auto [text, range] = LocateSection(iniFile, section);
    if (!text) return NotStored(iniFile);
    if (!range) return true;
    bool removed = false;
    // Removes every duplicate, because deleting only the first would let the next one take effect.
    // The end of the range moves up with each removal; otherwise the search would run into the
    // following section and could delete its keys.
    while (std::optional<std::size_t> line = FindKey(*text, *range, key)) {
        text->lines.erase(text->lines.begin() + static_cast<std::ptrdiff_t>(*line));
        --range->end;
        removed = true;
    }
    // When the key was not there the file is left untouched and the call succeeds.
    return !removed || SaveIni(iniFile, *text);
}

bool IniDeleteSection(const std::string& iniFile, std::string_view section)
{
    if (!ValidSection(section)) return false;
    auto [text, range] = LocateSection(iniFile, section);
    if (!text) return NotStored(iniFile);
    if (!range) return true;
    // Starts one line earlier to take the header too. Blank lines before the next header belong to
    // the range and go with it.
    text->lines.erase(text->lines.begin() + static_cast<std::ptrdiff_t>(range->begin - 1),
                      text->lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return SaveIni(iniFile, *text);
}

// Duplicate keys are kept in file order, so a caller applying the entries one by one ends with the
// last, while IniReadString returns the first. An unreadable file and a missing section both give
// an empty list.
std::vector<std::pair<std::string, std::string>> IniReadSection(const std::string& iniFile, std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!ValidSection(section)) return entries;
    const auto [text, range] = LocateSection(iniFile, section);
    if (!range) return entries;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        if (std::optional<std::string_view> key = KeyOf(text->lines[i]))
            entries.emplace_back(std::string(*key), ValueOf(text->lines[i]));
    }
    return entries;
}

std::vector<std::string> IniSectionNames(const std::string& iniFile)
{
    std::vector<std::string> names;
    const std::optional<IniText> text = LoadIni(iniFile);
    if (!text) return names;
    for (const std::string& line : text->lines) {
        const std::optional<std::string_view> section = SectionOf(line);
        if (!section) continue;
        bool seen = false;
        // Names differing only in case are listed once, in the spelling that comes first.
        for (const std::string& name : names) seen = seen || EqualsNoCase(name, *section);
        if (!seen) names.emplace_back(*section);
    }
    return names;
}

void SetIniWriteFailureHandler(std::function<void(const std::string& iniFile)> handler)
{
    WriteFailureHandler() = std::move(handler);
}

std::vector<int32_t> ParseIniNumbers(std::string_view text)
{
    std::vector<int32_t> numbers;
    while (true) {
        const size_t comma = text.find(',');
        // Every comma separates two numbers, and an empty piece counts as 0: "1,,3" gives 1, 0, 3,
        // and empty text gives a single 0.
        numbers.push_back(ParseIniNumber(text.substr(0, comma)));
        if (comma == std::string_view::npos) return numbers;
        text.remove_prefix(comma + 1);
    }
}

// Reads blanks, an optional sign and digits, then stops at the first other character: "12abc"
// gives 12 and "abc" gives 0.
int32_t ParseIniNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined, so
    // "4294967295" comes out as -1.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    // For "-5" this yields 4294967291, which converts to -5; it also reaches -2147483648, whose
    // positive counterpart does not fit int32_t.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

}  // namespace host
