/*
 * Adapts a row model to the PaneList interface and supplies steps that the archive panes' commands
 * share. ChooseExtractDestination reads the [Zip] settings, asks the user, writes the answers back
 * and makes a new folder if wanted; the choice it returns is what ShowExtracted takes to the file
 * managers afterwards. Progress records and message texts are built here as well.
 */
#include "archivewin/panecommon.h"

#include "filemgr/displaycase.h"
#include "controls/hierlistmodel.h"
#include "archivewin/panelist.h"
#include "host/filestat.h"
#include "host/inipath.h"
#include "host/ini.h"
#include "strings/stringtable.h"
#include "appcore/appservices.h"
#include "appcore/tempdirs.h"
#include "strings/messageids.h"
#include "host/prompter.h"

namespace kelmar {

namespace {

constexpr size_t kExtractDirectoryLength = 199;

}  // namespace

int ModelPaneList::Count() const
{
    return m_model.count();
}
HIERITEM* ModelPaneList::Item(int row) const
{
    return m_model.GetItem(row);
}
void ModelPaneList::SetCurrentRow(int row)
{
    m_model.SetCurrentRow(row);
}
void ModelPaneList::DeselectAll()
{
    m_model.DeselectAll();
}
bool ModelPaneList::DeleteRow(int row)
{
    return m_model.DeleteItem(row);
}

// Still null when the document has no root either; the file list tests for that.
ZIPNODE* CurrentDirectoryOf(const ArchiveDocument& archive)
{
    return archive.CurrentDirectory() ? archive.CurrentDirectory() : archive.Root();
}

void ForgetCurrentDirectory(ArchiveDocument& archive, ZIPNODE* node, ZIPNODE* parent)
{
    if (archive.CurrentDirectory() == node) archive.SetCurrentDirectory(parent);
}

bool RefuseExistingMultiVolume(const ArchiveDocument& archive)
{
    if (!archive.ExistingMultiVolume()) return false;
    host::StopBox(NumberedMessage(kMsgMultiVolumeUnchangeable));
    return true;
}

namespace {

bool IniFlag(const std::string& ini, const char* key)
{
    // The comparison is exact: "true" or "1" reads as off, just like a missing key.
    return host::IniReadString(ini, "Zip", key, "FALSE") == "TRUE";
}

void WriteIniFlag(const std::string& ini, const char* key, bool on)
{
    host::IniWriteString(ini, "Zip", key, on ? "TRUE" : "FALSE");
}

}  // namespace

std::optional<ExtractDirectoryChoice> ChooseExtractDestination(const std::string& archivePath)
{
    const std::string ini = host::IniPath();
    std::string suggested = host::IniReadString(ini, "Zip", "LastExtractDirectory", "");
    // A longer remembered path is cut to its first 199 bytes, not dropped; it is just a suggestion
    // that the user can change.
    if (suggested.size() > kExtractDirectoryLength) suggested.resize(kExtractDirectoryLength);
    if (suggested.empty()) suggested = TempDirectory(true, true);
    const ExtractFolderOptions presets{IniFlag(ini, "ExtractIntoNewFolder"), IniFlag(ini, "OpenExtractedFolder")};
    std::optional<ExtractDirectoryChoice> choice =
        CurrentArchiveDialogs().ChooseExtractDirectory("Select Destination Directory", suggested, presets);
    // Nothing has been written up to here, so cancelling leaves the remembered settings as they
    // were.
    if (!choice) return choice;
    WriteIniFlag(ini, "ExtractIntoNewFolder", choice->options.intoNewFolder);
    WriteIniFlag(ini, "OpenExtractedFolder", choice->options.openWhenDone);
    // An empty path is handed back as a choice, not as a cancel; it is neither remembered nor
    // given a new folder.
    if (choice->path.empty()) return choice;
    // Stored before the path is replaced below, so the next suggestion is the directory the user
    // chose. With C:\out and backup.zip, C:\out is remembered although the files go to
    // C:\out\backup.
    host::IniWriteString(ini, "Zip", "LastExtractDirectory", choice->path);
    if (choice->options.intoNewFolder) {
        choice->path = NewFolderForArchive(choice->path, archivePath);
        if (!CreatePath(choice->path)) {
            host::StopBox(NumberedMessage(IDS_UNABLE_TO_CREATE_FOLDER, choice->path));
            // To the caller this looks like a cancel; the user has already been told the reason.
            return std::nullopt;
        }
    }
    return choice;
}

std::string NewFolderForArchive(const std::string& destination, const std::string& archivePath)
{
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole string is the
    // name.
    std::string name = archivePath.substr(archivePath.find_last_of("\\/:") + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "a.tar.zip" gives "a.tar". A dot in first place is kept, so
    // ".zip" stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    if (name.empty()) name = "archive";
    // An empty destination gets no backslash, which would turn a relative result into one at the
    // root of the drive.
    const std::string base = destination.empty() || destination.back() == '\\' ? destination : destination + "\\";
    std::string candidate = base + name;
    // The plain name is tried first, then " (2)", " (3)" and so on; the bound keeps the search
    // finite.
    for (int n = 2; host::PathExists(candidate) && n < 10000; ++n)
        candidate = base + name + " (" + std::to_string(n) + ")";
    return candidate;
}

void ShowExtracted(const ExtractDirectoryChoice& choice)
{
    ShowInFileManagers(choice.path);
    // ShowInFileManagers tests for the empty path itself, but opening a new window needs its own
    // test.
    if (!choice.options.openWhenDone || choice.path.empty()) return;
    if (AppServices* services = GetAppServices()) services->OpenFileManagerAt(choice.path);
}

void ShowInFileManagers(const std::string& path)
{
    if (path.empty()) return;
    if (AppServices* services = GetAppServices()) services->ShowDirectoryInFileManagers(path);
}

PROGRESSINFO MakeProgress(std::span<const uint64_t> sizes, StatusDialog* dialog)
{
    PROGRESSINFO progress;
    for (uint64_t size : sizes) progress.bytesTotal += size;
    // The record refers to the sizes and the dialog without owning them, so the caller must keep
    // both alive while it is in use, as ExtractOneEntry does with its local array.
    progress.itemSizes = sizes;
    progress.statusDialog = dialog;
    return progress;
}

std::string IntegrityMessage(const std::string& path)
{
    return "Integrity of " + DisplayCase(path);
}

}  // namespace kelmar
