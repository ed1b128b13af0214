/*
 * Holds the state behind the main dialog: whether an archive is loaded, whether a run is going on,
 * the two status lines and the messages put aside. Load comes first, since the password field and
 * the Extract button depend on it. Extract then runs to its end in one call, during which
 * OnProgress and KeepReport update the session; TakeReports empties the kept messages afterwards.
 */
#include "sfx/stubsession.h"

#include "sfx/selfpath.h"
#include "sfx/stubtexts.h"

namespace kelmar::sfx {

namespace {

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // Blanks inside the text stay. For "  /tmp/out " first is 2 and the last character is at 9, so
    // 8 characters are taken.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ExtractSession::ExtractSession(SfxArchive& archive, std::string proposedDestination)
    : m_archive(archive), m_proposedDestination(std::move(proposedDestination))
{
}

bool ExtractSession::Load(ExtractionListener& listener)
{
    const bool read = m_archive.ReadListing(listener);
    // An archive that reads well but has no entries is not loaded either; the status line tells
    // the two cases apart.
    m_loaded = read && !m_archive.Entries().empty();
    if (m_loaded)
        m_status = {Fill(kReady, std::to_string(m_archive.FileCount())), kChooseDestination};
    else
        m_status = {read ? kEmptyArchive : kBadArchive, {}};
    return m_loaded;
}

const char* ExtractSession::PasswordGroupTitle() const
{
    return PasswordEnabled() ? kPasswordRequired : kNoPasswordRequired;
}

// Looks for blank text and nothing else: a directory that does not exist yet is no problem, as the
// extraction makes it. Ask this before Extract, where blank text would come to mean the current
// directory.
std::optional<std::string> ExtractSession::DestinationProblem(const std::string& destinationText) const
{
    if (IsBlank(destinationText)) return std::string(kNoDestination);
    return std::nullopt;
}

Outcome ExtractSession::Extract(const std::string& destinationText, const std::string& password,
                                ExtractionListener& listener)
{
    ExtractOptions options;
    options.destination = AbsolutePath(Trimmed(destinationText));
    // A password typed for an archive without encrypted entries is dropped.
    options.password = PasswordEnabled() ? password : std::string();
    // While this is set CanExtract is false and KeepReport stores messages, which matters when the
    // listener handles window events in the middle of the run.
    m_running = true;
    Outcome outcome = m_archive.Extract(options, listener);
    m_running = false;
    switch (outcome) {
        case Outcome::Done:
            // Replaces the last progress text; the second line stays empty unless files were kept.
            m_status = {Fill(kExtracted, std::to_string(m_archive.Written()), options.destination),
                        m_archive.KeptExisting() ? Fill(kKeptExisting, std::to_string(m_archive.KeptExisting())) : ""};
            break;
        case Outcome::SomeFailed:
            m_status = {kSomeFailed, {}};
            break;
        case Outcome::Stopped:
            m_status = {kStopped, {}};
            break;
        case Outcome::BadArchive:
            m_status = {kBadArchive, {}};
            break;
    }
    return outcome;
}

void ExtractSession::OnProgress(const std::string& entry, int percent)
{
    m_status = {Fill(kExtracting, entry), Fill(kPercentDone, std::to_string(percent))};
}

bool ExtractSession::KeepReport(const std::string& text)
{
    if (!m_running) return false;
    m_reports.push_back(text);
    return true;
}

std::optional<std::string> ExtractSession::TakeReports()
{
    if (m_reports.empty()) return std::nullopt;
    std::string text;
    // With 15 messages, 12 are shown and the last line says "... and 3 more."
    for (std::size_t i = 0; i < m_reports.size() && i < kShownReports; ++i) text += m_reports[i] + "\n";
    if (m_reports.size() > kShownReports)
        text += Fill(kMoreMessages, std::to_string(m_reports.size() - kShownReports)) + "\n";
    m_reports.clear();
    // Drops the last line end; the text cannot be empty here because at least one message was
    // kept.
    text.pop_back();
    return text;
}

}  // namespace kelmar::sfx
