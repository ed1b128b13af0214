/*
 * Shows a host message box request as a modal QMessageBox and translates the clicked button back
 * to the host's id. One table of id and button pairs serves both directions, adding the buttons
 * before the box runs and finding the answer afterwards.
 */
#include "bridge/widgets/qtprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace kelmar {

namespace {

std::vector<std::pair<int, QMessageBox::StandardButton>> ButtonsOf(host::Buttons buttons)
{
    switch (buttons) {
        case host::Buttons::Ok:
            return {{host::kIdOk, QMessageBox::Ok}};
        case host::Buttons::OkCancel:
            return {{host::kIdOk, QMessageBox::Ok}, {host::kIdCancel, QMessageBox::Cancel}};
        case host::Buttons::YesNo:
            return {{host::kIdYes, QMessageBox::Yes}, {host::kIdNo, QMessageBox::No}};
        case host::Buttons::YesNoCancel:
            return {{host::kIdYes, QMessageBox::Yes},
                    {host::kIdNo, QMessageBox::No},
                    {host::kIdCancel, QMessageBox::Cancel}};
        case host::Buttons::RetryCancel:
            return {{host::kIdRetry, QMessageBox::Retry}, {host::kIdCancel, QMessageBox::Cancel}};
        case host::Buttons::AbortRetryIgnore:
            return {{host::kIdAbort, QMessageBox::Abort},
                    {host::kIdRetry, QMessageBox::Retry},
                    {host::kIdIgnore, QMessageBox::Ignore}};
    }
    // Reached only by a value outside the enumeration; a box with OK can at least be closed.
    return {{host::kIdOk, QMessageBox::Ok}};
}

QMessageBox::Icon IconOf(host::Icon icon)
{
    switch (icon) {
        case host::Icon::Stop:
            return QMessageBox::Critical;
        case host::Icon::Exclamation:
            return QMessageBox::Warning;
        case host::Icon::Question:
            return QMessageBox::Question;
        case host::Icon::Information:
            return QMessageBox::Information;
        case host::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int QtPrompter::MessageBox(const host::MessageBoxRequest& request)
{
    // Starts without buttons, since the loop below adds each one itself and needs its pointer for
    // the default and Esc roles.
    QMessageBox box(IconOf(request.icon), QString::fromStdString(request.caption), QString::fromStdString(request.text),
                    QMessageBox::NoButton, m_parent);
    const auto buttons = ButtonsOf(request.buttons);
    const int defaultId = host::DefaultButtonOf(request);
    for (const auto& [id, standard] : buttons) {
        QPushButton* button = box.addButton(standard);
        if (id == defaultId) box.setDefaultButton(button);
        // Esc answers Cancel where the box has one, and OK in a box of OK alone.
        if (id == host::kIdCancel || (buttons.size() == 1 && id == host::kIdOk)) box.setEscapeButton(button);
    }
    // The arrow replaces any override cursor for as long as the box is up; the restore below must
    // match it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    const QAbstractButton* clicked = box.clickedButton();
    // The pointers are compared because the caller expects host ids, not QMessageBox's own button
    // values.
    for (const auto& [id, standard] : buttons)
        if (clicked != nullptr && clicked == box.button(standard)) return id;
    // Used when the box closed without a matching button: a box with a single button reports that
    // button, and the others report kIdCancel, including those that do not offer Cancel.
    return buttons.size() == 1 ? buttons.front().first : host::kIdCancel;
}

}  // namespace kelmar
