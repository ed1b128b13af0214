// The application's own commands: New Archive, File Open, the recent files, New Ostrel Manager,
// Preferences, Reset Preferences, help, About and Exit.
#include "shell/application.h"

#include "host/drives.h"
#include "host/ini.h"
#include "host/prompter.h"
#include "archive/archivedialogs.h"
#include "bridge/repair.h"
#include "strings/commandids.h"
#include "strings/stringtable.h"
#include "shell/infodialogs.h"
#include "shell/mainframe.h"
#include "shell/preferences/preferencesdialog.h"
#include "shell/startup.h"
#include "strings/messageids.h"

#include <QFileDialog>

namespace kelmar {

// The return value says whether the id belongs to the application, not whether the command is
// enabled. The group from Exit to the help commands returns true without touching state.enabled,
// so those keep whatever the caller put there.
bool KelmarApplication::UpdateCommand(int id, CommandState& state)
{
    // New, Open, Repair and the recent files share this one condition: with no factory for
    // archives there is no window to open them in.
    const bool archives = HasFactory(DocumentKind::Archive);
    switch (id) {
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
        case ID_REPAIR_ARCHIVE:
            state.enabled = archives;
            return true;
        case ID_NEW_FILE_MANAGER:
            state.enabled = HasFactory(DocumentKind::FileManager);
            return true;
        case ID_APP_EXIT:
        case ID_APP_ABOUT:
        case ID_PREFERENCES:
        case ID_RESET_PREFERENCES:
        case ID_GETTING_STARTED:
        case ID_HELP_INDEX:
        case ID_HELP_USING:
        case ID_CONTEXT_HELP:
        case ID_HELP:
        case ID_DEFAULT_HELP:
            return true;
        default:
            if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) {
                // The distance from the first id is the index into the list: the first id reads
                // entry 0, an id two higher reads entry 2. An empty entry is an unused slot and
                // stays disabled.
                state.enabled = archives && !m_recent.Entries()[id - ID_FILE_MRU_FILE1].empty();
                return true;
            }
            return false;
    }
}

// True means the id was recognized, even when the action failed or the user cancelled it; the
// result of NewDocument, for example, is dropped. The enabled state is not consulted here, so
// cases that could lack their object test for it themselves.
bool KelmarApplication::RunCommand(int id)
{
    switch (id) {
        case ID_FILE_NEW:
            NewDocument(DocumentKind::Archive);
            return true;
        case ID_FILE_OPEN:
            FileOpen();
            return true;
        case ID_REPAIR_ARCHIVE:
            RepairDamagedArchive();
            return true;
        case ID_NEW_FILE_MANAGER:
            // A drive mounted since gets its letter; the others keep theirs.
            host::RefreshDrives();
            NewDocument(DocumentKind::FileManager);
            return true;
        case ID_APP_EXIT:
            if (m_frame != nullptr) m_frame->close();
            return true;
        case ID_APP_ABOUT:
            About();
            return true;
        case ID_PREFERENCES:
            RunPreferences();
            return true;
        case ID_RESET_PREFERENCES:
            ResetPreferences();
            return true;
        case ID_GETTING_STARTED:
            ShowHelpTopic(kHelpContextCommand + ID_GETTING_STARTED);
            return true;
        case ID_HELP_INDEX:
        case ID_HELP_USING:
        case ID_CONTEXT_HELP:
        case ID_HELP:
        case ID_DEFAULT_HELP:
            ShowHelpTopic(kHelpContextCommand + static_cast<unsigned>(id));
            return true;
        default:
            if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) {
                // Taken as a copy, so the path stays intact if the recent list changes while the
                // document opens. An unused slot opens nothing but still counts as handled.
                const std::string path = m_recent.Entries()[id - ID_FILE_MRU_FILE1];
                if (!path.empty()) OpenDocument(path);
                return true;
            }
            return false;
    }
}

std::vector<std::string> KelmarApplication::OpenFilters() const
{
    std::vector<std::string> filters;
    for (const DocumentType& type : m_types) {
        // A type lacking either its filter name or its extension is left out. The rest keep
        // registration order, so two types with filters give three entries, the last being the one
        // for all files.
        if (!type.strings.filterName.empty() && !type.strings.filterExtension.empty())
            filters.push_back(type.strings.filterName);
    }
    // A volume ("backup.zip.001") or a self-extractor without ".exe" opens too.
    filters.push_back(ResourceString(IDS_ALL_FILES_FILTER));
    return filters;
}

