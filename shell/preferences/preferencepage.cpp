/*
 * Lays out a page as a body column with OK, Cancel and Help to its right, and supplies the helpers
 * with which derived pages add controls. AddRadio and AddCheck name their controls through
 * ControlName, and Control finds them again by that name. OK and Cancel act through the tab
 * dialog, so they do nothing until SetTabDialog has been called.
 */
#include "shell/preferences/preferencepage.h"

#include "strings/commandids.h"
#include "appcore/appservices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelmar {

QString ControlName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

PreferencePage::PreferencePage(int resource, QWidget* parent) : QWidget(parent), m_resource(resource)
{
    setObjectName(QStringLiteral("page%1").arg(resource));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(ControlName(1));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(ControlName(2));
    auto* help = new QPushButton(tr("&Help"), this);
    help->setObjectName(ControlName(ID_HELP));
    for (QPushButton* b : {ok, cancel, help}) {
        // With autoDefault off, a button that gets the focus does not become the dialog's default
        // button for Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { OnPageOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_dialog) m_dialog->PostCancel();
    });
    connect(help, &QPushButton::clicked, this, &PreferencePage::Help);
}

void PreferencePage::Help()
{
    if (AppServices* app = GetAppServices()) app->ShowHelpTopic(kHelpContextDialog + static_cast<unsigned>(m_resource));
}

void PreferencePage::OnPageOK()
{
    if (m_dialog && AcceptsOk()) m_dialog->PostOK();
}

QRadioButton* PreferencePage::AddRadio(QLayout* layout, QButtonGroup* group, int id, const char* text, int index)
{
    auto* radio = new QRadioButton(tr(text), this);
    radio->setObjectName(ControlName(id));
    // The index becomes the button's id in the group, which checkedId() returns and button() looks
    // up.
    group->addButton(radio, index);
    layout->addWidget(radio);
    return radio;
}

QCheckBox* PreferencePage::AddCheck(QLayout* layout, int id, const char* text)
{
    auto* check = new QCheckBox(tr(text), this);
    check->setObjectName(ControlName(id));
    layout->addWidget(check);
    return check;
}

QGroupBox* PreferencePage::AddGroup(const char* title, QLayout* inner)
{
    auto* group = new QGroupBox(tr(title), this);
    // setLayout makes the box the parent of the widgets in inner. Control still finds them because
    // findChild searches all descendants.
    group->setLayout(inner);
    return group;
}

void CheckGroupIndex(QButtonGroup* group, int index)
{
    if (index < 0 || group->button(index) == nullptr) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // the buttons are cleared.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
        return;
    }
    group->button(index)->setChecked(true);
}

}  // namespace kelmar
