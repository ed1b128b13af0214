/*
 * Answers the program's questions by running one modal dialog per call. Each dialog lives on the
 * stack under m_parent, and its answer is taken after exec and before it is destroyed, so callers
 * hold plain values and no widgets. An empty optional means the user cancelled, which callers can
 * tell apart from an accepted but empty value.
 */
#include "archive/widgets/qtarchivedialogs.h"

#include "archive/widgets/extractdirdialog.h"
#include "archive/widgets/filedialogs.h"
#include "archive/widgets/simpledialogs.h"

#include <QFontDialog>

namespace kelmar {

std::optional<ArchiveNameChoice> QtArchiveDialogs::AskNewArchive(const std::string& initialDirectory)
{
    NewArchiveDialog dialog(m_parent, initialDirectory);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<ArchiveNameChoice> QtArchiveDialogs::AskRenameArchive(const RenameDialogRequest& request)
{
    RenameArchiveDialog dialog(m_parent, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<std::string> QtArchiveDialogs::AskSelfExtractingTarget(const SelfExtractingTargetRequest& request)
{
    SelfExtractingTargetDialog dialog(m_parent, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::string path = dialog.DosSelectedPath();
    // An accepted dialog without a selected path counts as cancelled, so a returned target is not
    // empty.
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<AddDialogChoice> QtArchiveDialogs::AskFilesToAdd(const AddDialogRequest& request)
{
    AddFilesDialog dialog(m_parent, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

void QtArchiveDialogs::ShowArchiveInformation(const ArchiveInformationTexts& texts)
{
    ArchiveInformationDialog dialog(texts, m_parent);
    dialog.exec();
}

// Clearing the text and pressing OK is an answer; nullopt means the comment is to be left as it
// was.
std::optional<std::string> QtArchiveDialogs::EditComment(const std::string& text)
{
    CommentDialog dialog(text, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

std::optional<PasswordFields> QtArchiveDialogs::AskPasswords(const PasswordFields& fields)
{
    PasswordsDialog dialog(fields, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Fields();
}

std::optional<ExtractDirectoryChoice> QtArchiveDialogs::ChooseExtractDirectory(const std::string& caption,
                                                                               const std::string& initialDirectory,
                                                                               const ExtractFolderOptions& presets)
{
    ExtractDirectoryDialog dialog(caption, initialDirectory, m_parent);
    // The presets go in before exec, so the user sees them and Choice returns them unless they
    // were changed.
    dialog.SetFolderOptions(presets);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<std::string> QtArchiveDialogs::AskNewDirectoryName(const std::string& currentText)
{
    CreateDirectoryDialog dialog(currentText, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.NewName();
}

std::optional<ListFont> QtArchiveDialogs::ChooseFont(const ListFont& font)
{
    QFont initial(QString::fromStdString(font.faceName));
    // A negative height is a size in pixels: -13 asks for 13. Zero or a positive height leaves the
    // default size of QFont.
    if (font.height < 0) initial.setPixelSize(-font.height);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(
        &ok, initial, m_parent, QString(),
        QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
    if (!ok) return std::nullopt;
    // pixelSize is -1 for a font whose size was set in points; QFontInfo then supplies the size
    // actually used on screen.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : QFontInfo(chosen).pixelSize();
    // Negated again to match the form read above, so 16 pixels are returned as -16 and can be
    // passed back in later.
    return ListFont{-pixels, chosen.family().toStdString()};
}

}  // namespace kelmar
