/*
 * Keeps engine calls from overlapping through one process-wide flag, and translates library errors
 * into the separate result codes of DZIP and DUNZIP. The two tables differ on purpose-relevant
 * points, so an error added to the library needs a decision in both.
 */
#include "enginecall.h"

#include "resultcodes.h"

namespace vantzip {

namespace {
std::atomic<bool> g_busy{false};
}

EngineCallGuard::EngineCallGuard()
{
    // The exchange tests and sets in one atomic step, so of two threads arriving together just one
    // sees false and enters.
    m_entered = !g_busy.exchange(true);
}

EngineCallGuard::~EngineCallGuard()
{
    // A refused guard must leave the flag alone, or a nested call from a callback would unlock the
    // engine while the outer call still runs.
    if (m_entered) g_busy = false;
}

int zipCodeOf(zip::ZipError error)
{
    using zip::ZipError;
    switch (error) {
        case ZipError::None:
            return kZipOk;
        case ZipError::Truncated:
            return kZipUnexpectedEnd;
        case ZipError::Structure:
        case ZipError::Overlap:
        case ZipError::SizeMismatch:
        case ZipError::BadCrc:
        case ZipError::BadAuthCode:
            return kZipStructure;
        case ZipError::Memory:
            return kZipMemory;
        case ZipError::Cancelled:
            return kZipCancelled;
        case ZipError::Read:
            return kZipReadFailure;
        case ZipError::Open:
            return kZipNotFound;
        case ZipError::Write:
        // A full disk is not told apart from other write failures here, unlike in unzipCodeOf.
        case ZipError::DiskFull:
            return kZipWriteFailure;
        case ZipError::MultiVolume:
            return kZipMultiVolumeMisuse;
        // BadPassword and UnsupportedMethod end up here.
        default:
            return kZipLogic;
    }
}

int unzipCodeOf(zip::ZipError error)
{
    using zip::ZipError;
    switch (error) {
        case ZipError::None:
            return kUnzipOk;
        case ZipError::Truncated:
            return kUnzipUnexpectedEnd;
        case ZipError::Structure:
        case ZipError::Overlap:
            return kUnzipStructure;
        // A wrong size counts as damaged data when extracting, while zipCodeOf reports it as a
        // structure error.
        case ZipError::SizeMismatch:
        case ZipError::BadCrc:
            return kUnzipBadCrc;
        case ZipError::BadPassword:
            return kUnzipBadPassword;
        case ZipError::BadAuthCode:
            return kUnzipBadAuthCode;
        case ZipError::UnsupportedMethod:
            return kUnzipUnknownMethod;
        case ZipError::Memory:
            return kUnzipMemory;
        case ZipError::Cancelled:
            return kUnzipCancelled;
        case ZipError::DiskFull:
            return kUnzipDiskFull;
        case ZipError::Write:
            return kUnzipCreateFailure;
        case ZipError::Open:
        case ZipError::Read:
        case ZipError::MultiVolume:
            return kUnzipOpenFailure;
    }
    // Reached just for a value that no case above names.
    return kUnzipStructure;
}

}  // namespace vantzip
