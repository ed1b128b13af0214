/*
 * Installs file records one by one: the source is awaited, opened for expansion, checked against
 * an existing destination, then expanded into a temporary file that is renamed into place.
 * Expansion pushes its data through TakeChunk, which writes it, advances the progress and lets the
 * dialog handle a message. m_total runs on across records, so the percentage covers the whole set.
 * m_cancelled carries the user's cancel from TakeChunk back to WriteExpanded, which must tell it
 * from a write error.
 */
#include "setup/filecopy.h"

#include "host/drives.h"
#include "host/prompter.h"
#include "setup/setupstrings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace setup {

namespace {

// For "/A.TXT" the slash is at 0 and the cut would leave an empty text, so the root is returned by
// name.
std::string DirectoryOf(const std::string& hostPath)
{
    const auto slash = hostPath.rfind('/');
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath)
{
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on with
// the rest. A result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void ShowWriteError(int code)
{
    host::MessageBox(text::kWriteError, text::FormatText(text::kWriteErrorCaption, std::to_string(code)),
                     host::Buttons::Ok, host::Icon::Stop);
}

}  // namespace

int PercentageOf(uint64_t total, int64_t required)
{
    if (required <= 0) return 100;
    // Multiplying first keeps the fraction: 1 of 3 gives 100 / 3 = 33, where dividing first would
    // give 0. The result is not capped, so 300 of 200 gives 150.
    return static_cast<int>(total * 100 / static_cast<uint64_t>(required));
}

bool ReplaceExisting(char mode, int64_t sourceTime, int64_t destinationTime, const std::string& destinationPath)
{
    switch (mode) {
        case 'D':
            return sourceTime >= destinationTime;
        case 'N':
            return false;
        case 'P':
            return host::MessageBox(text::FormatText(text::kOverwriteQuestion, destinationPath),
                                    text::kOverwriteCaption, host::Buttons::YesNo,
                                    host::Icon::Question) == host::kIdYes;
        default:
            return true;
    }
}

bool FileCopier::CopyAll(const std::vector<FileRecord>& files)
{
    for (const FileRecord& record : files) {
        if (!CopyOne(record)) return false;
    }
    // Files that were kept add nothing to m_total, so the running percentage can end below 100.
    m_view.ShowPercentage(100);
    return true;
}

// Asks for the disk until the file is there as a regular file, or the user cancels. hostSource is
// set only when the result is true.
bool FileCopier::WaitForSource(const FileRecord& record, std::string& hostSource)
{
    const std::string source = host::JoinDos(m_plan.sourceDirectory, record.diskName);
    for (;;) {
        const auto host = host::DosToHost(source);
        struct stat status {};
        if (host && ::stat(host->c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            hostSource = *host;
            return true;
        }
        const int answer = host::MessageBox(text::FormatText(text::kInsertDisk, std::to_string(record.diskNumber)),
                                            text::kInsertDiskCaption, host::Buttons::OkCancel, host::Icon::Stop);
        if (answer != host::kIdOk) return false;
        // The disk may have been changed by mapping the drive elsewhere.
        host::ReloadDrives();
    }
}

bool FileCopier::CopyOne(const FileRecord& record)
{
    std::string hostSource;
    if (!WaitForSource(record, hostSource)) return false;
    struct stat sourceStatus {};
    if (::stat(hostSource.c_str(), &sourceStatus) != 0) {
        ShowWriteError(kExpandOpenError);
        return false;
    }
    const ExpandingSource source(hostSource);
    if (!source.Ok()) {
        ShowWriteError(source.Error());
        return false;
    }
    const std::string& directory =
        record.target == Target::System ? m_plan.systemDirectory : m_plan.destinationDirectory;
    // The final name is known only once the source's header has been read: "README.TX_" may become
    // "README.TXT".
    const std::string destination = host::JoinDos(directory, source.ExpandedName());
    m_view.ShowFile(record.description, host::JoinDos(m_plan.sourceDirectory, record.diskName), destination);

    const auto hostDestination = host::DosToHost(destination);
    if (!hostDestination) {
        ShowWriteError(kExpandOpenError);
        return false;
    }
    struct stat existing {};
    // Keeping the existing file counts as success, so CopyAll goes on with the next record.
    if (::stat(hostDestination->c_str(), &existing) == 0 &&
        !ReplaceExisting(record.mode, sourceStatus.st_mtime, existing.st_mtime, destination))
        return true;
    return WriteExpanded(source, *hostDestination, sourceStatus.st_mtime, sourceStatus.st_mode & 07777);
}

// Returning false stops the expansion. A failed write returns before m_cancelled is touched, so
// the flag stays false and WriteExpanded reports the error.
bool FileCopier::TakeChunk(int fd, const char* data, std::size_t size)
{
    if (!WriteAll(fd, data, size)) return false;
    m_total += size;
    m_view.ShowPercentage(PercentageOf(m_total, m_plan.requiredTotal));
    m_cancelled = m_view.DispatchOneMessage();
    return !m_cancelled;
}

bool FileCopier::WriteExpanded(const ExpandingSource& source, const std::string& hostDestination, int64_t mtime,
                               unsigned mode)
{
    const std::string directory = DirectoryOf(hostDestination);
    std::error_code ignored;
    // A failure here needs no report of its own, because mkstemp then fails in the missing
    // directory.
    std::filesystem::create_directories(directory, ignored);
    // The temporary file sits beside its destination because rename works only within one file
    // system. "/c/app/RUN.EXE" is written as "/c/app/.RUN.EXE.XXXXXX", with the X characters
    // filled in by mkstemp.
    std::string temporary = directory + (directory == "/" ? "." : "/.") + NameOf(hostDestination) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        ShowWriteError(kExpandOpenError);
        return false;
    }
    m_cancelled = false;
    const int result = source.Expand([&](const char* data, std::size_t size) { return TakeChunk(fd, data, size); });

    bool done = result == 0;
    if (done) {
        // The times are set after the last write, which would change them again. Keeping the
        // source's time lets mode D compare the two files in a later run.
        const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        done = ::fchmod(fd, mode) == 0 && ::futimens(fd, times) == 0;
    }
    // close stands first so that it runs even after a failure; its own error also makes the copy
    // fail.
    done = ::close(fd) == 0 && done;
    if (done && ::rename(temporary.c_str(), hostDestination.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    if (m_cancelled) return false;
    // Not cancelled: the expansion's own error, or writing the destination failed.
    ShowWriteError(result < 0 ? result : kExpandWriteError);
    return false;
}

}  // namespace setup
