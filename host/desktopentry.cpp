/*
 * Turns the text of a desktop entry and one file into an argument vector. DesktopEntryCommand
 * parses the text, refuses entries it cannot start directly and hands the Exec value to
 * ExecArguments. Escaping is undone in two layers: ParseDesktopEntry resolves the string escapes,
 * then SplitExec removes the quoting. Field codes are expanded only after the split, so blanks or
 * quotes in a file name cannot create further arguments.
 */
#include "host/desktopentry.h"

#include <sstream>

namespace host {

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string UnescapeString(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            // An unknown escape keeps its backslash, so that \" in an Exec value reaches SplitExec
            // intact.
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

std::vector<std::string> SplitList(const std::string& value)
{
    std::vector<std::string> items;
    std::stringstream list(value);
    for (std::string item; std::getline(list, item, ';');) {
        // Empty items are dropped, so the usual closing semicolon adds nothing: "a;;b;" gives a
        // and b.
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Words of an Exec value with their quoting removed; each word remembers whether any part of it
// was quoted, because field codes count only outside quotes.
struct ExecWord {
    std::string text;
    // Must stay as long as text: each character added to one adds a flag to the other, and
    // ExecArguments indexes both with the same position.
    std::vector<bool> literal;  // per character: inside quotes or escaped
};

// Walks the value once, tracking whether it is inside quotes and inside a word. A quote still open
// at the end gives std::nullopt.
std::optional<std::vector<ExecWord>> SplitExec(const std::string& value)
{
    std::vector<ExecWord> words;
    ExecWord word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Taken before the quote test, so that an escaped quote becomes text and does not end the
        // quoted part. Outside quotes a backslash is an ordinary character.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            word.text += value[++i];
            word.literal.push_back(true);
        } else if (c == '"') {
            quoted = !quoted;
            // An opening quote already starts a word, so "" gives an empty one.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord) words.push_back(std::move(word));
            // Text and flags start afresh together after the move.
            word = {};
            inWord = false;
        } else {
            word.text += c;
            word.literal.push_back(quoted);
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

bool IsFileCode(char code)
{
    return code == 'f' || code == 'F' || code == 'u' || code == 'U';
}

}  // namespace

DesktopEntry ParseDesktopEntry(const std::string& entryText)
{
    DesktopEntry entry;
    std::istringstream lines(entryText);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Other groups can hold their own Name and Exec, which must not replace those of the
            // main group.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, equals));
        // Trimmed before unescaping, so that a blank written as \s at either end survives.
        const std::string value = UnescapeString(Trimmed(line.substr(equals + 1)));
        if (key == "Name")
            entry.name = value;
        else if (key == "Exec")
            entry.exec = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "TryExec")
            entry.tryExec = value;
        else if (key == "MimeType")
            entry.mimeTypes = SplitList(value);
        else if (key == "Terminal")
            entry.terminal = value == "true";
        else if (key == "Hidden")
            entry.hidden = value == "true";
    }
    return entry;
}

std::optional<std::vector<std::string>> ExecArguments(const std::string& exec, const std::string& file,
                                                      const DesktopEntry& entry, const std::string& entryPath)
{
    const std::optional<std::vector<ExecWord>> words = SplitExec(exec);
    if (!words) return std::nullopt;
    std::vector<std::string> arguments;
    bool placed = false;
    for (const ExecWord& word : *words) {
        // A word that is exactly one field code is handled apart from codes inside a longer word:
        // it can give two arguments, as %i does, or none at all.
        if (word.text.size() == 2 && word.text[0] == '%' && !word.literal[0]) {
            const char code = word.text[1];
            if (IsFileCode(code)) {
                arguments.push_back(file);
                placed = true;
            } else if (code == 'i' && !entry.icon.empty()) {
                arguments.push_back("--icon");
                arguments.push_back(entry.icon);
            } else if (code == 'c') {
                arguments.push_back(entry.name);
            } else if (code == 'k') {
                arguments.push_back(entryPath);
            } else if (code == '%') {
                arguments.push_back("%");
            }
            // An unknown code, or %i without an icon, leaves no argument here, not even an empty
            // one.
            continue;
        }
        std::string argument;
        for (std::size_t i = 0; i < word.text.size(); ++i) {
            const char c = word.text[i];
            // A percent sign stays as text when it was quoted or escaped, or when it ends the
            // word, as in 50%.
            if (c != '%' || word.literal[i] || i + 1 == word.text.size()) {
                argument += c;
                continue;
            }
            const char code = word.text[++i];
            if (IsFileCode(code)) {
                // The file joins the surrounding text: --open=%f with /tmp/a b gives the single
                // argument --open=/tmp/a b.
                argument += file;
                placed = true;
            } else if (code == '%') {
                argument += '%';
            } else if (code == 'c') {
                argument += entry.name;
            } else if (code == 'k') {
                argument += entryPath;
            }
        }
        arguments.push_back(std::move(argument));
    }
    // The first argument is the program, so it must exist and not be empty. This is tested before
    // the file is appended, which could otherwise end up as the program.
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;
    if (!placed) arguments.push_back(file);
    return arguments;
}

std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& entryText, const std::string& file,
                                                            const std::string& entryPath)
{
    const DesktopEntry entry = ParseDesktopEntry(entryText);
    if (entry.exec.empty() || entry.terminal || entry.hidden) return std::nullopt;
    return ExecArguments(entry.exec, file, entry, entryPath);
}

}  // namespace host
