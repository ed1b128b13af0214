/*
 * Connects the engine bridge to its Qt dialogs and to Qt's event loop.
 */
#include "bridge/widgets/enginewidgets.h"

#include "bridge/widgets/overwritedlg.h"
#include "bridge/widgets/passworddlg.h"
#include "bridge/widgets/statusdlg.h"
#include "bridge/widgets/windowhandle.h"
#include "host/dispatch.h"

#include <QCoreApplication>

namespace kelmar {

void InstallEngineWidgets(QWidget* mainWindow)
{
    SetStatusDialogMainWindow(mainWindow);
    InstallStatusDialogFactory([](WindowHandle parent, const std::string& caption, const std::string& text) {
        return std::unique_ptr<StatusDialog>(std::make_unique<STATUSDLG>(WidgetOf(parent), caption, text));
    });
    // Static, because the installed pointer is used after this function has returned; a local
    // asker would leave it dangling. The same holds for the password asker below.
    static QtOverwriteAsker asker;
    InstallOverwriteAsker(&asker);
    static QtPasswordAsker passwordAsker;
    InstallPasswordAsker(&passwordAsker);
}

void InstallQtDispatchHook()
{
    host::SetDispatchHook([] { QCoreApplication::processEvents(); });
}

}  // namespace kelmar
