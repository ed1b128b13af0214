#pragma once
// The DUNZIP functions behind the dispatcher in dunzip.cpp.

#include "archiveopen.h"
#include "reporter.h"
#include "vantzip.h"

namespace vantzip {

// Function 8: extract or test the matching entries.
int unzipExtract(UNZIPCMD& cmd, Reporter& reporter, const OpenArchive& archive);

}  // namespace vantzip
