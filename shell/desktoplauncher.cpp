/*
 * Starts programs detached and tells the launch table when a watched one ends. Watch opens a
 * process descriptor, whose notifier calls Ended; if that fails for a process not known to be
 * gone, the pid goes into m_polled and a one-second timer checks it. Both ways lead to
 * m_table.TaskEnded. Everything relies on the Qt event loop, so ends are reported only while it
 * runs.
 */
#include "shell/desktoplauncher.h"

#include "shell/associatedialog.h"
#include "shell/windowswitch.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>

namespace kelmar {

namespace {

int OpenPidFd(std::int64_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    // Fails the way the system call does, with -1 and errno set, so that Watch falls back to
    // polling.
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

DesktopLauncher::DesktopLauncher(QWidget* dialogParent)
    : m_dialogParent(dialogParent), m_table(*this), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { PollUnwatchable(); });
}

DesktopLauncher::~DesktopLauncher()
{
    // QSocketNotifier does not own its descriptor, so those still watched are closed here.
    for (auto& [pid, notifier] : m_watched) ::close(static_cast<int>(notifier->socket()));
}

std::optional<std::int64_t> DesktopLauncher::Start(const std::vector<std::string>& arguments, bool watch)
{
    QStringList rest;
    // The first element is the program itself, so the vector must not be empty; the arguments
    // proper start at index 1.
    for (std::size_t i = 1; i < arguments.size(); ++i) rest << QString::fromStdString(arguments[i]);
    QProcess process;
    process.setProgram(QString::fromStdString(arguments.front()));
    process.setArguments(rest);
    // The program gets an empty standard input instead of sharing Kelmar's.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) return std::nullopt;
    if (watch) Watch(pid);
    return pid;
}

void DesktopLauncher::Watch(std::int64_t pid)
{
    const int fd = OpenPidFd(pid);
    if (fd < 0) {
        if (errno == ESRCH) {
            // The process is already gone. The zero timer defers the report until control is back
            // in the event loop, so the caller of Start has the pid before its end is announced.
            QTimer::singleShot(0, this, [this, pid] { Ended(pid); });
            return;
        }
        m_polled.push_back(pid);
        m_pollTimer->start();
        return;
    }
    // A process descriptor becomes readable when its process ends.
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, pid] { Ended(pid); });
    m_watched[pid] = std::move(notifier);
}

void DesktopLauncher::Ended(std::int64_t pid)
{
    // There is no entry when the process had ended before it could be watched; the table is told
    // all the same.
    if (const auto it = m_watched.find(pid); it != m_watched.end()) {
        it->second->setEnabled(false);
        ::close(static_cast<int>(it->second->socket()));
        m_watched.erase(it);
    }
    m_table.TaskEnded(pid);
}

void DesktopLauncher::PollUnwatchable()
{
    // Ended pids are collected and taken out of m_polled before the table hears of them, so a
    // launch made in response could add to the list without upsetting a loop over it.
    std::vector<std::int64_t> ended;
    for (std::int64_t pid : m_polled) {
        if (!IsRunning(pid)) ended.push_back(pid);
    }
    m_polled.erase(std::remove_if(m_polled.begin(), m_polled.end(),
                                  [&](std::int64_t pid) { return std::count(ended.begin(), ended.end(), pid) > 0; }),
                   m_polled.end());
    // Stopping comes before the reports for the same reason: a Watch called from there can start
    // the timer again.
    if (m_polled.empty()) m_pollTimer->stop();
    for (std::int64_t pid : ended) m_table.TaskEnded(pid);
}

std::vector<std::string> DesktopLauncher::MimeTypesOf(const std::string& hostPath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(hostPath));
    // The file's own type comes first and its more general ancestors follow, for example
    // text/x-csrc before text/plain.
    std::vector<std::string> names{type.name().toStdString()};
    for (const QString& ancestor : type.allAncestors()) names.push_back(ancestor.toStdString());
    return names;
}

bool DesktopLauncher::Associate(const std::string& presetExtension)
{
    AssociateDialog dialog(m_dialogParent, presetExtension);
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopLauncher::IsRunning(std::int64_t instance)
{
    return host::IsProcessRunning(instance);
}

bool DesktopLauncher::IsFileInUse(const std::string& hostPath)
{
    return host::IsFileOpenByAnyProcess(hostPath);
}

// Where the desktop allows no switching (Wayland), the program stays as it is and Kelmar stays
// open all the same.
std::int64_t DesktopLauncher::NowMs()
{
    // The steady clock is unaffected by changes to the system time; only differences between two
    // readings have a meaning.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Asked once the question has closed, so that the focus going back to Kelmar does not undo it.
void DesktopLauncher::SwitchTo(std::int64_t instance)
{
    // With this object as context, the call is dropped if the launcher is destroyed within the 100
    // ms.
    QTimer::singleShot(100, this, [instance] { ActivateWindowOfProcess(instance); });
}

}  // namespace kelmar
