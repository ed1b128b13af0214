/*
 * Adds files to an archive by planning its complete entry list first and handing that to
 * writeArchiveUpdate() in one call. Existing entries are walked in archive order and each is kept,
 * replaced in its place or dropped as a duplicate; candidates that met no entry of their name
 * follow at the end. The plan holds pointers into the open archive and the candidate list, so
 * neither may be resized or destroyed before the write returns.
 */
#include "zipcommands.h"

#include "zip/methods.h"

#include "addcandidates.h"
#include "archiveupdate.h"
#include "dospaths.h"
#include "resultcodes.h"
#include "volume_add.h"
#include "zip/namematch.h"

#include <map>
#include <sys/stat.h>

namespace vantzip {

namespace {

std::vector<std::string> patternList(uint16_t given, const std::optional<std::string>& list)
{
    // A list without its given flag is ignored, so a filled list alone does not filter.
    if (!given || !list) return {};
    return zip::splitPatternList(*list);
}

CandidateOptions candidateOptionsOf(const ZIPCMD& cmd, const std::string& archiveHostPath)
{
    CandidateOptions o;
    o.recurse = cmd.recurse != 0;
    o.noPaths = cmd.noPaths != 0;
    o.relativePaths = (cmd.subOptions & 1) != 0;
    if (cmd.baseDirectory && !cmd.baseDirectory->empty()) o.baseDirectory = absoluteDosPath(*cmd.baseDirectory);
    o.noDirEntries = cmd.noDirEntries != 0;
    o.includeHidden = cmd.includeHiddenSystem != 0;
    o.ignoreCase = cmd.patternsIgnoreCase != 0;
    o.include = patternList(cmd.includeGiven, cmd.includeList);
    o.exclude = patternList(cmd.excludeGiven, cmd.excludeList);
    // Device and inode identify the archive even when it is reached through another path or a
    // link. If stat fails, as for an archive yet to be created, both fields keep their defaults.
    struct stat st {};
    if (::stat(archiveHostPath.c_str(), &st) == 0) {
        o.archiveDevice = st.st_dev;
        o.archiveInode = st.st_ino;
    }
    return o;
}

// Function 3 keeps an entry unless the file is newer (DOS times step by two seconds).
bool fileIsNewer(const zip::EntrySource& source, const zip::ZipEntry& entry)
{
    // With an entry time of 10, a file time of 11 keeps the entry (11 > 11 is false) and 12
    // replaces it.
    return source.mtime > entry.mtime() + 1;
}

}  // namespace

int zipAdd(ZIPCMD& cmd, Reporter& reporter, const OpenArchive* existing, const std::string& archiveHostPath,
           const std::string& workDirectory)
{
    // Method 0 passes because it leaves update.method untouched below; the limit of 3 keeps the
    // later cast to uint8_t lossless.
    if ((cmd.compressionMethod != 0 && !zip::methodWritable(cmd.compressionMethod)) || cmd.aesStrength > 3)
        return kZipBadParameters;
    CandidateList candidates = collectCandidates(cmd.items, candidateOptionsOf(cmd, archiveHostPath));
    for (const auto& name : candidates.unmatched) reporter.warning("name not matched: " + name);

    ArchiveUpdate update;
    update.archiveHostPath = archiveHostPath;
    update.existing = existing;
    update.workDirectory = workDirectory;
    update.storedFiles = cmd.storedFiles;
    update.level = cmd.compressionLevel > 9 ? 9 : cmd.compressionLevel;
    if (cmd.encryption && cmd.password && !cmd.password->empty()) update.password = cmd.password;
    if (cmd.compressionMethod != 0) update.method = cmd.compressionMethod;
    update.aesStrength = uint8_t(cmd.aesStrength);
    bool badSpanOptions = false;
    update.spanning = spanTargetOf(cmd, badSpanOptions);

    std::map<std::string, std::size_t, std::less<>> byName;  // exact stored name -> candidate
    for (std::size_t i = 0; i < candidates.sources.size(); ++i) byName[candidates.sources[i].storedName] = i;
    std::vector<bool> placed(candidates.sources.size(), false);
    std::vector<bool> written(candidates.sources.size(), false);
    bool changed = false;
    if (existing) {
        for (const auto& entry : existing->cd.entries) {
            auto it = byName.find(entry.name);
            if (it == byName.end()) {
                update.entries.push_back({&entry, nullptr});
                continue;
            }
            // Set even when the entry is kept, or the last loop would append the file a second
            // time.
            placed[it->second] = true;
            // A second entry of a name the file already replaced goes, so that the name is stored once.
            if (written[it->second]) {
                changed = true;
                continue;
            }
            const zip::EntrySource& src = candidates.sources[it->second];
            bool replace = cmd.function != kZipAddIfNewer || fileIsNewer(src, entry);
            // Exactly one pointer is set: the first keeps an archive entry, the second stores a
            // file.
            update.entries.push_back(replace ? PlannedEntry{nullptr, &src} : PlannedEntry{&entry, nullptr});
            written[it->second] = replace;
            changed = changed || replace;
        }
    }
    // Files that function 3 found up to date are skipped here and leave changed false, so they
    // alone cause no rewrite.
    for (std::size_t i = 0; i < candidates.sources.size(); ++i) {
        if (placed[i]) continue;
        update.entries.push_back({nullptr, &candidates.sources[i]});
        changed = true;
    }

    std::string oldComment = existing ? existing->cd.comment : std::string();
    // A missing comment and an empty one look the same from here on; only commentGiven tells them
    // apart.
    std::string wanted = cmd.comment.value_or("");
    // An add that stores files keeps the comment unless a new one is given. An add whose only
    // candidates were excluded sets the comment, also to an empty one; one that found nothing
    // to store changes nothing.
    bool commentOnly = !changed && candidates.unmatched.empty() && (candidates.excludedAny || cmd.items.empty());
    if (!cmd.commentGiven)
        update.comment = oldComment;
    else if (changed)
        update.comment = wanted.empty() ? oldComment : wanted;
    else
        update.comment = commentOnly ? wanted : oldComment;
    // Leaves before an update that would alter nothing. Asking for the comment an existing archive
    // already has still counts as success.
    if (!changed && update.comment == oldComment)
        return commentOnly && cmd.commentGiven && existing ? kZipOk : kZipNothingToDo;
    return writeArchiveUpdate(update, reporter);
}

}  // namespace vantzip
