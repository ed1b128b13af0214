#include "dragdrop/staging.h"

#include "host/prompter.h"
#include "archive/opsupport.h"
#include "appcore/tempdirs.h"
#include "host/drives.h"
#include "strings/stringtable.h"
#include "strings/messageids.h"

#include <filesystem>

namespace kelmar {

namespace {

// Staging holds only what the drop put there, so it goes without questions: read-only files
// and directories included, links removed and never followed.
void RemoveSilently(const std::string& hostPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(hostPath, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(hostPath, ec);
}

}  // namespace

StagingDirectory::~StagingDirectory()
{
    Remove();
}

bool StagingDirectory::Make()
{
    Remove();
    m_path = MakeMoveDirectory();
    if (m_path.empty()) host::StopBox(NumberedMessage(kMsgNoTempDirForMoveCopy));
    return made();
}

void StagingDirectory::Remove()
{
    if (m_path.empty()) return;
    if (auto hostPath = host::DosToHost(m_path)) RemoveSilently(*hostPath);
    m_path.clear();
}

void StagingDirectory::TakeFrom(StagingDirectory& other)
{
    if (&other == this) return;
    Remove();
    m_path = std::move(other.m_path);
    other.m_path.clear();
}

}  // namespace kelmar
