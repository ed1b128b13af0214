#include "archive/archivedialogs.h"

#include "host/prompter.h"
#include "archive/opsupport.h"
#include "bridge/enginestate.h"
#include "host/drives.h"
#include "host/filestat.h"
#include "host/pathforms.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"

#include <cctype>

namespace kelmar {

namespace {

// Answers Cancel to every dialog: a program without windows cannot ask.
class NoArchiveDialogs : public ArchiveDialogs {
public:
    std::optional<ArchiveNameChoice> AskNewArchive(const std::string&) override { return std::nullopt; }
    std::optional<ArchiveNameChoice> AskRenameArchive(const RenameDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> AskSelfExtractingTarget(const SelfExtractingTargetRequest&) override
    {
        return std::nullopt;
    }
    std::optional<AddDialogChoice> AskFilesToAdd(const AddDialogRequest&) override { return std::nullopt; }
    void ShowArchiveInformation(const ArchiveInformationTexts&) override {}
    std::optional<std::string> EditComment(const std::string&) override { return std::nullopt; }
    std::optional<PasswordFields> AskPasswords(const PasswordFields&) override { return std::nullopt; }
    std::optional<ExtractDirectoryChoice> ChooseExtractDirectory(const std::string&, const std::string&,
                                                                 const ExtractFolderOptions&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> AskNewDirectoryName(const std::string&) override { return std::nullopt; }
    std::optional<ListFont> ChooseFont(const ListFont&) override { return std::nullopt; }
};

// Returns a reference to the pointer itself, so the setter assigns through it and the getter reads
// the same static.
ArchiveDialogs*& InstalledDialogs()
{
    static ArchiveDialogs* dialogs = nullptr;
    return dialogs;
}

// Creates every missing level of a DOS path without messages.
bool CreateLevels(const std::string& path)
{
    // Grows the prefix one level at a time, since a parent must exist before its child: "C:\a\b"
    // gives "C:" (skipped as a drive), "C:\a", then "C:\a\b". Levels made before a failure stay on
    // disk.
    std::string prefix;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('\\', pos);
        if (end == std::string::npos) end = path.size();
        prefix = path.substr(0, end);
        const bool isDrive = prefix.size() == 2 && prefix[1] == ':';
        if (!prefix.empty() && !isDrive && !host::PathExists(prefix) && !host::MakeDirectory(prefix)) return false;
        // Steps past the backslash; after the last level this is size + 1, which ends the loop.
        pos = end + 1;
    }
    return true;
}

}  // namespace

ArchiveNameChoice NameChoiceOf(const std::string& dosPath)
{
    ArchiveNameChoice c;
    c.path = dosPath;
    // The colon counts as a separator too, so "A:X.ZIP" gives the file name "X.ZIP".
    std::size_t sep = dosPath.find_last_of("\\/:");
    c.fileName = sep == std::string::npos ? dosPath : dosPath.substr(sep + 1);
    // Only the last dot splits: "A.B.ZIP" gives title "A.B" and extension "ZIP". Without a dot the
    // title is the whole name.
    std::size_t dot = c.fileName.find_last_of('.');
    c.title = dot == std::string::npos ? c.fileName : c.fileName.substr(0, dot);
    c.extension = dot == std::string::npos ? "" : c.fileName.substr(dot + 1);
    return c;
}

void SetArchiveDialogs(ArchiveDialogs* dialogs)
{
    InstalledDialogs() = dialogs;
}

ArchiveDialogs& CurrentArchiveDialogs()
{
    static NoArchiveDialogs none;
    // The pointer is not owned, so installed dialogs must outlive their use here or be uninstalled
    // with null first.
    return InstalledDialogs() != nullptr ? *InstalledDialogs() : none;
}

bool CheckNewArchiveDrive(const std::string& typedName, const std::string& currentDirectory)
{
    // A drive in the typed name wins over the current directory's. With neither, drive stays 0 and
    // the check is refused.
    char drive = 0;
    if (typedName.size() >= 2 && typedName[1] == ':')
        drive = typedName[0];
    else if (!currentDirectory.empty())
        drive = currentDirectory[0];
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    if (drive != 0 && host::IsRemovableDrive(drive)) return true;
    host::StopBox(NumberedMessage(kMsgMultiVolumeNeedsRemovable));
    return false;
}

bool CheckPasswordConfirmation(const PasswordFields& fields)
{
    // Two empty fields are equal and pass; the decryption password is not compared.
    if (fields.encryption == fields.confirmation) return true;
    host::StopBox(NumberedMessage(kMsgPasswordMismatch));
    return false;
}

bool CheckExtractPath(std::string& path, const std::string& driveText)
{
    if (path.empty()) {
        host::ExclamationBox(NumberedMessage(kMsgMustSpecifyPath));
        return false;
    }
    // A host path ("/home/me/out", "~/out") is taken through the drive table.
    const std::optional<std::string> dos = host::TypedPathToDos(path);
    if (!dos) {
        host::ExclamationBox(NumberedMessage(kMsgUnableToCreatePath, path));
        return false;
    }
    // Written back before the remaining checks, so the caller sees the converted path even when
    // false is returned.
    path = *dos;
    if (path.size() < 2 || path[1] != ':') {
        // Only the first two characters of the drive text are used: with "D: data", both "out" and
        // "\out" become "D:\out".
        std::string drive = driveText.substr(0, 2);
        path = drive + (path.front() == '\\' ? "" : "\\") + path;
    }
    auto status = host::GetFileStatus(path);
    if (!status) {
        if (CreateLevels(path)) return true;
        host::ExclamationBox(NumberedMessage(kMsgUnableToCreatePath, path));
        return false;
    }
    if (!status->isDirectory) {
        host::ExclamationBox(NumberedMessage(kMsgPathIsAFile, path));
        return false;
    }
    return true;
}

bool CheckNewDirectoryName(const std::string& name)
{
    // Only what an entry name cannot hold as one level is refused: a slash separates levels in ZIP
    // and a backslash in the program's archive paths, a NUL ends the name, "." and ".." are no names.
    const bool dots = name == "." || name == "..";
    // The explicit length 3 keeps the NUL in the searched set; without it the view would end
    // before it.
    if (!name.empty() && !dots && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos) return true;
    host::ExclamationBox(NumberedMessage(kMsgInvalidDirectoryName));
    return false;
}

void StorePasswords(const PasswordFields& fields)
{
    // The confirmation is not looked at here, so CheckPasswordConfirmation has to run first.
    SetEncryptPassword(fields.encryption);
    SetDecryptPassword(fields.decryption);
    SetEncryptAesStrength(fields.aesStrength);
}

PasswordFields CurrentPasswordFields()
{
    // The encryption password fills the confirmation as well, so fields left unchanged pass the
    // comparison. The values follow the member order of PasswordFields.
    return {EncryptPassword(), EncryptPassword(), DecryptPassword(), EncryptAesStrength()};
}

}  // namespace kelmar
