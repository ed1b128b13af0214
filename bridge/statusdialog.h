#pragma once
// The progress dialog of long operations, as Qt-free code sees it: two text lines, a percentage
// gauge and Cancel. Operations take "a status dialog or none" as StatusDialog*; one an operation
// creates through CreateStatusDialog is destroyed with its unique_ptr on every way out.
//
// From creation to destruction the application's main window is disabled (while several dialogs
// live, until the last one goes); cancelling re-enables it early.

#include <functional>
#include <memory>
#include <string>

namespace kelmar {

// A window of the windowing layer (a QWidget* there), opaque below it. Null: no window.
using WindowHandle = void*;

class StatusDialog {
public:
    virtual ~StatusDialog() = default;

    virtual void SetOperationText(const std::string& text) = 0;
    virtual void SetItemText(const std::string& text) = 0;
    virtual const std::string& OperationText() const = 0;
    virtual const std::string& ItemText() const = 0;

    // Percentage 0..100 shown by the gauge.
    virtual void SetGauge(int value) = 0;
    virtual int Gauge() const = 0;

    virtual bool IsCancelled() const = 0;
    // What Cancel, Esc and Enter run. For a multi-volume operation the user is asked first;
    // false means the user chose to go on and nothing changed.
    virtual bool Cancel() = 0;

    // Ask before the engine overwrites a file; cleared by the answer Yes to All.
    bool PromptOverwrite() const { return m_promptOverwrite; }
    void SetPromptOverwrite(bool on) { m_promptOverwrite = on; }
    // The overwrite question offers Yes to All.
    bool AllowYesToAll() const { return m_allowYesToAll; }
    void SetAllowYesToAll(bool on) { m_allowYesToAll = on; }
    // The operation writes a multi-volume archive.
    bool MultiVolume() const { return m_multiVolume; }
    void SetMultiVolume(bool on) { m_multiVolume = on; }

    WindowHandle ParentWindow() const { return m_parentWindow; }
    // The dialog's own window, parent of the questions it raises; null without a window.
    virtual WindowHandle Window() const { return nullptr; }

protected:
    explicit StatusDialog(WindowHandle parentWindow) : m_parentWindow(parentWindow) {}

private:
    bool m_promptOverwrite = false;
    bool m_allowYesToAll = false;
    bool m_multiVolume = false;
    WindowHandle m_parentWindow = nullptr;
};

// Creates a status dialog owned by parentWindow (or none) with the window title caption.
// Returns null when no dialog can be made; the operation then runs without progress display.
std::unique_ptr<StatusDialog> CreateStatusDialog(WindowHandle parentWindow, const std::string& caption,
                                                 const std::string& operationText);

using StatusDialogFactory = std::function<std::unique_ptr<StatusDialog>(
    WindowHandle parentWindow, const std::string& caption, const std::string& operationText)>;

// The windowing layer installs its dialog here. Without one (or after installing an empty
// function) CreateStatusDialog makes a HeadlessStatusDialog.
void InstallStatusDialogFactory(StatusDialogFactory factory);

// Disables (false) and re-enables (true) the application's main window. Without a hook nothing
// happens.
void InstallMainWindowEnabler(std::function<void(bool enabled)> enabler);
void EnableMainWindow(bool enabled);

}  // namespace kelmar
