#pragma once
// Installs the Qt dialogs of the engine bridge for the running program.

class QWidget;

namespace kelmar {

// The status dialog factory (STATUSDLG), the overwrite question (OVERWRITEDLG) and the main
// window that status dialogs disable and centre over.
void InstallEngineWidgets(QWidget* mainWindow);

// Lets waiting window messages through from the engine callbacks and copy loops
// (QCoreApplication::processEvents, at most every 20 ms through host::DispatchWaitingMessages).
void InstallQtDispatchHook();

}  // namespace kelmar
