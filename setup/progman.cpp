/*
 * Builds the text block that asks for a program group, parses such a block back, and carries it
 * out as files of a freedesktop menu. BuildGroupCommand and ParseGroupCommand share the three
 * delimiter constants, so a change to the format has to suit both. Execute drives the service: it
 * needs the base directories, has Connect create the target folders, parses the block, and hands
 * the result to WriteGroup. That writes the desktop entries before the directory and menu files
 * that refer to them. Text going into a file is escaped for that file's own syntax at the point
 * where it is written.
 */
#include "setup/progman.h"

#include "host/atomicfile.h"
#include "host/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace setup {

namespace {

constexpr std::string_view kCreateGroup = "[CreateGroup(";
constexpr std::string_view kAddItem = "[AddItem(";
constexpr std::string_view kEnd = ")]";

bool IsFile(const std::string& dosPath)
{
    // Only a regular file counts. A prefix that names a directory, or a path that maps to no host
    // path, does not end a command line.
    const auto host = host::DosToHost(dosPath);
    struct stat status {};
    return host && ::stat(host->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<IconRecord> ParseItem(std::string_view arguments)
{
    std::size_t comma = arguments.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Tries each comma as the end of the path. For "C:\A,B\X.EXE,Tool" the commas are at 4 and 12:
    // "C:\A" is no file, "C:\A,B\X.EXE" is one, so the split falls at 12. When no prefix matches,
    // comma still holds the first one.
    for (auto at = comma; at != std::string_view::npos; at = arguments.find(',', at + 1)) {
        if (IsFile(std::string(arguments.substr(0, at)))) {
            comma = at;
            break;
        }
    }
    // The block holds the command line first, whereas IconRecord starts with the description,
    // hence the swapped order. Commas after the split stay in the description.
    return IconRecord{std::string(arguments.substr(comma + 1)), std::string(arguments.substr(0, comma))};
}

std::string XmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string HostNameOf(const std::string& dosPath)
{
    // Works on the DOS path, so the separator is the backslash; a name without one comes back
    // whole.
    const auto backslash = dosPath.rfind('\\');
    return backslash == std::string::npos ? dosPath : dosPath.substr(backslash + 1);
}

std::string DesktopEntry(const IconRecord& item, const std::string& hostPath)
{
    const std::string name = item.description.empty() ? HostNameOf(item.commandLine) : item.description;
    // The execute permission decides whether the entry starts the file itself or passes it to
    // xdg-open, which suits documents.
    const bool program = ::access(hostPath.c_str(), X_OK) == 0;
    const std::string exec = (program ? "" : "xdg-open ") + QuoteExecArgument(hostPath);
    const std::string directory = std::filesystem::path(hostPath).parent_path().string();
    // Exec goes through two layers in this order: quoting for the argument, then escaping for the
    // string value. A path "/a$b" becomes "/a\$b" within quotes, and then "/a\\$b" in the file.
    // Swapping the layers would leave the quoting backslash unescaped.
    return "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopString(name) +
           "\nExec=" + EscapeDesktopString(exec) + "\nPath=" + EscapeDesktopString(directory) + "\nTerminal=false\n";
}

std::string MenuFile(const std::string& group, const std::string& folder, const std::vector<std::string>& ids)
{
    std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
        XmlEscaped(group) +
        "</Name>\n"
        "    <Directory>" +
        XmlEscaped(folder) + ".directory</Directory>\n    <Include>\n";
    for (const std::string& id : ids) menu += "      <Filename>" + XmlEscaped(id) + "</Filename>\n";
    menu += "    </Include>\n  </Menu>\n</Menu>\n";
    return menu;
}

std::optional<std::string> AbsoluteEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // A relative or empty value counts as unset, so the caller falls back to the default below
    // HOME.
    if (value && value[0] == '/') return std::string(value);
    return std::nullopt;
}

bool WritableDirectory(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The result of creating the path is not consulted; what counts is that a directory is there
    // now. Creating files in it takes both write and search permission.
    return std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string BuildGroupCommand(std::string_view groupName, const std::vector<IconRecord>& icons)
{
    std::string block = std::string(kCreateGroup) + std::string(groupName) + std::string(kEnd);
    for (const IconRecord& icon : icons)
        block += std::string(kAddItem) + icon.commandLine + "," + icon.description + std::string(kEnd);
    // The zero byte is part of the string's size, and ParseGroupCommand takes it off again.
    block += '\0';
    return block;
}

std::string QuoteExecArgument(std::string_view argument)
{
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    constexpr std::string_view kEscapedInQuotes = "\"`$\\";
    std::string out;
    // An empty argument needs quotes too, or it would vanish from the command line.
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    if (quote) out += '"';
    for (const char c : argument) {
        // Every character escaped here is also in kReserved, so an argument that holds one is
        // always quoted.
        if (quote && kEscapedInQuotes.find(c) != std::string_view::npos) out += '\\';
        out += c;
        // "%" starts a field code in an Exec key, so it is doubled with or without quotes: "50%"
        // becomes "50%%".
        if (c == '%') out += '%';
    }
    if (quote) out += '"';
    return out;
}

std::string EscapeDesktopString(std::string_view value)
{
    // One pass over the input, so the backslashes it adds are not escaped a second time.
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<GroupCommand> ParseGroupCommand(std::string_view block)
{
    if (!block.empty() && block.back() == '\0') block.remove_suffix(1);
    if (!block.starts_with(kCreateGroup)) return std::nullopt;
    block.remove_prefix(kCreateGroup.size());
    // The group name ends at the first ")]", unlike an item, which may hold that pair in its text.
    auto end = block.find(kEnd);
    if (end == std::string_view::npos) return std::nullopt;
    GroupCommand command{std::string(block.substr(0, end)), {}};
    block.remove_prefix(end + kEnd.size());
    while (!block.empty()) {
        if (!block.starts_with(kAddItem)) return std::nullopt;
        block.remove_prefix(kAddItem.size());
        // An item ends where ")]" is directly followed by "[", so a ")]" before other text stays
        // in the item. The last item has no "[" after it and must reach to the ")]" that closes
        // the block.
        end = block.find(std::string(kEnd) + "[");
        if (end == std::string_view::npos) {
            if (!block.ends_with(kEnd)) return std::nullopt;
            end = block.size() - kEnd.size();
        }
        auto item = ParseItem(block.substr(0, end));
        if (!item) return std::nullopt;
        command.items.push_back(std::move(*item));
        // Removes the ")]" but keeps the "[", with which the next item has to start.
        block.remove_prefix(end + kEnd.size());
    }
    return command;
}

std::optional<MenuDirectories> CurrentMenuDirectories()
{
    const auto home = AbsoluteEnvironment("HOME");
    auto data = AbsoluteEnvironment("XDG_DATA_HOME");
    auto config = AbsoluteEnvironment("XDG_CONFIG_HOME");
    // HOME matters only for a directory whose own variable is unusable; with both variables set it
    // may be missing.
    if (!data && home) data = *home + "/.local/share";
    if (!config && home) config = *home + "/.config";
    if (!data || !config) return std::nullopt;
    return MenuDirectories{*data, *config};
}

std::string ProgmanService::FolderName(std::string_view group)
{
    std::string folder;
    for (const char c : group) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        // Works byte by byte, so a two-byte UTF-8 letter gives two dashes. No slash survives,
        // which keeps the result a single path component. Distinct names may meet: "A B" and "A-B"
        // both give "A-B".
        folder += plain ? c : '-';
    }
    // An empty name becomes "group" and ".x" becomes "group.x", so the result is never "." or ".."
    // or a hidden file.
    if (folder.empty() || folder[0] == '.') folder.insert(0, "group");
    return folder;
}

int ProgmanService::Execute(std::string_view block) const
{
    // This test has to come first, because Connect and WriteGroup dereference m_directories
    // unchecked.
    if (!m_directories) return kGroupNamesFailed;
    if (!Connect()) return kGroupNoConversation;
    const auto command = ParseGroupCommand(block);
    if (!command || !WriteGroup(*command)) return kGroupNoConversation;
    return kGroupCreated;
}

bool ProgmanService::Connect() const
{
    return WritableDirectory(m_directories->dataHome + "/applications") &&
           WritableDirectory(m_directories->dataHome + "/desktop-directories") &&
           WritableDirectory(m_directories->configHome + "/menus/applications-merged");
}

bool ProgmanService::WriteGroup(const GroupCommand& command) const
{
    const std::string folder = FolderName(command.group);
    const std::string entries = m_directories->dataHome + "/applications/" + folder;
    std::vector<std::string> ids;
    std::set<std::string> taken;
    for (const IconRecord& item : command.items) {
        const auto hostPath = host::DosToHost(item.commandLine);
        if (!hostPath) return false;
        const std::string base = FolderName(item.description.empty() ? HostNameOf(item.commandLine) : item.description);
        std::string name = base;
        // Items with the same base name get numbers: three called "Help" become "Help", "Help-2"
        // and "Help-3". The set starts empty on each call, so the same block yields the same file
        // names again.
        for (int n = 2; !taken.insert(name).second; ++n) name = base + "-" + std::to_string(n);
        if (!host::WriteFileAtomically(entries + "/" + name + ".desktop", DesktopEntry(item, *hostPath))) return false;
        // The id of an entry in a subfolder of applications is its relative path with "/" turned
        // into "-", and the menu file must list it in that form.
        ids.push_back(folder + "-" + name + ".desktop");
    }
    const std::string directoryEntry =
        "[Desktop Entry]\nType=Directory\nName=" + EscapeDesktopString(command.group) + "\n";
    return host::WriteFileAtomically(m_directories->dataHome + "/desktop-directories/" + folder + ".directory",
                                     directoryEntry) &&
           host::WriteFileAtomically(m_directories->configHome + "/menus/applications-merged/" + folder + ".menu",
                                     MenuFile(command.group, folder, ids));
}

}  // namespace setup
