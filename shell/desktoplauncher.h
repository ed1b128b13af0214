#pragma once
// The host side of launching: programs start detached with an argument vector, a watched one is
// followed by a process descriptor (pidfd) so that its end reaches the launch table, MIME types
// come from Qt's database, and the Associate dialog is shown over the main window.

#include "appcore/launching.h"
#include "appcore/launchtable.h"
#include "host/programstart.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace kelmar {

class DesktopLauncher : public QObject, public host::ProgramStarter, public LaunchServices, public LaunchPlatform {
public:
    explicit DesktopLauncher(QWidget* dialogParent);
    ~DesktopLauncher() override;

    LaunchTable& Table() { return m_table; }

    std::optional<std::int64_t> Start(const std::vector<std::string>& arguments, bool watch) override;

    std::vector<std::string> MimeTypesOf(const std::string& hostPath) override;
    bool Associate(const std::string& presetExtension) override;

    bool IsRunning(std::int64_t instance) override;
    bool IsFileInUse(const std::string& hostPath) override;
    void SwitchTo(std::int64_t instance) override;
    std::int64_t NowMs() override;

private:
    void Watch(std::int64_t pid);
    void Ended(std::int64_t pid);
    void PollUnwatchable();

    QWidget* m_dialogParent;
    LaunchTable m_table;
    std::map<std::int64_t, std::unique_ptr<QSocketNotifier>> m_watched;
    std::vector<std::int64_t> m_polled;  // without a pidfd: checked every second
    QTimer* m_pollTimer;
};

}  // namespace kelmar
