#pragma once
// A staging directory in the temporary directory for one drop: made fresh, removed with
// everything in it on every way out.

#include <string>

namespace kelmar {

class StagingDirectory {
public:
    StagingDirectory() = default;
    StagingDirectory(const StagingDirectory&) = delete;
    StagingDirectory& operator=(const StagingDirectory&) = delete;
    ~StagingDirectory();

    // Makes a new "KLMV..." directory; message 140 and false when none can be made.
    bool Make();
    // Removes the directory now (nothing when there is none).
    void Remove();
    // Takes over other's directory, removing its own first.
    void TakeFrom(StagingDirectory& other);

    const std::string& path() const { return m_path; }
    bool made() const { return !m_path.empty(); }

private:
    std::string m_path;
};

}  // namespace kelmar
