#include "archivewin/panecommon.h"

#include "filemgr/displaycase.h"
#include "controls/hierlistmodel.h"
#include "archivewin/panelist.h"
#include "host/inipath.h"
#include "host/ini.h"
#include "strings/stringtable.h"
#include "appcore/appservices.h"
#include "appcore/tempdirs.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

constexpr size_t kExtractDirectoryLength = 199;

}  // namespace

int ModelPaneList::Count() const { return m_model.count(); }
HIERITEM* ModelPaneList::Item(int row) const { return m_model.GetItem(row); }
void ModelPaneList::SetCurrentRow(int row) { m_model.SetCurrentRow(row); }
void ModelPaneList::DeselectAll() { m_model.DeselectAll(); }
bool ModelPaneList::DeleteRow(int row) { return m_model.DeleteItem(row); }

ZIPNODE* CurrentDirectoryOf(const ArchiveDocument& archive) {
    return archive.CurrentDirectory() ? archive.CurrentDirectory() : archive.Root();
}

void ForgetCurrentDirectory(ArchiveDocument& archive, ZIPNODE* node, ZIPNODE* parent) {
    if (archive.CurrentDirectory() == node) archive.SetCurrentDirectory(parent);
}

bool RefuseExistingMultiVolume(const ArchiveDocument& archive) {
    if (!archive.ExistingMultiVolume()) return false;
    host::StopBox(NumberedMessage(kMsgMultiVolumeUnchangeable));
    return true;
}

std::optional<ExtractDirectoryChoice> ChooseExtractDestination() {
    const std::string ini = host::IniPath();
    std::string suggested = host::IniReadString(ini, "Zip", "LastExtractDirectory", "");
    if (suggested.size() > kExtractDirectoryLength) suggested.resize(kExtractDirectoryLength);
    if (suggested.empty()) suggested = TempDirectory(true, true);
    std::optional<ExtractDirectoryChoice> choice =
        CurrentArchiveDialogs().ChooseExtractDirectory("Select Destination Directory", suggested);
    if (choice && !choice->path.empty()) host::IniWriteString(ini, "Zip", "LastExtractDirectory", choice->path);
    return choice;
}

void ShowInFileManagers(const std::string& path) {
    if (path.empty()) return;
    if (AppServices* services = GetAppServices()) services->ShowDirectoryInFileManagers(path);
}

PROGRESSINFO MakeProgress(std::span<const uint64_t> sizes, StatusDialog* dialog) {
    PROGRESSINFO progress;
    for (uint64_t size : sizes) progress.bytesTotal += size;
    progress.itemSizes = sizes;
    progress.statusDialog = dialog;
    return progress;
}

std::string IntegrityMessage(const std::string& path) { return "Integrity of " + DisplayCase(path); }

}  // namespace kelmar
