// Times opening an archive window on an archive of many entries: building the tree, the first
// show of both panes, and switching the file list to a directory of all the files.
//
//     bench_archivewin_open [entries] [root]   (default 100000 in a directory; "root": at the top,
//                                             so the first file list holds them all; needs python3)

#include "archivewin/widgets/fileview.h"
#include "archivewin/widgets/splitter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WriteArchive(const QString& path, int entries, bool atRoot)
{
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
        "    for i in range(int(sys.argv[2])):\n"
        "        z.writestr(sys.argv[3] + 'file%06d.txt' % i, b'x' * (i % 97))\n";
    const std::string command = "python3 -c \"" + script + "\" '" + path.toStdString() + "' " +
                                std::to_string(entries) + (atRoot ? " ''" : " files/");
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool atRoot = argc > 2 && std::string(argv[2]) == "root";
    QTemporaryDir dir;
    if (!dir.isValid() || !WriteArchive(dir.filePath("big.zip"), entries, atRoot)) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 1;
    }
    qputenv("KELMAR_DRIVES", ("*=none;C=" + dir.path()).toUtf8());
    qputenv("KELMAR_INI", dir.filePath("KELMAR.INI").toUtf8());

    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QElapsedTimer timer;
    timer.start();
    kelmar::SPLITTER* frame =
        kelmar::SPLITTER::OpenArchiveWindow(&area, std::make_unique<kelmar::ZIPDOC>(),
                                            [](kelmar::ZIPDOC& doc) { return doc.OnOpenDocument("c:\\big.zip"); });
    if (!frame) {
        std::fprintf(stderr, "cannot open the archive\n");
        return 1;
    }
    app.processEvents();
    const qint64 opened = timer.restart();

    kelmar::ZIPDOC& doc = frame->document();
    if (!atRoot) doc.SetCurrentDirectory(kelmar::FindDirectory(doc.Root(), "files"));
    doc.UpdateAllViews(nullptr, 1);
    app.processEvents();
    const qint64 listed = timer.restart();

    std::printf("entries %d: window open %lld ms, file list of %d rows %lld ms\n", entries,
                static_cast<long long>(opened), frame->fileView()->list()->count(), static_cast<long long>(listed));
    delete frame;
    return 0;
}
