/*
 * Asks for a name, creates that directory below the document's current one and moves the document
 * there. The dialog is reached through a registered CreateDirectoryAsker, so one must be set
 * before the command can do anything. Views are refreshed last, once the document stands on the
 * new path.
 */
#include "filemgr/diskcommands.h"

#include "filemgr/fmdoc.h"

#include "appcore/tempdirs.h"
#include "host/prompter.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <climits>

namespace kelmar {
namespace {

CreateDirectoryAsker* g_createDirectoryAsker = nullptr;

// The longest name the host allows for one path component.
constexpr size_t kMaxNameBytes = NAME_MAX;

}  // namespace

void SetCreateDirectoryAsker(CreateDirectoryAsker* asker)
{
    // The pointer is stored without ownership, so the asker must outlive its registration; null
    // unregisters it.
    g_createDirectoryAsker = asker;
}

CreateDirectoryAsker* GetCreateDirectoryAsker()
{
    return g_createDirectoryAsker;
}

bool IsValidDirectoryName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (name == "." || name == "..") return false;
    // What the file system cannot hold in one name, and the backslash that separates DOS levels.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

bool CheckDirectoryName(const std::string& name)
{
    if (IsValidDirectoryName(name)) return true;
    host::ExclamationBox(NumberedMessage(kMsgInvalidDirectoryName));
    return false;
}

bool CreateDirectoryCommand(FMDOC& document)
{
    CreateDirectoryAsker* asker = GetCreateDirectoryAsker();
    if (asker == nullptr) return false;
    const std::string current = document.CurrentPath();
    const std::optional<std::string> name = asker->Ask(current);
    if (!name || !IsValidDirectoryName(*name)) return false;
    const std::string path = current + (!current.empty() && current.back() == '\\' ? "" : "\\") + *name;
    if (!CreatePath(path)) return false;
    if (current.size() == 3 && !document.SelectDrive(current[0], false)) return false;
    // Drops the drive letter and colon, so C:\WORK\NEW is passed on as \WORK\NEW.
    document.GoToPath(std::string_view(path).substr(2));
    document.UpdateAllViews(nullptr, hintTree);
    return true;
}

}  // namespace kelmar
