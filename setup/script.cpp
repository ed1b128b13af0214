/*
 * Reads the installation script through the INI functions and turns its text values into typed
 * records. ReadSetupScript fills in the defaults and gathers the file records of both sections in
 * one list, each marked with its target. ParseFileEntry splits a value with SplitFields and
 * converts its number with ParseDecimalLong. ReadIconRecords is separate because it needs the
 * destination directory.
 */
#include "setup/script.h"

#include "host/ini.h"
#include "setup/setupstrings.h"

#include <cctype>

namespace setup {

namespace {

constexpr char kApplication[] = "Application";

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitFields(std::string_view value)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto comma = value.find(',', start);
        // Empty fields are kept, so positions hold: "a,,N" gives "a", "" and "N". Even an empty
        // value gives one field, which is why ParseFileEntry can read fields[0] unchecked.
        fields.push_back(Trimmed(value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

void AppendFileRecords(const std::string& scriptPath, std::string_view section, Target target,
                       std::vector<FileRecord>& files)
{
    for (const auto& [key, value] : host::IniReadSection(scriptPath, section))
        files.push_back(ParseFileEntry(key, value, target));
}

}  // namespace

int64_t ParseDecimalLong(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Takes at most one sign. Conversion then stops at the first non-digit: "-12x" gives -12 and
    // "1,000" gives 1.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::string WithoutTrailingBackslash(std::string_view directory)
{
    // "C:\" becomes "C:", so that appending a backslash and a name, as ReadIconRecords does, gives
    // just one separator.
    if (!directory.empty() && directory.back() == '\\') directory.remove_suffix(1);
    return std::string(directory);
}

FileRecord ParseFileEntry(std::string_view diskName, std::string_view value, Target target)
{
    FileRecord record;
    record.diskName = std::string(diskName);
    record.target = target;
    const std::vector<std::string> fields = SplitFields(value);
    record.description = fields[0];
    // An absent or empty field keeps the record's default of 1, but text without digits gives 0.
    if (fields.size() > 1 && !fields[1].empty()) record.diskNumber = static_cast<int>(ParseDecimalLong(fields[1]));
    if (fields.size() > 2 && !fields[2].empty())
        record.mode = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[2][0])));
    return record;
}

SetupScript ReadSetupScript(const std::string& scriptPath)
{
    SetupScript script;
    script.productName = host::IniReadString(scriptPath, kApplication, "Name", text::kDefaultProductName);
    script.spaceRequired = ParseDecimalLong(host::IniReadString(scriptPath, kApplication, "SpaceRequired", "1000000"));
    script.proposedDirectory =
        WithoutTrailingBackslash(host::IniReadString(scriptPath, kApplication, "Directory", "C:\\"));
    // Falls back to the product name, which therefore has to be read before it.
    script.groupName = host::IniReadString(scriptPath, kApplication, "Group Description", script.productName);
    script.readMeName = host::IniReadString(scriptPath, kApplication, "ReadMe", kNoReadMe);
    AppendFileRecords(scriptPath, "Files", Target::Destination, script.files);
    AppendFileRecords(scriptPath, "System", Target::System, script.files);
    return script;
}

std::vector<IconRecord> ReadIconRecords(const std::string& scriptPath, std::string_view destination)
{
    std::vector<IconRecord> icons;
    for (const auto& [key, value] : host::IniReadSection(scriptPath, "Icons"))
        icons.push_back({value, std::string(destination) + "\\" + key});
    return icons;
}

}  // namespace setup
