#pragma once
// What the self-extractor's main dialog decides: the destination it proposes, whether the
// password field is open, the two status lines, and one extraction run from start to end.

#include "sfx/sfxarchive.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmar::sfx {

struct StatusLines {
    std::string first;
    std::string second;
};

// The questions and messages of the windows, asked through this so that the dialogs' wiring can
// be tested with scripted answers.
class StubQuestions {
public:
    virtual ~StubQuestions() = default;
    virtual OverwriteAnswer AskOverwrite(const std::string& hostPath) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // The directory chosen in the Browse dialog, starting at start; nothing when cancelled.
    virtual std::optional<std::string> BrowseForDirectory(const std::string& start) = 0;
};

class ExtractSession {
public:
    ExtractSession(SfxArchive& archive, std::string proposedDestination);

    // Reads the archive's listing; false when there is nothing to extract.
    bool Load(ExtractionListener& listener);

    const std::string& ProposedDestination() const { return m_proposedDestination; }
    bool PasswordEnabled() const { return m_loaded && m_archive.HasEncryptedEntries(); }
    const char* PasswordGroupTitle() const;
    bool CanExtract() const { return m_loaded && !m_running; }
    bool Running() const { return m_running; }
    const StatusLines& Status() const { return m_status; }

    // Why the typed destination cannot be used, or nothing when it can.
    std::optional<std::string> DestinationProblem(const std::string& destinationText) const;

    // Extracts into the destination (made absolute); the listener's progress calls should come
    // through OnProgress so that the status lines follow the run.
    Outcome Extract(const std::string& destinationText, const std::string& password, ExtractionListener& listener);
    void OnProgress(const std::string& entry, int percent);

    // The engine's messages of a run are kept and shown once at its end: a wrong password would
    // otherwise ask for OK once per file. Returns false when the message should be shown now.
    bool KeepReport(const std::string& text);
    // The kept messages in one text (at most kShownReports of them), or nothing; forgets them.
    std::optional<std::string> TakeReports();
    static constexpr std::size_t kShownReports = 12;

private:
    SfxArchive& m_archive;
    std::string m_proposedDestination;
    StatusLines m_status;
    std::vector<std::string> m_reports;
    bool m_loaded = false;
    bool m_running = false;
};

}  // namespace kelmar::sfx
