#pragma once
// Adds written across the disks of a removable drive: DZIP's multi-volume options 0x8000
// (span) and 0x8700 (span and wipe every disk first).
//
// Between disks the message procedure is asked (kind 0, OK and Cancel) with the text
//     "Insert disk N of the multi-volume archive A:\NAME.ZIP in drive A: and press OK."
// Cancel ends the add with 9. Wiping a disk is announced through the status procedure with a
// value below any share already reached (-1), which the program shows as "Wiping disk...".

#include "reporter.h"
#include "vantzip.h"
#include "volume_span.h"
#include "zip/errors.h"
#include "zip/zipwriter.h"

#include <functional>
#include <optional>

namespace vantzip {

// The spanning target of an add; std::nullopt when its options ask for none. invalid is set
// when they cannot be honoured: options other than 0x8000 and 0x8700, a call that is not an
// add, or an archive that is not on a removable drive.
std::optional<SpanTarget> spanTargetOf(const ZIPCMD& cmd, bool& invalid);

// True when the record names a disk of a spanned set (whichever disk is in the drive): no
// change can be made to it.
bool namesSpannedVolume(const ZIPCMD& cmd);

// Writes the archive across disks; body writes the entries and the central directory through
// the writer it is given. Returns a DZIP result code.
int writeSpannedArchive(const SpanTarget& target, Reporter& reporter,
                        const std::function<zip::ZipError(zip::ZipWriter&)>& body);

}  // namespace vantzip
