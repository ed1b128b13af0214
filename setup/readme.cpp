#include "setup/readme.h"

#include "host/atomicfile.h"
#include "host/prompter.h"
#include "setup/setupstrings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace setup {

namespace {

std::optional<std::string> ExecValue(const std::string& entryText)
{
    std::istringstream lines(entryText);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[')
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.starts_with("Exec="))
            return line.substr(5);
    }
    return std::nullopt;
}

// Splits an Exec value: string escapes first, then blanks outside double quotes, where a
// backslash escapes the next character.
std::vector<std::string> SplitExec(const std::string& value)
{
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            unescaped += '\\';
            ++i;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            word += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<std::string> DataDirectories()
{
    std::vector<std::string> dirs;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        dirs.emplace_back(dataHome);
    else if (home)
        dirs.push_back(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) {
        if (!dir.empty())
            dirs.push_back(dir);
    }
    return dirs;
}

}  // namespace

bool AskViewReadMe(const std::string& productName, const std::string& readMeName)
{
    return host::MessageBox(text::FormatText(text::kReadMeQuestion, {productName, readMeName}), readMeName,
                            host::Buttons::YesNo, host::Icon::Question) == host::kIdYes;
}

std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& entryText, const std::string& file)
{
    const auto exec = ExecValue(entryText);
    if (!exec)
        return std::nullopt;
    std::vector<std::string> command;
    bool placed = false;
    for (const std::string& word : SplitExec(*exec)) {
        if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
            command.push_back(file);
            placed = true;
        } else if (word.size() == 2 && word[0] == '%' && word[1] != '%') {
            continue;
        } else {
            std::string argument;
            for (std::size_t i = 0; i < word.size(); ++i) {
                argument += word[i];
                if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%')
                    ++i;
            }
            command.push_back(argument);
        }
    }
    if (command.empty())
        return std::nullopt;
    if (!placed)
        command.push_back(file);
    return command;
}

std::string FindDesktopEntry(const std::string& desktopId)
{
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {};
    std::error_code error;
    for (const std::string& dir : DataDirectories()) {
        const std::filesystem::path applications = dir + "/applications";
        if (std::filesystem::is_regular_file(applications / desktopId, error))
            return (applications / desktopId).string();
        // An entry in a sub-directory has the relative path with "-" for "/" as its id.
        for (std::filesystem::recursive_directory_iterator it(applications, error), end; !error && it != end;
             it.increment(error)) {
            std::string id = std::filesystem::relative(it->path(), applications, error).string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (id == desktopId && it->is_regular_file(error))
                return it->path().string();
        }
    }
    return {};
}

std::vector<std::string> TextViewerCommand(const std::string& textViewerId, const std::string& file)
{
    const std::string entry = FindDesktopEntry(textViewerId);
    if (!entry.empty()) {
        if (const auto text = host::ReadWholeFile(entry); text && text->exists) {
            if (auto command = DesktopEntryCommand(text->contents, file))
                return *command;
        }
    }
    return {"xdg-open", file};
}

}  // namespace setup
