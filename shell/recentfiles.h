#pragma once

// The recent file list: four entries kept in "Recent File List" of KELMAR.INI as File1 to File4.

#include <array>
#include <string>

namespace kelmar {

class RecentFileList {
public:
    static constexpr int kSize = 4;

    // Reads File1 to File4 (missing keys give empty entries).
    void Load(const std::string& iniPath);
    // Writes the entries in order, stopping at the first empty one.
    void Save(const std::string& iniPath) const;

    // Puts path first; an entry equal to it (without regard to case) moves up, else the last
    // entry drops out.
    void Add(const std::string& path);
    // Removes every entry equal to path (compared in lower case), deleting its INI key and
    // filling the hole with the last non-empty entry after it.
    void Remove(const std::string& path, const std::string& iniPath);

    const std::array<std::string, kSize>& Entries() const { return m_entries; }
    void SetEntries(const std::array<std::string, kSize>& entries) { m_entries = entries; }

private:
    std::array<std::string, kSize> m_entries;
};

// "File%d" with index + 1.
std::string RecentFileKey(int index);

}  // namespace kelmar
