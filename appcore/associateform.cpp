/*
 * Keeps the state behind the Associate dialog and turns it into REG.DAT entries. An AssociateForm
 * reads the registered types once, on construction, into sorted rows; typing an extension or
 * choosing a row then copies that row's description and program into the public fields.
 * DesktopChoicesFor gathers the desktop's applications separately, and OfferDesktopChoices uses
 * them to fill a program that is still empty. REG.DAT is not written before Accept, which checks
 * the fields as they stand at that moment.
 */
#include "appcore/associateform.h"

#include "host/atomicfile.h"
#include "host/desktopentry.h"
#include "host/regdat.h"
#include "host/textcase.h"
#include "host/xdgapps.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <algorithm>

namespace kelmar {

namespace {

constexpr int kExtensionLengthMessage = 231;
// Stands in for the file while a desktop entry's command is expanded, so that ProgramText can
// recognise the file's argument and leave it out.
constexpr const char* kFilePlaceholder = "\x01";

// One word of a REG.DAT command: quoted when it holds a blank, a tab or a quote.
std::string CommandWord(const std::string& word)
{
    // An empty word is quoted too, since it would otherwise vanish between two blanks.
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string quoted = "\"";
    for (char c : word) {
        // ProgramOfCommand toggles at a quote and knows no escapes, so a quote inside the word
        // would end the quoted part early; it is dropped.
        if (c != '"') quoted += c;
    }
    return quoted + "\"";
}

// Joins the words with single blanks: my edit, -r and the placeholder become "my edit" -r.
std::string ProgramText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (argument == kFilePlaceholder) continue;
        if (!text.empty()) text += ' ';
        text += CommandWord(argument);
    }
    return text;
}

std::string Formatted(int id, const std::string& argument)
{
    std::string text = ResourceString(id);
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace

std::vector<DesktopChoice> DesktopChoicesFor(const std::vector<std::string>& mimeTypes)
{
    std::vector<DesktopChoice> choices;
    const host::XdgDirectories dirs = host::CurrentXdgDirectories();
    for (const std::string& mimeType : mimeTypes) {
        for (const std::string& id : host::ApplicationsFor(dirs, mimeType)) {
            const std::string path = host::FindDesktopEntry(dirs, id);
            const auto text = host::ReadWholeFile(path);
            if (!text || !text->exists) continue;
            const auto arguments = host::DesktopEntryCommand(text->contents, kFilePlaceholder, path);
            if (!arguments) continue;
            DesktopChoice choice{host::ParseDesktopEntry(text->contents).name, ProgramText(*arguments)};
            // Two entries that start the same program count as one even when their names differ;
            // the first one met stays, which keeps the order of mimeTypes.
            const bool known = std::any_of(choices.begin(), choices.end(),
                                           [&](const DesktopChoice& c) { return c.program == choice.program; });
            if (!known) choices.push_back(std::move(choice));
        }
    }
    return choices;
}

// Quotes stay in the result: "my edit" -r %1 gives "my edit" with its quotes, and ed%1 gives ed.
// With an unclosed quote or no separator the whole command comes back.
std::string ProgramOfCommand(const std::string& command)
{
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ' ' || c == '%' || c == '\t'))
            return command.substr(0, i);
    }
    return command;
}

AssociateForm::AssociateForm(std::string regDat, std::string presetExtension)
    : extension(std::move(presetExtension)), m_regDat(std::move(regDat))
{
    for (const host::RegisteredType& type : host::RegisteredTypes(m_regDat)) {
        if (type.description.empty()) continue;
        // An extension names a file type, not a file: REG.DAT keeps it in lower case and a file's
        // extension finds its type in any case, as the desktop's MIME globs do.
        AssociateRow row{host::AsciiLower(type.extension), type.description, type.command};
        if (!extension.empty() && host::EqualsNoCase(row.extension, extension)) {
            description = row.description;
            program = row.command;
        }
        m_rows.push_back(std::move(row));
    }
    // The tab inside Text() sorts below letters and digits, so c comes before cpp.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const AssociateRow& a, const AssociateRow& b) { return a.Text() < b.Text(); });
    // Has to follow the sort, because m_selected is an index into the sorted rows. On a match it
    // also replaces the full command put into program above with its program part.
    if (!extension.empty()) ExtensionEdited(extension);
}

// Leaves the extension field itself alone: on a match the selection, description and program
// change, and after a miss the earlier selection stays.
bool AssociateForm::ExtensionEdited(const std::string& text)
{
    const std::string lower = host::AsciiLower(text);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].extension == lower) {
            m_selected = static_cast<int>(i);
            FillFrom(m_selected);
            return true;
        }
    }
    return false;
}

void AssociateForm::RowSelected(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_selected = row;
    // The field keeps its old text when REG.DAT has no association for the row's extension;
    // description and program are filled either way.
    if (host::FindAssociation(m_regDat, m_rows[row].extension)) extension = m_rows[row].extension;
    FillFrom(row);
}

// Needs a valid index; both callers make sure of it.
void AssociateForm::FillFrom(int row)
{
    description = m_rows[row].description;
    program = ProgramOfCommand(m_rows[row].command);
}

void AssociateForm::OfferDesktopChoices(const std::vector<DesktopChoice>& choices)
{
    if (program.empty() && !choices.empty()) program = choices.front().program;
}

AssociateOutcome AssociateForm::Accept()
{
    // The extension is stored without a dot, so .txt and tar.gz are both refused here.
    if (extension.empty() || extension.find_first_of(". \t/\\[]") != std::string::npos)
        return {false, AssociateField::Extension, NumberedMessage(kMsgEnterExtension)};
    // The length counts bytes: 16 pass, 17 do not.
    if (extension.size() > static_cast<std::size_t>(kMaxExtensionLength))
        return {false, AssociateField::Extension,
                Formatted(kExtensionLengthMessage, std::to_string(kMaxExtensionLength))};
    if (description.empty()) return {false, AssociateField::Description, NumberedMessage(kMsgEnterDescription)};
    if (program.empty()) return {false, AssociateField::Program, NumberedMessage(kMsgEnterProgramName)};
    // A failed write leaves the form unaccepted and sends the focus to the extension with an empty
    // message.
    if (!host::WriteAssociation(m_regDat, extension, description, program))
        return {false, AssociateField::Extension, {}};
    return {true, AssociateField::None, {}};
}

}  // namespace kelmar
