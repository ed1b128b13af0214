#pragma once
// The DZIP functions behind the dispatcher in dzip.cpp.

#include "archiveopen.h"
#include "reporter.h"
#include "vantzip.h"

#include <string>

namespace vantzip {

// Functions 3 and 4. existing is null when the archive does not exist yet.
int zipAdd(ZIPCMD& cmd, Reporter& reporter, const OpenArchive* existing, const std::string& archiveHostPath,
           const std::string& workDirectory);
// Function 2.
int zipDelete(ZIPCMD& cmd, Reporter& reporter, const OpenArchive& existing, const std::string& workDirectory);

}  // namespace vantzip
