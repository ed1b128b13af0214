/*
 * Builds the welcome dialog and the About box in code, and runs the first of them at start-up.
 * RunWelcome asks ShouldShowWelcome, waits until the dialog is closed and only then reads its
 * check box, which it stores in the INI file. The Getting Started button reaches the help through
 * the application services rather than the help window. Object names such as "dialog182" and
 * "ctl1200" carry the dialog and control numbers.
 */
#include "shell/infodialogs.h"

#include "host/ini.h"
#include "strings/commandids.h"
#include "resources/pictures.h"
#include "strings/stringtable.h"
#include "appcore/appservices.h"
#include "shell/startup.h"
#include "bridge/widgets/dialogunits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmar {
namespace {

QLabel* IconLabel(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(QPixmap(QString::fromLatin1(kProgramIconPath)));
    // Keeps the icon level with the first line when the text beside it is taller.
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

}  // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog182"));
    setWindowTitle(QStringLiteral("Kelmar"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(IconLabel(this));
    auto* text = new QLabel(tr("Welcome to Kelmar.\n\n"
                               "Open an archive with File Open, create one with File New, or open an "
                               "Ostrel Manager window from the Window menu and drag files between "
                               "windows."),
                            this);
    // As wide as the template's text (170 dialog units) and as high as the wrapped lines need, in
    // the dialog's own font, so that no line is cut at any font size.
    text->setWordWrap(true);
    const int textWidth = DialogUnitsToPixels(BaseUnitsOf(font()), 170, 0).width();
    text->setFixedWidth(textWidth);
    // Measured with word wrap already on; before that, the height would count only the text's own
    // line breaks.
    text->setMinimumHeight(text->heightForWidth(textWidth));
    top->addWidget(text, 1);
    layout->addLayout(top);
    m_dontShow = new QCheckBox(tr("&Don't show this dialog at startup"), this);
    m_dontShow->setObjectName(QStringLiteral("ctl1200"));
    layout->addWidget(m_dontShow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), this);
    // Enter closes the dialog without opening the help.
    ok->setDefault(true);
    auto* gettingStarted = new QPushButton(tr("&Getting Started"), this);
    gettingStarted->setObjectName(QStringLiteral("ctl%1").arg(ID_GETTING_STARTED));
    buttons->addWidget(ok);
    buttons->addWidget(gettingStarted);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(gettingStarted, &QPushButton::clicked, this, [this] {
        // The topic number is the command's, moved into the range of command topics (65536 +
        // command). Without application services no topic opens, but the dialog still closes.
        if (AppServices* app = GetAppServices()) app->ShowHelpTopic(kHelpContextCommand + ID_GETTING_STARTED);
        accept();
    });
    // The dialog keeps to the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the check box itself, a child of the dialog, so it must be called while the dialog object
// still exists; after exec() has returned is early enough.
bool WelcomeDialog::DontShowAgain() const
{
    return m_dontShow->isChecked();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog102"));
    setWindowTitle(QStringLiteral("About Kelmar"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(IconLabel(this));
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(tr("Kelmar ZIP archive manager"), this));
    auto* version = new QLabel(QString::fromStdString(ResourceString(IDS_VERSION)), this);
    version->setObjectName(QStringLiteral("ctl1099"));
    column->addWidget(version);
    auto* rule = new QLabel(QString(40, QLatin1Char('-')), this);
    rule->setObjectName(QStringLiteral("ctl1201"));
    column->addWidget(rule);
    column->addWidget(new QLabel(tr("With the Ostrel Manager file manager and the VantZip engine."), this));
    column->addWidget(new QLabel(tr("Written by the Kelmar developers."), this));
    // The text column takes the spare width; the icon and the OK button keep their own.
    layout->addLayout(column, 1);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignTop);
}

void RunWelcome(QWidget* mainWindow, const std::string& iniPath)
{
    if (!ShouldShowWelcome(iniPath)) return;
    // Qt centres a dialog on its parent window, frame included, and keeps it on the screen.
    WelcomeDialog dialog(mainWindow);
    dialog.exec();
    // The result of exec() is not looked at, so a ticked box counts even when the dialog was left
    // with Escape. An unticked one writes nothing and leaves the setting as it was.
    if (dialog.DontShowAgain()) host::IniWriteString(iniPath, "General", "ShowWelcome", "FALSE");
}

}  // namespace kelmar
