/*
 * Rebuilds a damaged archive into a second file and tells the user how it went. RepairArchive
 * settles the questions that could stop it, turns both DOS paths into host paths, runs the engine
 * and words its report through RepairReportText.
 */
#include "bridge/repair.h"

#include "bridge/callbacks.h"
#include "bridge/enginestate.h"
#include "host/filestat.h"
#include "host/drives.h"
#include "host/prompter.h"
#include "strings/messageids.h"
#include "strings/stringtable.h"
#include "vantzip/zip/repair.h"

namespace kelmar {

std::string RepairReportText(const std::string& dosOut, std::size_t recovered, const std::vector<std::string>& lost,
                             const std::vector<std::string>& unchecked)
{
    std::string text = NumberedMessage(kMsgRepairedInto, dosOut) + "\n" +
                       NumberedMessage(kMsgRepairRecovered, std::to_string(recovered));
    if (!lost.empty()) text += "\n\n" + EntryListMessage(kMsgRepairLost, lost);
    if (!unchecked.empty()) text += "\n\n" + EntryListMessage(kMsgRepairUnchecked, unchecked);
    return text;
}

std::string RepairedArchiveName(const std::string& fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    // A dot in first place does not count as the start of an extension: ".zip" gives
    // ".zip-repaired.zip", "data" gives "data-repaired.zip" and "a.b.zip" gives
    // "a.b-repaired.zip".
    if (dot == std::string::npos || dot == 0) return fileName + "-repaired.zip";
    return fileName.substr(0, dot) + "-repaired" + fileName.substr(dot);
}

bool RepairArchive(const std::string& dosIn, const std::string& dosOut)
{
    // Comes before the replace question, because writing over the archive being read would destroy
    // the source of the repair.
    if (host::SameFile(dosIn, dosOut)) {
        host::ExclamationBox(NumberedMessage(kMsgSameName));
        return false;
    }
    if (host::PathExists(dosOut) &&
        host::YesNoBox(NumberedMessage(kMsgReplaceWithRepaired, dosOut), host::Icon::Question, true) != host::kIdYes)
        return false;
    const std::optional<std::string> hostIn = host::DosToHost(dosIn);
    const std::optional<std::string> hostOut = host::DosToHost(dosOut);
    vantzip::zip::RepairOptions options;
    if (!DecryptPassword().empty()) options.password = DecryptPassword();
    vantzip::zip::RepairReport report;
    // The order matters: the null checks short-circuit, so neither path is dereferenced when its
    // conversion failed.
    if (!hostIn || !hostOut ||
        vantzip::zip::repairArchive(*hostIn, *hostOut, options, report) != vantzip::zip::ZipError::None) {
        host::StopBox(NumberedMessage(kMsgUnableToRepair, dosIn));
        return false;
    }
    const std::string text = RepairReportText(dosOut, report.recovered.size(), report.lost, report.unchecked);
    // Only lost entries turn the report into a warning; unchecked ones are listed but keep the
    // information box.
    if (report.lost.empty())
        host::InformationBox(text);
    else
        host::ExclamationBox(text);
    return true;
}

}  // namespace kelmar
