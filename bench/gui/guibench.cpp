/*
 * Sets up a private environment, runs the program's real main window inside it and times repeated
 * runs. Workplace must be built before the QApplication because it sets environment variables, and
 * Program after it because it creates widgets. Program installs a prompter that answers and
 * records questions, and an event filter that notes painted widgets; FinishOpening consults both
 * to decide whether an opening counts. TimeRepeatedly drives the runs, closes the windows between
 * them and treats a negative time as failure.
 */
#include "bench/gui/guibench.h"

#include "controls/widgets/hierlistbox.h"
#include "bridge/widgets/enginewidgets.h"
#include "host/drives.h"
#include "shell/application.h"
#include "appcore/settings.h"
#include "shell/mainframe.h"
#include "shell/windowkinds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kelmar::bench {

Workplace::Workplace()
{
    // Every early return leaves m_valid false, so callers must check IsValid before using the
    // paths.
    if (!m_dir.isValid()) return;
    const QDir root(m_dir.path());
    for (const char* sub : {"c", "home", "home/config", "home/run"})
        if (!root.mkpath(QString::fromLatin1(sub))) return;
    QFile ini(QString::fromStdString(IniPath()));
    if (!ini.open(QIODevice::WriteOnly)) return;
    ini.write("[General]\nShowWelcome=FALSE\nLastWindowPos=0,0,1024,768,1\n");
    ini.close();
    // The XDG rules require the runtime directory to be accessible to its owner alone, and Qt
    // complains about other permissions.
    QFile::setPermissions(root.filePath("home/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KELMAR_INI", QByteArray::fromStdString(IniPath()));
    qputenv("KELMAR_DRIVES", QByteArray::fromStdString("*=none;C=" + DriveC()));
    qputenv("HOME", root.filePath("home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath("home/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", root.filePath("home/run").toLocal8Bit());
    // A platform chosen by the caller is kept, so the benchmark can also run on a real display;
    // otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to follow the KELMAR_DRIVES setting above, so that the drives are read from the new
    // value.
    host::ReloadDrives();
    m_valid = true;
}

std::string Workplace::DriveC() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("c")).toStdString();
}

std::string Workplace::IniPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("KELMAR.INI")).toStdString();
}

int RecordingPrompter::MessageBox(const host::MessageBoxRequest& request)
{
    m_questions.push_back(request.text);
    return host::DefaultButtonOf(request);
}

std::vector<std::string> RecordingPrompter::TakeQuestions()
{
    // Empties the list as it returns it, so each call yields only the questions asked since the
    // previous one.
    return std::exchange(m_questions, {});
}

bool PaintRecorder::WasPainted(const QWidget* widget) const
{
    // Compares addresses only. Clear the recorder before opening a new window, since a new widget
    // can reuse the address of a deleted one.
    return m_painted.count(widget) != 0;
}

bool PaintRecorder::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the widget does, and returning false lets the widget go on
    // to paint itself.
    if (event->type() == QEvent::Paint) m_painted.insert(watched);
    return false;
}

Program::Program(const std::string& iniPath)
{
    QApplication::setStyle(QStringLiteral("Windows"));
    CurrentSettings() = LoadSettings(iniPath);
    // Installed before the application object exists, so that questions asked during start-up are
    // answered and recorded too.
    m_previousPrompter = host::SetPrompter(&m_prompter);
    m_app = std::make_unique<KelmarApplication>(iniPath, QCoreApplication::applicationFilePath().toStdString());
    m_frame = m_app->CreateMainFrame();
    m_kinds = std::make_unique<WindowKinds>();
    m_kinds->Install(*m_app, m_frame);
    InstallEngineWidgets(m_frame);
    InstallQtDispatchHook();
    m_app->RegisterDocumentTypes();
    m_frame->resize(1024, 768);
    m_frame->show();
    QApplication::processEvents();
    // Installed after the main window has been shown, so its first paints are not recorded.
    qApp->installEventFilter(&m_paints);
}

Program::~Program()
{
    // Takes things down in dependency order: child windows close while the application still
    // exists, then the frame, the window kinds and the application go. The old prompter returns
    // last, so a question asked during shutdown still gets an automatic answer.
    qApp->removeEventFilter(&m_paints);
    CloseAllWindows();
    m_app->ExitInstance();
    delete m_frame;
    m_kinds.reset();
    m_app.reset();
    host::SetPrompter(m_previousPrompter);
}

