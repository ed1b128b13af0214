#pragma once

// Shared parts of the window benchmarks: a throw-away workplace (drive C, KELMAR.INI, home
// directory), the program's application object set up as at start-up, and the wait for the
// panes of a new window to be painted.

#include "host/prompter.h"

#include <QObject>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QApplication;
class QElapsedTimer;
class QWidget;

namespace kelmar {

class HIERLISTBOX;
class KelmarApplication;
class MAINFRAME;
class WindowKinds;

namespace bench {

// A temporary directory holding drive C ("c/"), KELMAR.INI and a home directory. Made before
// the QApplication: it points KELMAR_DRIVES, KELMAR_INI, HOME and the XDG directories into
// itself, so that a run never reads or writes the user's own files.
class Workplace {
public:
    Workplace();
    bool IsValid() const { return m_valid; }
    std::string DriveC() const;
    std::string IniPath() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Answers every message box with its default button and remembers the texts: a benchmark run
// that was asked anything did not measure the plain opening.
class RecordingPrompter : public host::Prompter {
public:
    int MessageBox(const host::MessageBoxRequest& request) override;
    std::vector<std::string> TakeQuestions();

private:
    std::vector<std::string> m_questions;
};

// Records every widget that receives a paint event while installed on the application.
class PaintRecorder : public QObject {
public:
    void Clear() { m_painted.clear(); }
    bool WasPainted(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<const QObject*> m_painted;
};

// The application object, main window, window kinds and Qt engine dialogs as the program sets
// them up at start-up, with the main window shown at 1024 x 768.
class Program {
public:
    explicit Program(const std::string& iniPath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    KelmarApplication& App() { return *m_app; }
    RecordingPrompter& Prompter() { return m_prompter; }
    PaintRecorder& Paints() { return m_paints; }

    // Processes events until every widget has been painted since the last Clear (false after
    // timeoutMs without that).
    bool WaitUntilPainted(const std::vector<const QWidget*>& widgets, int timeoutMs);
    // Closes every child window and lets the closing finish.
    void CloseAllWindows();

private:
    RecordingPrompter m_prompter;
    host::Prompter* m_previousPrompter = nullptr;
    PaintRecorder m_paints;
    std::unique_ptr<KelmarApplication> m_app;
    std::unique_ptr<WindowKinds> m_kinds;
    MAINFRAME* m_frame = nullptr;
};

// The rows a new window's panes must show once painted; -1: any number of at least one.
struct ExpectedRows {
    int tree = -1;
    int list = -1;
};

// Ends the timing of an open request started at `timer`, whose call returned after `openedMs`:
// waits for both panes to paint, checks that nothing was asked and the rows are there, and prints
// the run's line. The milliseconds to the paint, or -1 after printing what went wrong.
int64_t FinishOpening(Program& program, const QElapsedTimer& timer, int64_t openedMs, const std::string& what,
                      const HIERLISTBOX* tree, const HIERLISTBOX* list, ExpectedRows expected);

// Runs a python3 script with arguments; true when it exits 0.
bool RunPython(const std::string& script, const std::vector<std::string>& arguments);

// Runs `once` KELMAR_BENCH_RUNS times (default 3), closing the windows after each, and prints
// "label: best N ms, median N ms (runs a b c), nproc P". `once` returns its milliseconds, or -1
// when the run failed; false then, and nothing more is run.
bool TimeRepeatedly(Program& program, const std::string& label, const std::function<int64_t()>& once);

}  // namespace bench
}  // namespace kelmar