// File Open and the repair command both come through here and therefore share one remembered
// directory.
std::optional<std::string> KelmarApplication::ChooseArchiveFile(int titleId)
{
    const std::string lastDirectory = host::IniReadString(m_iniPath, "Zip", "LastOpenDirectory", "");
    // A chooser set from outside wins over the program's own dialog. One of the two must be set by
    // now, since calling an empty std::function throws std::bad_function_call.
    const OpenFileChooser& choose = m_chooseOpenFile ? m_chooseOpenFile : m_qtOpenFileChooser;
    const auto path = choose(ResourceString(titleId), lastDirectory, OpenFilters());
    // Written only after a choice, so cancelling leaves the earlier directory in place.
    if (path) host::IniWriteString(m_iniPath, "Zip", "LastOpenDirectory", DriveAndDirectoryOf(*path));
    return path;
}

void KelmarApplication::FileOpen()
{
    if (const auto path = ChooseArchiveFile(IDS_OPEN_FILE_TITLE)) OpenDocument(*path);
}

// The damaged archive is chosen with the File Open dialog, as it may not open as a document; the
// new one with a save dialog; the repaired archive then opens in a window of its own.
void KelmarApplication::RepairDamagedArchive()
{
    const auto damaged = ChooseArchiveFile(IDS_REPAIR_SOURCE_TITLE);
    if (!damaged) return;
    RenameDialogRequest request;
    request.caption = ResourceString(IDS_REPAIR_TARGET_TITLE);
    request.fileName = RepairedArchiveName(NameChoiceOf(*damaged).fileName);
    // The save dialog starts beside the damaged file, with a name derived from that file's name.
    request.initialDirectory = DriveAndDirectoryOf(*damaged);
    const auto target = CurrentArchiveDialogs().AskRenameArchive(request);
    // The order of the tests matters: a cancelled dialog skips the repair, and a failed repair
    // opens nothing.
    if (target && RepairArchive(*damaged, target->path)) OpenDocument(target->path);
}

// Qt works with host paths while callers use DOS paths, so the directory is converted on the way
// in and the chosen file on the way out.
std::optional<std::string> KelmarApplication::AskOpenFileWithQt(const std::string& title,
                                                                const std::string& initialDirectory,
                                                                const std::vector<std::string>& filters)
{
    QString startDir;
    if (!initialDirectory.empty()) {
        // A DOS directory with no host counterpart leaves startDir empty, and Qt then picks the
        // starting place itself.
        if (auto hostDir = host::DosToHost(initialDirectory)) startDir = QString::fromStdString(*hostDir);
    }
    QStringList nameFilters;
    for (const std::string& filter : filters) nameFilters << QString::fromStdString(filter);
    QFileDialog dialog(m_frame, QString::fromStdString(title), startDir);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return host::HostToDos(dialog.selectedFiles().first().toStdString());
}

void KelmarApplication::About()
{
    AboutDialog dialog(m_frame);
    dialog.exec();
}

void KelmarApplication::RunPreferences()
{
    SETTINGS& settings = CurrentSettings();
    // CurrentSettings gives a reference that the dialog edits in place, so the old values must be
    // copied first; otherwise there would be nothing to compare with afterwards.
    const SETTINGS before = CopySettings(settings);
    {
        // The inner block destroys the dialog before the settings are saved and applied. The
        // result of RunModal is not looked at, so both steps follow however the dialog ends.
        PreferencesDialog dialog(settings, m_iniPath, m_frame);
        dialog.RunModal();
    }
    SaveSettings(settings);
    // The application passes itself as the SettingsChangeSink, so the changes come back as calls
    // to its own methods, such as ShowToolBar.
    ApplySettingsChanges(before, settings, *this);
}

void KelmarApplication::ResetPreferences()
{
    // Every answer but Yes returns before a setting is touched.
    if (host::MessageBox(NumberedMessage(kMsgResetPreferences), "Kelmar", host::Buttons::YesNo, host::Icon::Question) !=
        host::kIdYes)
        return;
    SETTINGS& settings = CurrentSettings();
    // The copy has to precede ResetSettings, which overwrites the same object that settings refers
    // to.
    const SETTINGS before = CopySettings(settings);
    ResetSettings(settings);
    SaveSettings(settings);
    ApplySettingsChanges(before, settings, *this);
}

}  // namespace kelmar
