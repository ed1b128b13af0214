// Times listing a directory of many files in a file manager window: from New Ostrel Manager
// (the window opens on drive C, whose top directory holds the files) to the window with the drive
// bar, the directory pane and the file list of every file painted once.
//
//     bench_gui_list_directory [files]      (default 50000)
//
// The directory also holds 20 subdirectories, so the directory pane has rows of its own.
// KELMAR_BENCH_RUNS sets the number of windows opened (default 3).

#include "bench/gui/guibench.h"

#include "filemgr/widgets/fmdirview.h"
#include "filemgr/widgets/fmfileview.h"
#include "filemgr/widgets/fmsplitter.h"
#include "shell/application.h"
#include "shell/mainframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace kelmar;

constexpr int kSubdirectories = 20;

// Files of varied names, extensions and sizes (sparse, so that making them is quick).
bool MakeDirectory(const std::filesystem::path& dir, int files)
{
    static const char* const kExtensions[] = {"txt", "dat", "c", "h", "zip", "doc", ""};
    std::error_code ec;
    for (int i = 0; i < kSubdirectories; ++i)
        if (!std::filesystem::create_directory(dir / ("subdir" + std::to_string(i)), ec) && ec) return false;
    for (int i = 0; i < files; ++i) {
        const std::string ext = kExtensions[i % 7];
        const std::filesystem::path file = dir / ("file" + std::to_string(i) + (ext.empty() ? "" : "." + ext));
        std::ofstream(file).put('x');
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(i % 5000) * 37, ec);
        if (ec) return false;
    }
    return true;
}

FMSPLITTER* NewestFileManagerWindow(MAINFRAME* frame)
{
    const auto windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* splitter = qobject_cast<FMSPLITTER*>(*it)) return splitter;
    return nullptr;
}

// One window: the milliseconds to the first paint of both panes, or -1.
int64_t TimeOneListing(bench::Program& program, int files)
{
    program.Paints().Clear();
    QElapsedTimer timer;
    timer.start();
    if (!program.App().NewDocument(DocumentKind::FileManager)) {
        std::fprintf(stderr, "the file manager window did not open\n");
        return -1;
    }
    const int64_t opened = timer.elapsed();
    FMSPLITTER* window = NewestFileManagerWindow(program.App().MainFrame());
    if (window == nullptr) {
        std::fprintf(stderr, "no file manager window\n");
        return -1;
    }
    return bench::FinishOpening(program, timer, opened, "directory", window->directoryPane()->list(),
                                window->filePane()->list(), {kSubdirectories + 1, files});
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
    if (files < 1) {
        std::fprintf(stderr, "usage: bench_gui_list_directory [files]\n");
        return 2;
    }
    bench::Workplace workplace;
    if (!workplace.IsValid() || !MakeDirectory(workplace.DriveC(), files)) {
        std::fprintf(stderr, "cannot make the directory of files\n");
        return 1;
    }
    QApplication app(argc, argv);
    bench::Program program(workplace.IniPath());
    const bool ok =
        bench::TimeRepeatedly(program, "list directory in a file manager window, " + std::to_string(files) + " files",
                              [&] { return TimeOneListing(program, files); });
    return ok ? 0 : 1;
}
