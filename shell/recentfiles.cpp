#include "shell/recentfiles.h"

#include "host/ini.h"
#include "host/textcase.h"

namespace kelmar {
namespace {

constexpr const char* kSection = "Recent File List";

bool SamePath(const std::string& a, const std::string& b)
{
    return host::AsciiLower(a) == host::AsciiLower(b);
}

}  // namespace

std::string RecentFileKey(int index)
{
    return "File" + std::to_string(index + 1);
}

void RecentFileList::Load(const std::string& iniPath)
{
    for (int i = 0; i < kSize; ++i) m_entries[i] = host::IniReadString(iniPath, kSection, RecentFileKey(i), "");
}

void RecentFileList::Save(const std::string& iniPath) const
{
    // The list ends at its first empty entry. The keys from there on are deleted: Remove moves a
    // later entry into the hole it makes, and that entry's old key would otherwise bring a deleted
    // archive back at the next start.
    bool ended = false;
    for (int i = 0; i < kSize; ++i) {
        ended = ended || m_entries[i].empty();
        if (ended)
            host::IniDeleteKey(iniPath, kSection, RecentFileKey(i));
        else
            host::IniWriteString(iniPath, kSection, RecentFileKey(i), m_entries[i]);
    }
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    int found = kSize - 1;
    for (int i = 0; i < kSize; ++i) {
        if (SamePath(m_entries[i], path)) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i) m_entries[i] = m_entries[i - 1];
    m_entries[0] = path;
}

void RecentFileList::Remove(const std::string& path, const std::string& iniPath)
{
    const std::string wanted = host::AsciiLower(path);
    for (int i = 0; i < kSize; ++i) {
        while (!m_entries[i].empty() && host::AsciiLower(m_entries[i]) == wanted) {
            host::IniDeleteKey(iniPath, kSection, RecentFileKey(i));
            m_entries[i].clear();
            for (int j = kSize - 1; j > i; --j) {
                if (!m_entries[j].empty()) {
                    m_entries[i] = std::move(m_entries[j]);
                    m_entries[j].clear();
                    break;
                }
            }
        }
    }
}

}  // namespace kelmar
