#pragma once
// Writing whole files beside their targets: a descriptor that closes itself, complete writes, and
// the hidden temporary file that is renamed over the target only when it is complete. Internal
// to kelmar_archive.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kelmar {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now so that the result of close (the last write errors) is seen.
    bool Close();

private:
    int m_fd;
};

// Writes all of data, going on after short writes; false on an error.
bool WriteAll(int fd, const char* data, std::size_t size);

// A new locked file ".NAME.vz-PID-XXXXXX" beside target, named and locked as the engine does with
// the new files of its changes, so that its cleanup of stale files also removes one that a killed
// write left. temporary receives its path; -1 when it cannot be made.
int CreateFileBeside(const std::filesystem::path& target, std::string& temporary);

// Syncs the directory holding file, so that a rename into it lasts.
void SyncDirectoryOf(const std::filesystem::path& file);

}  // namespace kelmar
