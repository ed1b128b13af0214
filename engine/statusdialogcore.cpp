/*
 * Holds the state of a status dialog (texts, gauge, cancelled flag) and redraws through ShowTexts
 * and ShowGauge after a change. The main window is disabled from construction until Cancel
 * succeeds or the dialog is destroyed.
 */
#include "engine/statusdialogcore.h"

#include "host/prompter.h"

namespace kelmar {

namespace {

const char* const kMultiVolumeCancelQuestion =
    "Canceling this operation will result in a bad set of disks.\n"
    "Therefore, if you cancel, Kelmar will close the zip file.\n"
    " If you have difficulties after canceling this operation\n"
    "exit Kelmar then restart it.\n\n"
    "Are you sure you want to cancel?";

}  // namespace

StatusDialogCore::StatusDialogCore(WindowHandle parentWindow, const std::string& caption,
                                   const std::string& operationText)
    : StatusDialog(parentWindow), m_caption(caption), m_operationText(operationText)
{
    EnableMainWindow(false);
}

StatusDialogCore::~StatusDialogCore()
{
    EnableMainWindow(true);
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

// Returns false when the user decides to go on, which leaves the state untouched. For a
// multi-volume operation an answer other than Yes counts as going on. Success sets the flag and
// texts but stops nothing itself.
bool StatusDialogCore::Cancel()
{
    if (MultiVolume()) {
        const int answer = host::MessageBox(kMultiVolumeCancelQuestion, "Kelmar", host::Buttons::YesNo,
                                            host::Icon::Exclamation, host::kIdNo);
        if (answer != host::kIdYes)
            return false;
    }
    EnableMainWindow(true);
    m_cancelled = true;
    m_operationText = "Cancelling...";
    m_itemText.clear();
    ShowTexts();
    return true;
}

}  // namespace kelmar
