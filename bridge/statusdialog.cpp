/*
 * Lets a windowing layer plug in its dialog and its main window switch as replaceable function
 * objects. Each sits in a function-local static, so it exists by the time an installer first
 * touches it.
 */
#include "bridge/statusdialog.h"

#include "bridge/statusdialogcore.h"

#include <utility>

namespace kelmar {

namespace {

StatusDialogFactory& InstalledFactory()
{
    static StatusDialogFactory factory;
    return factory;
}

std::function<void(bool)>& InstalledEnabler()
{
    static std::function<void(bool)> enabler;
    return enabler;
}

}  // namespace

std::unique_ptr<StatusDialog> CreateStatusDialog(WindowHandle parentWindow, const std::string& caption,
                                                 const std::string& operationText)
{
    // A null from the factory is passed on, not replaced by the headless dialog, so callers must
    // accept null.
    if (InstalledFactory()) return InstalledFactory()(parentWindow, caption, operationText);
    return std::make_unique<HeadlessStatusDialog>(parentWindow, caption, operationText);
}

void InstallStatusDialogFactory(StatusDialogFactory factory)
{
    InstalledFactory() = std::move(factory);
}

void InstallMainWindowEnabler(std::function<void(bool enabled)> enabler)
{
    InstalledEnabler() = std::move(enabler);
}

void EnableMainWindow(bool enabled)
{
    if (InstalledEnabler()) InstalledEnabler()(enabled);
}

}  // namespace kelmar
