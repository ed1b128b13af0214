#pragma once
// ArchiveDialogs for tests: each dialog answers with the next scripted answer of its kind and
// records what it was shown. A dialog asked without a scripted answer fails the running test and
// answers Cancel; answers left unused when the object is destroyed fail the test too. Installs
// itself for its lifetime.

#include "archive/archivedialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::testing {

class ScriptedArchiveDialogs : public ArchiveDialogs {
public:
    ScriptedArchiveDialogs();
    ~ScriptedArchiveDialogs() override;
    ScriptedArchiveDialogs(const ScriptedArchiveDialogs&) = delete;
    ScriptedArchiveDialogs& operator=(const ScriptedArchiveDialogs&) = delete;

    // std::nullopt answers Cancel.
    std::deque<std::optional<ArchiveNameChoice>> newArchive;
    std::deque<std::optional<ArchiveNameChoice>> renameArchive;
    std::deque<std::optional<std::string>> selfExtractingTargets;
    std::deque<std::optional<AddDialogChoice>> filesToAdd;
    std::deque<std::optional<std::string>> comments;
    std::deque<std::optional<PasswordFields>> passwords;
    std::deque<std::optional<ExtractDirectoryChoice>> extractDirectories;
    std::deque<std::optional<std::string>> directoryNames;
    std::deque<std::optional<ListFont>> fonts;

    // What the dialogs were shown, in order of asking.
    std::vector<std::string> newArchiveDirectories;
    std::vector<RenameDialogRequest> renameRequests;
    std::vector<SelfExtractingTargetRequest> selfExtractingRequests;
    std::vector<AddDialogRequest> addRequests;
    std::vector<ArchiveInformationTexts> informationShown;
    std::vector<std::string> commentsShown;
    std::vector<PasswordFields> passwordsShown;
    std::vector<std::string> extractCaptions;
    std::vector<ExtractFolderOptions> extractPresets;
    std::vector<std::string> extractInitialDirectories;
    std::vector<std::string> directoryCurrentTexts;
    std::vector<ListFont> fontsShown;

    std::optional<ArchiveNameChoice> AskNewArchive(const std::string& initialDirectory) override;
    std::optional<ArchiveNameChoice> AskRenameArchive(const RenameDialogRequest& request) override;
    std::optional<std::string> AskSelfExtractingTarget(const SelfExtractingTargetRequest& request) override;
    std::optional<AddDialogChoice> AskFilesToAdd(const AddDialogRequest& request) override;
    void ShowArchiveInformation(const ArchiveInformationTexts& texts) override;
    std::optional<std::string> EditComment(const std::string& text) override;
    std::optional<PasswordFields> AskPasswords(const PasswordFields& fields) override;
    std::optional<ExtractDirectoryChoice> ChooseExtractDirectory(const std::string& caption,
                                                                 const std::string& initialDirectory,
                                                                 const ExtractFolderOptions& presets) override;
    std::optional<std::string> AskNewDirectoryName(const std::string& currentText) override;
    std::optional<ListFont> ChooseFont(const ListFont& font) override;

private:
    ArchiveDialogs* m_previous;
};

}  // namespace kelmar::testing
