// Times extracting and verifying a whole archive through an archive window, with the window's own
// commands and status dialog, beside `vzip x` and `vzip t` of the same archive as processes.
//
//     bench_gui_extract_verify VZIP [entries]      (default 60000; needs python3 for the fixture)
//
// The archive holds small deflated files in 100 directories of 10 subdirectories each.
// KELMAR_BENCH_RUNS sets the number of runs of each (default 3).

#include "bench/gui/guibench.h"

#include "archive/zipdoc.h"
#include "archivewin/dircommands.h"
#include "archivewin/widgets/dirview.h"
#include "archivewin/widgets/splitter.h"
#include "bridge/widgets/windowhandle.h"
#include "shell/application.h"
#include "shell/mainframe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kelmar;

// With 60000 entries, per is 60, so entry 12345 gets d = 205 and lands in
// dir020/sub05/file012345.txt. The % and * operators bind equally and run left to right, so the
// line is formatted first and then repeated i % 13 times: 8 lines for entry 12345, and an empty
// file whenever i is a multiple of 13.
constexpr const char* kWriteArchive =
    "import sys, zipfile\n"
    "path, count = sys.argv[1], int(sys.argv[2])\n"
    "per = max(1, count // 1000)\n"
    "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for i in range(count):\n"
    "        d = i // per\n"
    "        z.writestr('dir%03d/sub%02d/file%06d.txt' % (d // 10 % 100, d % 10, i), b'line %d\\n' % i * (i % 13))\n";

// Searches the child windows from the newest back, so windows still open from earlier do not
// matter. The cast skips child windows of other kinds, and the result is null when no archive
// window is open.
SPLITTER* NewestArchiveWindow(MAINFRAME* frame)
{
    const auto windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* splitter = qobject_cast<SPLITTER*>(*it)) return splitter;
    return nullptr;
}

// The milliseconds of `work` on the archive window's document, or -1 when it failed or asked
// anything but the questions allowed.
int64_t TimeInWindow(bench::Program& program, const std::string& what, std::size_t allowedQuestions,
                     const std::function<bool(PaneTarget)>& work)
{
    // Opening happens before the timer starts, so the figure covers only the command itself. The
    // path is the DOS name of the many.zip that main writes into the workplace's drive C.
    if (!program.App().OpenDocument("c:\\many.zip")) {
        std::fprintf(stderr, "%s: the archive did not open\n", what.c_str());
        return -1;
    }
    SPLITTER* window = NewestArchiveWindow(program.App().MainFrame());
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no archive window\n", what.c_str());
        return -1;
    }
    // Lets the new window's pending events run now, so that they are not charged to the command
    // being timed.
    QApplication::processEvents();
    const PaneTarget target{window->document(), window->document(), HandleOf(window->dirView())};
    // Throws away whatever was asked while opening, so that the count below covers only `work`.
    program.Prompter().TakeQuestions();
    QElapsedTimer timer;
    timer.start();
    const bool ok = work(target);
    const int64_t ms = timer.elapsed();
    const auto questions = program.Prompter().TakeQuestions();
    // The prompter answers with default buttons and never blocks, so an unexpected question shows
    // up only here. Extraction allows none and verifying allows one; the texts are printed only
    // when there are too many.
    if (questions.size() > allowedQuestions)
        for (const auto& q : questions) std::fprintf(stderr, "%s: asked \"%s\"\n", what.c_str(), q.c_str());
    if (!ok || questions.size() > allowedQuestions) {
        std::fprintf(stderr, "%s: failed\n", what.c_str());
        return -1;
    }
    std::printf("  %s: %lld ms\n", what.c_str(), static_cast<long long>(ms));
    return ms;
}

// The milliseconds of one run of the program, or -1 when it failed.
int64_t TimeProcess(const std::string& what, const std::string& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Discards the program's normal output, so the run is not slowed by a pipe being read here,
    // while its errors still reach the console.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // Started before the process, so the figure includes launching the program as well as its
    // work.
    timer.start();
    process.start(QString::fromStdString(program), arguments);
    const bool ok =
        process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const int64_t ms = timer.elapsed();
    if (!ok) {
        std::fprintf(stderr, "%s: failed\n", what.c_str());
        return -1;
    }
    std::printf("  %s: %lld ms\n", what.c_str(), static_cast<long long>(ms));
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_gui_extract_verify VZIP [entries]\n");
        return 2;
    }
    const std::string vzip = argv[1];
    // atoi gives 0 for text that is not a number, which the entries < 1 test below turns away.
    const int entries = argc > 2 ? std::atoi(argv[2]) : 60000;
    // Must come before the QApplication, which reads the platform and directory variables that the
    // workplace sets.
    bench::Workplace workplace;
    if (!workplace.IsValid() || entries < 1) {
        std::fprintf(stderr, "cannot make the temporary workplace\n");
        return 1;
    }
    QApplication app(argc, argv);
    const std::string archive = workplace.DriveC() + "/many.zip";
    if (!bench::RunPython(kWriteArchive, {archive, std::to_string(entries)})) {
        std::fprintf(stderr, "cannot write %s\n", archive.c_str());
        return 1;
    }

    bench::Program program(workplace.IniPath());
    const std::string count = std::to_string(entries) + " entries";
    int run = 0;
    // Names one new directory in two ways: run 1 gives c:\out1 for the window command and the host
    // path ending in /out1 for vzip and the clean-up. Both extraction benchmarks share the
    // counter, so no run extracts over the files of another.
    auto freshOut = [&] {
        const std::string out = "out" + std::to_string(++run);
        return std::make_pair("c:\\" + out, workplace.DriveC() + "/" + out);
    };
    auto removeOut = [&](const std::string& hostOut) { QDir(QString::fromStdString(hostOut)).removeRecursively(); };
    bool ok = bench::TimeRepeatedly(program, "extract in the window, " + count, [&] {
        const auto [dosOut, hostOut] = freshOut();
        // The time is already taken when TimeInWindow returns, so deleting the extracted files
        // afterwards is not measured.
        const int64_t ms = TimeInWindow(program, "window extract", 0, [&](PaneTarget target) {
            return ExtractDirectoryNode(target, target.archive.Root(), dosOut);
        });
        removeOut(hostOut);
        return ms;
    });
    // Each later benchmark runs only if the ones before it succeeded, so one failure ends the
    // program with exit code 1.
    ok = ok && bench::TimeRepeatedly(program, "vzip x, " + count, [&] {
             const auto [dosOut, hostOut] = freshOut();
             const int64_t ms = TimeProcess(
                 "vzip x", vzip, {"x", "-o", "-d", QString::fromStdString(hostOut), QString::fromStdString(archive)});
             removeOut(hostOut);
             return ms;
         });
    ok = ok && bench::TimeRepeatedly(program, "verify in the window, " + count, [&] {
             return TimeInWindow(program, "window verify", 1, [&](PaneTarget target) {
                 return VerifyDirectoryCommand(target, target.archive.Root());
             });
         });
    ok = ok && bench::TimeRepeatedly(program, "vzip t, " + count, [&] {
             return TimeProcess("vzip t", vzip, {"t", QString::fromStdString(archive)});
         });
    return ok ? 0 : 1;
}