bool Program::WaitUntilPainted(const std::vector<const QWidget*>& widgets, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    auto allPainted = [&] {
        return std::all_of(widgets.begin(), widgets.end(), [&](const QWidget* w) { return m_paints.WasPainted(w); });
    };
    while (!allPainted()) {
        if (timer.elapsed() > timeoutMs) return false;
        // Works in slices of at most 10 ms, so the paint check and the timeout are looked at
        // often. An empty widget list succeeds at once.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Program::CloseAllWindows()
{
    if (m_frame == nullptr) return;
    m_frame->MdiArea()->closeAllSubWindows();
    // Deferred deletes are sent explicitly because processEvents does not deliver them by itself
    // outside a running event loop. Several rounds are made because one deletion can post further
    // events.
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

namespace {

bool RowsAsExpected(int rows, int expected)
{
    // An expected count of 0 demands an empty list, as for an archive with no files at its top;
    // only a negative value accepts any filled list.
    return expected < 0 ? rows >= 1 : rows == expected;
}

}  // namespace

int64_t FinishOpening(Program& program, const QElapsedTimer& timer, int64_t openedMs, const std::string& what,
                      const HIERLISTBOX* tree, const HIERLISTBOX* list, ExpectedRows expected)
{
    if (!program.WaitUntilPainted({tree->viewport(), list->viewport()}, 60000)) {
        std::fprintf(stderr, "%s: the panes were not painted\n", what.c_str());
        return -1;
    }
    // Counted from the start of the open request, so it already includes openedMs. It is read
    // before the checks and printing below, which therefore cost nothing.
    const int64_t painted = timer.elapsed();
    const auto questions = program.Prompter().TakeQuestions();
    for (const auto& q : questions) std::fprintf(stderr, "%s: asked \"%s\"\n", what.c_str(), q.c_str());
    if (!questions.empty() || !RowsAsExpected(tree->count(), expected.tree) ||
        !RowsAsExpected(list->count(), expected.list)) {
        std::fprintf(stderr, "%s: %d tree rows (expected %d), %d list rows (expected %d)\n", what.c_str(),
                     tree->count(), expected.tree, list->count(), expected.list);
        return -1;
    }
    std::printf("  %s: document and window %lld ms, painted at %lld ms; %d tree rows, %d list rows\n", what.c_str(),
                static_cast<long long>(openedMs), static_cast<long long>(painted), tree->count(), list->count());
    return painted;
}

bool RunPython(const std::string& script, const std::vector<std::string>& arguments)
{
    QStringList args{QStringLiteral("-c"), QString::fromStdString(script)};
    for (const auto& a : arguments) args << QString::fromStdString(a);
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedChannels);
    python.start(QStringLiteral("python3"), args);
    return python.waitForFinished(600000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

namespace {

int Repetitions()
{
    // Gives 0 when the variable is unset or not a number, which falls back to 3 like any value
    // below 1.
    const int runs = qEnvironmentVariableIntValue("KELMAR_BENCH_RUNS");
    return runs >= 1 ? runs : 3;
}

void PrintFigures(const std::string& label, const std::vector<int64_t>& millis)
{
    std::vector<int64_t> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    std::string runs;
    for (int64_t m : millis) runs += (runs.empty() ? "" : " ") + std::to_string(m);
    // Needs at least one run, which Repetitions guarantees. Runs of 120, 100 and 110 ms give best
    // 100 and median 110; with an even number of runs the median is the upper of the two middle
    // values.
    std::printf("%s: best %lld ms, median %lld ms (runs %s), nproc %d\n", label.c_str(),
                static_cast<long long>(sorted.front()), static_cast<long long>(sorted[sorted.size() / 2]), runs.c_str(),
                QThread::idealThreadCount());
    std::fflush(stdout);
}

}  // namespace

bool TimeRepeatedly(Program& program, const std::string& label, const std::function<int64_t()>& once)
{
    std::vector<int64_t> millis;
    for (int run = 0; run < Repetitions(); ++run) {
        const int64_t ms = once();
        // Closes the windows after failed runs too, and after the time is taken, so closing is not
        // measured and the next run starts without them.
        program.CloseAllWindows();
        if (ms < 0) return false;
        millis.push_back(ms);
    }
    PrintFigures(label, millis);
    return true;
}

}  // namespace kelmar::bench
