/*
 * Plays the user in tests by answering archive dialogs from queues filled beforehand. Each asking
 * method first records what it was given, then takes the front answer of its own queue through
 * Next. Constructing an object installs it and remembers the one before; destroying it puts that
 * one back and reports leftover answers through CheckUsed. Because the objects form a chain
 * through g_installed, they must be destroyed in the reverse order of their construction.
 */
#include "archive/testing/scriptedarchivedialogs.h"

#include <gtest/gtest.h>

namespace kelmar::testing {

namespace {

// A scripted std::nullopt and an empty queue both return Cancel, but only the empty queue fails
// the test. ADD_FAILURE is used because it does not return, as a fatal assertion would, which a
// function with a result cannot allow.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& script, const char* dialog)
{
    if (script.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog;
        return std::nullopt;
    }
    // Taken out before pop_front, which destroys the element.
    std::optional<T> answer = std::move(script.front());
    script.pop_front();
    return answer;
}

// The failure is not fatal, so the destructor goes on to check the remaining queues. Two scripted
// answers and one question leave "1 answer(s)".
template <typename T>
void CheckUsed(const std::deque<std::optional<T>>& script, const char* dialog)
{
    if (!script.empty()) ADD_FAILURE() << script.size() << " answer(s) for " << dialog << " never used";
}

// The installed dialogs before this one, kept by CurrentArchiveDialogs' install point.
ArchiveDialogs* g_installed = nullptr;

}  // namespace

// m_previous is set before the body overwrites g_installed; the first object in the chain gets
// null.
ScriptedArchiveDialogs::ScriptedArchiveDialogs() : m_previous(g_installed)
{
    g_installed = this;
    SetArchiveDialogs(this);
}

ScriptedArchiveDialogs::~ScriptedArchiveDialogs()
{
    // Both are put back before the checks, so g_installed and the installed dialogs keep naming
    // the same object.
    g_installed = m_previous;
    SetArchiveDialogs(m_previous);
    CheckUsed(newArchive, "New Archive");
    CheckUsed(renameArchive, "Rename/Save Copy");
    CheckUsed(selfExtractingTargets, "Make Self-extracting Zip");
    CheckUsed(filesToAdd, "Select Files to Add");
    CheckUsed(comments, "Comment");
    CheckUsed(passwords, "Set Archive Passwords");
    CheckUsed(extractDirectories, "Select Destination Directory");
    CheckUsed(directoryNames, "Create Directory");
    CheckUsed(fonts, "Font");
}

std::optional<ArchiveNameChoice> ScriptedArchiveDialogs::AskNewArchive(const std::string& initialDirectory)
{
    // Recorded before the answer is taken, so an unexpected question can still be inspected.
    newArchiveDirectories.push_back(initialDirectory);
    return Next(newArchive, "New Archive");
}

std::optional<ArchiveNameChoice> ScriptedArchiveDialogs::AskRenameArchive(const RenameDialogRequest& request)
{
    renameRequests.push_back(request);
    return Next(renameArchive, "Rename/Save Copy");
}

std::optional<std::string> ScriptedArchiveDialogs::AskSelfExtractingTarget(const SelfExtractingTargetRequest& request)
{
    selfExtractingRequests.push_back(request);
    return Next(selfExtractingTargets, "Make Self-extracting Zip");
}

std::optional<AddDialogChoice> ScriptedArchiveDialogs::AskFilesToAdd(const AddDialogRequest& request)
{
    addRequests.push_back(request);
    return Next(filesToAdd, "Select Files to Add");
}

// Has no answer to give, so it needs no script and cannot fail the test by itself.
void ScriptedArchiveDialogs::ShowArchiveInformation(const ArchiveInformationTexts& texts)
{
    informationShown.push_back(texts);
}

std::optional<std::string> ScriptedArchiveDialogs::EditComment(const std::string& text)
{
    commentsShown.push_back(text);
    return Next(comments, "Comment");
}

std::optional<PasswordFields> ScriptedArchiveDialogs::AskPasswords(const PasswordFields& fields)
{
    passwordsShown.push_back(fields);
    return Next(passwords, "Set Archive Passwords");
}

std::optional<ExtractDirectoryChoice> ScriptedArchiveDialogs::ChooseExtractDirectory(
    const std::string& caption, const std::string& initialDirectory, const ExtractFolderOptions& presets)
{
    // The three lists grow together: the same index in each belongs to the same call.
    extractPresets.push_back(presets);
    extractCaptions.push_back(caption);
    extractInitialDirectories.push_back(initialDirectory);
    return Next(extractDirectories, "Select Destination Directory");
}

std::optional<std::string> ScriptedArchiveDialogs::AskNewDirectoryName(const std::string& currentText)
{
    directoryCurrentTexts.push_back(currentText);
    return Next(directoryNames, "Create Directory");
}

std::optional<ListFont> ScriptedArchiveDialogs::ChooseFont(const ListFont& font)
{
    // Holds the font offered to the dialog, not the one answered.
    fontsShown.push_back(font);
    return Next(fonts, "Font");
}

}  // namespace kelmar::testing
