// Times opening an archive of many entries the way the program opens one (File Open, the
// command line, a double-click in a file manager window): from the open request to the archive
// window with both panes filled and painted once.
//
//     bench_gui_open_archive [entries]      (default 100000; needs python3 for the fixture)
//
// Two archives are timed: "flat" with every entry at the top, so the first file list holds them
// all, and "nested" with the entries spread over 100 directories of 10 subdirectories each.
// KELMAR_BENCH_RUNS sets the number of openings of each (default 3).

#include "bench/gui/guibench.h"

#include "archive/zipdoc.h"
#include "archivewin/widgets/dirview.h"
#include "archivewin/widgets/fileview.h"
#include "archivewin/widgets/splitter.h"
#include "shell/application.h"
#include "shell/mainframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kelmar;

constexpr const char* kWriteArchive =
    "import sys, zipfile\n"
    "path, count, shape = sys.argv[1], int(sys.argv[2]), sys.argv[3]\n"
    "def name(i):\n"
    "    if shape == 'flat':\n"
    "        return 'file%06d.txt' % i\n"
    "    per = max(1, count // 1000)\n"
    "    d = i // per\n"
    "    return 'dir%03d/sub%02d/file%06d.txt' % (d // 10 % 100, d % 10, i)\n"
    "with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:\n"
    "    for i in range(count):\n"
    "        z.writestr(name(i), b'x' * (i % 97))\n";

struct Shape {
    const char* name;
    std::string dosPath;
    int expectedFileRows;  // rows of the first file list: the files at the top of the archive
};

// The archive window opened last (the active child of the main window).
SPLITTER* NewestArchiveWindow(MAINFRAME* frame)
{
    const auto windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* splitter = qobject_cast<SPLITTER*>(*it)) return splitter;
    return nullptr;
}

// One opening: the milliseconds to the first paint of both panes, or -1.
int64_t TimeOneOpening(bench::Program& program, const Shape& shape)
{
    program.Paints().Clear();
    QElapsedTimer timer;
    timer.start();
    if (!program.App().OpenDocument(shape.dosPath)) {
        std::fprintf(stderr, "%s: the archive did not open\n", shape.name);
        return -1;
    }
    const int64_t opened = timer.elapsed();
    SPLITTER* window = NewestArchiveWindow(program.App().MainFrame());
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no archive window\n", shape.name);
        return -1;
    }
    return bench::FinishOpening(program, timer, opened, shape.name, window->dirView()->list(),
                                window->fileView()->list(), {-1, shape.expectedFileRows});
}

}  // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (entries < 1) {
        std::fprintf(stderr, "usage: bench_gui_open_archive [entries]\n");
        return 2;
    }
    bench::Workplace workplace;
    if (!workplace.IsValid()) {
        std::fprintf(stderr, "cannot make the temporary workplace\n");
        return 1;
    }
    QApplication app(argc, argv);

    std::vector<Shape> shapes = {{"flat", "c:\\flat.zip", entries}, {"nested", "c:\\nested.zip", 0}};
    for (const Shape& shape : shapes) {
        const std::string hostPath = workplace.DriveC() + "/" + shape.name + ".zip";
        if (!bench::RunPython(kWriteArchive, {hostPath, std::to_string(entries), shape.name})) {
            std::fprintf(stderr, "cannot write %s\n", hostPath.c_str());
            return 1;
        }
    }

    bench::Program program(workplace.IniPath());
    bool ok = true;
    for (const Shape& shape : shapes)
        ok = bench::TimeRepeatedly(program,
                                   "open archive window, " + std::to_string(entries) + " entries, " + shape.name,
                                   [&] { return TimeOneOpening(program, shape); }) &&
             ok;
    return ok ? 0 : 1;
}
