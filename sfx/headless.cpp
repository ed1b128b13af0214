/*
 * Carries out a parsed command line on a terminal. RunWithoutWindow answers refused arguments,
 * Help and Window by itself and opens the program's own file as the archive for the rest;
 * RunHeadless then reads the listing and hands over to List, Test or Extract. TerminalListener
 * sends the engine's messages and the overwrite question to the error stream, so the output stream
 * keeps to listings, success lines and requested usage. Every path returns the number for the exit
 * status.
 */
#include "sfx/headless.h"

#include "sfx/selfpath.h"
#include "sfx/stubtexts.h"

#include <cinttypes>
#include <cstdio>
#include <istream>
#include <ostream>

namespace kelmar::sfx {

namespace {

class TerminalListener : public ExtractionListener {
public:
    explicit TerminalListener(Terminal& terminal) : m_terminal(terminal) {}

    // Prints nothing; the false lets the run go on.
    bool Progress(const std::string&, int) override { return false; }

    OverwriteAnswer AskOverwrite(const std::string& hostPath) override
    {
        // Without someone to answer, an existing file is kept, and the run cannot hang waiting for
        // input.
        if (!m_terminal.interactive) return OverwriteAnswer::No;
        // The prompt has no line end, so it is flushed before the read.
        m_terminal.err << Fill(kOverwritePrompt, hostPath) << std::flush;
        std::string answer;
        if (!std::getline(m_terminal.in, answer)) return OverwriteAnswer::No;
        // The match is exact and case counts: "A" means all, while "a", "Y", an empty line or the
        // end of input leave the file as it is.
        if (answer == "y") return OverwriteAnswer::Yes;
        if (answer == "A") return OverwriteAnswer::YesToAll;
        if (answer == "c") return OverwriteAnswer::Cancel;
        return OverwriteAnswer::No;
    }

    void Report(const std::string& text) override { m_terminal.err << text << '\n'; }

private:
    Terminal& m_terminal;
};

std::string ListingLine(const SfxEntry& entry)
{
    char line[64];
    // The columns take 46 characters with a 16-character date, so they fit the buffer; the name is
    // added outside it and may be of any length.
    std::snprintf(line, sizeof line, "%12" PRIu64 " %12" PRIu64 "  %s %c ", entry.size, entry.compressedSize,
                  entry.dateText.c_str(), entry.encrypted ? '*' : ' ');
    return line + entry.name;
}

int List(const SfxArchive& archive, Terminal& terminal)
{
    for (const SfxEntry& entry : archive.Entries()) terminal.out << ListingLine(entry) << '\n';
    return 0;
}

int Test(SfxArchive& archive, const StubCommand& command, TerminalListener& listener, Terminal& terminal)
{
    Outcome outcome = archive.Test(command.password, listener);
    if (outcome == Outcome::Done)
        terminal.out << Fill(kTestedOk, std::to_string(archive.FileCount())) << '\n';
    else
        terminal.err << kTestFailed << '\n';
    return ExitCodeOf(outcome);
}

int Extract(SfxArchive& archive, const StubCommand& command, TerminalListener& listener, Terminal& terminal)
{
    ExtractOptions options;
    options.destination = AbsolutePath(command.destination);
    options.overwrite = command.overwrite;
    options.password = command.password;
    Outcome outcome = archive.Extract(options, listener);
    if (outcome == Outcome::Done) {
        terminal.out << Fill(kExtracted, std::to_string(archive.Written()), options.destination) << '\n';
        if (archive.KeptExisting()) terminal.out << Fill(kKeptExisting, std::to_string(archive.KeptExisting())) << '\n';
    } else {
        terminal.err << (outcome == Outcome::Stopped ? kStopped : kSomeFailed) << '\n';
    }
    return ExitCodeOf(outcome);
}

}  // namespace

int RunHeadless(const StubCommand& command, SfxArchive& archive, Terminal& terminal)
{
    TerminalListener listener(terminal);
    // Comes before every command: List prints these entries, and the file counts of Test and
    // Extract are taken from them.
    if (!archive.ReadListing(listener)) {
        terminal.err << kBadArchive << '\n';
        return ExitCodeOf(Outcome::BadArchive);
    }
    switch (command.action) {
        case StubAction::List:
            return List(archive, terminal);
        case StubAction::Test:
            return Test(archive, command, listener, terminal);
        case StubAction::Extract:
            return Extract(archive, command, listener, terminal);
        // RunWithoutWindow never passes these two on; a direct caller gets status 2.
        case StubAction::Window:
        case StubAction::Help:
            break;
    }
    return ExitCodeOf(Outcome::BadArchive);
}

int RunWithoutWindow(const ParsedCommandLine& parsed, const std::string& programName, Terminal& terminal)
{
    if (!parsed.command) {
        terminal.err << programName << ": " << parsed.error << '\n' << UsageText(programName);
        return kExitBadArchiveOrArguments;
    }
    const StubCommand& command = *parsed.command;
    if (command.action == StubAction::Help) {
        terminal.out << UsageText(programName);
        return 0;
    }
    if (command.action == StubAction::Window) {
        // Nobody asked for this usage text, so it goes to the error stream with status 2, unlike
        // Help above.
        terminal.err << UsageText(programName);
        return kExitBadArchiveOrArguments;
    }
    SfxArchive archive(OwnProgramPath());
    return RunHeadless(command, archive, terminal);
}

}  // namespace kelmar::sfx
