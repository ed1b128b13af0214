/*
 * Edits the general preferences, with the temporary directory as the gate for saving them.
 * TypedTempPath gives the entered path in the form that is checked and stored; SwitchFrom checks
 * it with questions allowed, and Store checks it again quietly before writing. The Tooltips box
 * also decides whether the delay controls are enabled, both on a click and after Load.
 */
#include "shell/preferences/generalpage.h"

#include "shell/preferences/preferencerules.h"
#include "shell/preferences/valuescroller.h"

#include "host/pathforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelmar {
namespace {

// The object name ids of the label, value, scroll bar, Max and Min, which are enabled and disabled
// together. A control added to the delay row needs its id here too.
constexpr int kDelayControls[] = {1093, 1094, 1095, 1096, 1097};
constexpr int kShowHostPathsBox = 2182;

// The choices of the name case control, in the order of host::LetterCase.
constexpr const char* kNameCaseChoices[] = {"As Stored", "Lowercase", "Uppercase"};

}  // namespace

GeneralPage::GeneralPage(QWidget* parent) : PreferencePage(123, parent)
{
    auto* options = new QVBoxLayout;
    AddCheck(options, 1048, "&On Startup Re-Open Last Archives");
    AddCheck(options, 1043, "Show Tool&bar");
    AddCheck(options, 1045, "Show &Main Window Status Bar");
    AddCheck(options, 1046, "Show &Inside Window Status Bars");
    AddNameCaseChoice(options);
    QCheckBox* tips = AddCheck(options, 1035, "Show &Tooltips");
    AddCheck(options, kShowHostPathsBox, "Show &Linux paths");
    Body()->addWidget(AddGroup("Options", options));

    auto* delay = new QGridLayout;
    auto* label = new QLabel(tr("Tool Tip Delay:"), this);
    label->setObjectName(ControlName(1095));
    auto* value = new QLabel(this);
    value->setObjectName(ControlName(1093));
    auto* bar = new QScrollBar(Qt::Vertical, this);
    bar->setObjectName(ControlName(1094));
    bar->setFixedHeight(40);
    auto* maxLabel = new QLabel(tr("Max"), this);
    maxLabel->setObjectName(ControlName(1096));
    auto* minLabel = new QLabel(tr("Min"), this);
    minLabel->setObjectName(ControlName(1097));
    delay->addWidget(label, 0, 0, 2, 1);
    delay->addWidget(value, 0, 1, 2, 1);
    delay->addWidget(bar, 0, 2, 2, 1);
    // A vertical QScrollBar has its minimum at the top by default, so Min stands in the upper row
    // and Max in the lower one, beside a bar that spans both.
    delay->addWidget(minLabel, 0, 3);
    delay->addWidget(maxLabel, 1, 3);
    m_delay = new ValueScroller(bar, value, kToolTipDelayScroll, this);
    Body()->addLayout(delay);

    auto* pathLabel = new QLabel(tr("Temporary File &Path:"), this);
    m_tempPath = new QLineEdit(this);
    m_tempPath->setObjectName(ControlName(1098));
    m_tempPath->setMaxLength(kMaxTempPath);
    pathLabel->setBuddy(m_tempPath);
    Body()->addWidget(pathLabel);
    Body()->addWidget(m_tempPath);
    Body()->addStretch(1);

    // clicked is sent for the user's clicks but not for setChecked(), which is why Load has to
    // call EnableDelayControls itself.
    connect(tips, &QCheckBox::clicked, this, &GeneralPage::EnableDelayControls);
}

void GeneralPage::AddNameCaseChoice(QBoxLayout* options)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Show &Names:"), this);
    auto* choice = new QComboBox(this);
    choice->setObjectName(ControlName(1047));
    // The entry's index is cast to and from host::LetterCase, so Lowercase must stay at index 1
    // unless the enum changes with it.
    for (const char* text : kNameCaseChoices) choice->addItem(tr(text));
    label->setBuddy(choice);
    row->addWidget(label);
    row->addWidget(choice, 1);
    options->addLayout(row);
}

void GeneralPage::EnableDelayControls()
{
    const bool enable = Control<QCheckBox>(1035)->isChecked();
    for (int id : kDelayControls) {
        // An id without a matching control is skipped.
        if (QWidget* w = Control<QWidget>(id)) w->setEnabled(enable);
    }
}

void GeneralPage::Load(const SETTINGS& settings)
{
    const GeneralSettings& g = settings.General;
    Control<QCheckBox>(1048)->setChecked(g.OpenArchs);
    Control<QCheckBox>(1043)->setChecked(g.ToolBar);
    Control<QCheckBox>(1045)->setChecked(g.ParentStatusBar);
    Control<QCheckBox>(1046)->setChecked(g.ChildStatusBar);
    Control<QComboBox>(1047)->setCurrentIndex(static_cast<int>(g.NameCase));
    Control<QCheckBox>(1035)->setChecked(g.ToolTips);
    Control<QCheckBox>(kShowHostPathsBox)->setChecked(g.ShowHostPaths);
    m_delay->SetValue(g.ToolTipDelay);
    m_tempPath->setText(QString::fromStdString(g.TempFilePath));
    // Must come after the Tooltips box is set, since the enabled state is read from that box.
    EnableDelayControls();
}

void GeneralPage::Store(SETTINGS& settings)
{
    const std::string tempPath = TypedTempPath();
    // The check comes before the first assignment, so a path that fails leaves every general
    // setting as it was, not just the path.
    if (!CheckTemporaryDirectory(tempPath, TempCheck::Quiet)) return;
    GeneralSettings& g = settings.General;
    g.OpenArchs = Control<QCheckBox>(1048)->isChecked();
    g.ToolBar = Control<QCheckBox>(1043)->isChecked();
    g.ParentStatusBar = Control<QCheckBox>(1045)->isChecked();
    g.ChildStatusBar = Control<QCheckBox>(1046)->isChecked();
    g.NameCase = static_cast<host::LetterCase>(Control<QComboBox>(1047)->currentIndex());
    g.ToolTips = Control<QCheckBox>(1035)->isChecked();
    g.ShowHostPaths = Control<QCheckBox>(kShowHostPathsBox)->isChecked();
    g.ToolTipDelay = static_cast<int16_t>(m_delay->Value());
    // The mirror takes the value just stored, already narrowed to 16 bits, so both hold the same
    // delay.
    SetToolTipDelayMirror(g.ToolTipDelay);
    g.TempFilePath = tempPath;
}

// Returns 0 when the page may be left and 1 when it must stay. The asking form of the check is
// used here because the user is still on the page and can correct the path.
int GeneralPage::SwitchFrom()
{
    return CheckTemporaryDirectory(TypedTempPath(), TempCheck::Asking) ? 0 : 1;
}

// A host path ("/var/tmp", "~/tmp") is taken in its DOS form.
std::string GeneralPage::TypedTempPath() const
{
    const std::string typed = m_tempPath->text().toStdString();
    // When there is no DOS form for the text, it is passed on as typed and left for
    // CheckTemporaryDirectory to judge.
    return host::TypedPathToDos(typed).value_or(typed);
}

}  // namespace kelmar
