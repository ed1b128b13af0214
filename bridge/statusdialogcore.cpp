#include "bridge/statusdialogcore.h"

#include "host/prompter.h"

namespace kelmar {

namespace {

const char* const kMultiVolumeCancelQuestion =
    "Canceling this operation will result in a bad set of disks.\n"
    "Therefore, if you cancel, Kelmar will close the zip file.\n"
    " If you have difficulties after canceling this operation\n"
    "exit Kelmar then restart it.\n\n"
    "Are you sure you want to cancel?";

// Dialogs alive that keep the main window disabled. An operation may open a dialog while an
// outer one is still up; the main window comes back only when the last of them goes.
int g_holders = 0;

}  // namespace

StatusDialogCore::StatusDialogCore(WindowHandle parentWindow, const std::string& caption,
                                   const std::string& operationText)
    : StatusDialog(parentWindow), m_caption(caption), m_operationText(operationText)
{
    ++g_holders;
    EnableMainWindow(false);
}

StatusDialogCore::~StatusDialogCore()
{
    ReleaseMainWindow();
    if (g_holders == 0) EnableMainWindow(true);
}

void StatusDialogCore::ReleaseMainWindow()
{
    if (!m_holdsMainWindow) return;
    m_holdsMainWindow = false;
    --g_holders;
}

void StatusDialogCore::SetOperationText(const std::string& text)
{
    m_operationText = text;
    ShowTexts();
}

void StatusDialogCore::SetItemText(const std::string& text)
{
    m_itemText = text;
    ShowTexts();
}

void StatusDialogCore::SetGauge(int value)
{
    m_gauge = value;
    ShowGauge();
}

bool StatusDialogCore::Cancel()
{
    if (MultiVolume()) {
        const int answer = host::MessageBox(kMultiVolumeCancelQuestion, "Kelmar", host::Buttons::YesNo,
                                            host::Icon::Exclamation, host::kIdNo);
        if (answer != host::kIdYes) return false;
    }
    ReleaseMainWindow();
    EnableMainWindow(true);
    m_cancelled = true;
    m_operationText = "Cancelling...";
    m_itemText.clear();
    ShowTexts();
    return true;
}

}  // namespace kelmar
