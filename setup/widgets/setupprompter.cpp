/*
 * Turns a host message box request into a modal QMessageBox and translates the clicked button back
 * into the host's id. The button set is reduced to two flags, which decide both the buttons added
 * and the id returned.
 */
#include "setup/widgets/setupprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace setup {

namespace {

QMessageBox::Icon BoxIcon(host::Icon icon)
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

int SetupPrompter::MessageBox(const host::MessageBoxRequest& request)
{
    // Any set other than these two gets a single OK button.
    const bool yesNo = request.buttons == host::Buttons::YesNo;
    const bool withCancel = request.buttons == host::Buttons::OkCancel;
    QMessageBox box(BoxIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, QApplication::activeWindow());
    QAbstractButton* first = box.addButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    QAbstractButton* second = nullptr;
    if (yesNo)
        second = box.addButton(QMessageBox::No);
    else if (withCancel)
        second = box.addButton(QMessageBox::Cancel);
    // Escape or closing the box counts as the second button, or as OK when there is no other. In
    // an OK and Cancel box, Escape thus returns kIdCancel.
    box.setEscapeButton(second ? second : first);
    box.exec();
    if (box.clickedButton() == first) return yesNo ? host::kIdYes : host::kIdOk;
    return yesNo ? host::kIdNo : withCancel ? host::kIdCancel : host::kIdOk;
}

}  // namespace setup
