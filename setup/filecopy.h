#pragma once
// Copying the file records from the distribution disks, expanding compressed files, with the
// four copy modes, the disk prompt and the progress percentage.
//
// Every file is written to a temporary name beside its destination and renamed when it is
// complete, so that a cancelled or failed copy never leaves a truncated file under the real name
// (nor touches the file it would have replaced).

#include "setup/lzexpand.h"
#include "setup/script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// The Installing Files dialog as the copy drives it.
class CopyView {
public:
    virtual ~CopyView() = default;
    virtual void ShowFile(const std::string& description, const std::string& from, const std::string& to) = 0;
    virtual void ShowPercentage(int percentage) = 0;
    // Takes at most one waiting message and dispatches it; true when the user has cancelled.
    virtual bool DispatchOneMessage() = 0;
};

// Where the files come from and go to, as DOS paths without trailing backslashes (a drive root
// as "A:").
struct CopyPlan {
    std::string sourceDirectory;
    std::string destinationDirectory;
    std::string systemDirectory;
    int64_t requiredTotal = 0;
};

// total ÷ required × 100, truncated; 100 when nothing is required.
int PercentageOf(uint64_t total, int64_t required);

// Whether an existing destination is replaced under the mode: D when the source is not older,
// N never, P when the user says Yes, any other mode always.
bool ReplaceExisting(char mode, int64_t sourceTime, int64_t destinationTime, const std::string& destinationPath);

class FileCopier {
public:
    FileCopier(CopyPlan plan, CopyView& view) : m_plan(std::move(plan)), m_view(view) {}

    // Copies every record in order; false at the first one that fails or is cancelled.
    bool CopyAll(const std::vector<FileRecord>& files);
    bool CopyOne(const FileRecord& record);

    uint64_t TotalWritten() const { return m_total; }

private:
    bool WaitForSource(const FileRecord& record, std::string& hostSource);
    bool WriteExpanded(const ExpandingSource& source, const std::string& hostDestination, int64_t mtime, unsigned mode);
    bool TakeChunk(int fd, const char* data, std::size_t size);

    CopyPlan m_plan;
    CopyView& m_view;
    uint64_t m_total = 0;
    bool m_cancelled = false;
};

}  // namespace setup
