#pragma once
// The Qt dialogs behind ArchiveDialogs; the shell installs one at start-up with SetArchiveDialogs.
// ChooseFont uses a plain QFontDialog; the shell may derive and use its shared font dialog.

#include "archive/archivedialogs.h"

class QWidget;

namespace kelmar {

class QtArchiveDialogs : public ArchiveDialogs {
public:
    // Dialogs are centred over parent (the main window), which may be null.
    explicit QtArchiveDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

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

protected:
    QWidget* Parent() const { return m_parent; }

private:
    QWidget* m_parent;
};

}  // namespace kelmar
