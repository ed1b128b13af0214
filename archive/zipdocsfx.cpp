/*
 * Turns the open archive into a self-extracting program and reopens the result as a new document.
 * OnMakeSelfExtracting refuses unsuitable sources and targets, has WriteSelfExtracting join the
 * embedded program stub with the archive, and then removes the original archive. The current
 * document is closed before the program is opened, so what the last step needs is held in local
 * variables.
 */
#include "host/prompter.h"
#include "archive/opsupport.h"
#include "archive/sfxmaker.h"
#include "archive/zipdoc.h"
#include "archive/zipdocsupport.h"
#include "appcore/appservices.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/resources.h"
#include "strings/sfxmakertexts.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

namespace kelmar {

namespace {

// The file name without its extension, as the disk spells it.
std::string TitleOf(const std::string& fileName)
{
    // Only the last extension is cut: "data.v1.zip" gives "data.v1". A name whose only dot comes
    // first, such as ".zip", is kept whole, since cutting it would leave nothing.
    const std::size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

void ZIPDOC::OnMakeSelfExtracting()
{
    const std::string archive = m_pathName;
    if (!host::PathExists(archive)) {
        host::StopBox(NumberedMessage(kMsgEmptySelfExtracting));
        return;
    }
    if (selfExtracting || m_type == ZipDocumentType::SelfExtracting) {
        host::StopBox(NumberedMessage(kMsgAlreadySelfExtracting));
        return;
    }
    SelfExtractingTargetRequest request;
    request.filterName = kSfxFilterName;
    request.extension = kSfxExtension;
    request.fileName = TitleOf(SpelledFileName(archive)) + request.extension;
    request.initialDirectory = EnterableOr(DirectoryPartOf(archive));
    const auto target = CurrentArchiveDialogs().AskSelfExtractingTarget(request);
    if (!target) return;
    // Replacing the archive by its own program would delete both.
    if (host::SameFile(archive, *target)) {
        host::ExclamationBox(NumberedMessage(kMsgSameName));
        return;
    }
    // Another window's archive would be replaced under it.
    for (ZIPDOC* other : OpenArchiveDocuments())
        if (other != this && host::SameFile(other->PathName(), *target)) {
            host::StopBox(NumberedMessage(kMsgCannotOverwriteOpenArchive));
            return;
        }
    // The original is removed only after the program has been written, so a failed write leaves
    // the archive in place. A failed removal is merely reported: the program exists and is opened
    // anyway.
    if (!WriteSelfExtracting(*target)) return;
    if (RemoveArchiveFile(archive))
        ForgetRecentFile(archive);
    else
        host::StopBox(NumberedMessage(kMsgUnableToDelete, archive));
    RefreshFileManagersOf(archive, true);
    // When both files lie in the same directory, the refresh above already covers the new program.
    if (DirectoryPartOf(*target) != DirectoryPartOf(archive)) RefreshFileManagersOf(*target, true);
    AppServices* app = GetAppServices();
    const std::string program = *target;
    // Closing destroys this document: only locals are used after it.
    if (closeWindows) closeWindows();
    if (app) app->OpenDocument(program);
}

// The stub and both host paths are obtained before the write begins, each with its own message on
// failure. The result of the write itself is passed on without a message from here.
bool ZIPDOC::WriteSelfExtracting(const std::string& target)
{
    const auto stub = host::LoadResource("SFXPROGRAM", "EMBED");
    if (!stub || stub->empty()) {
        host::ExclamationBox(kSfxStubMissing);
        return false;
    }
    const auto archiveHost = host::DosToHost(m_pathName);
    if (!archiveHost) {
        host::ExclamationBox(kSfxCannotOpenZip);
        return false;
    }
    const auto targetHost = host::DosToHost(target);
    if (!targetHost) {
        host::ExclamationBox(kSfxCannotOpenExe);
        return false;
    }
    return WriteSelfExtractingFile(*archiveHost, *targetHost, *stub);
}

}  // namespace kelmar
