/*
 * Shows the installed help in a single window and lets F1 reach it from menus. ShowHelp finds the
 * help directory, parses its topics file, reuses or creates the window, and shows the target for
 * the given context. The window is held in a static QPointer that turns null when closing deletes
 * it, so the next request makes a new one. While a modal dialog runs, the window is made its
 * child, because it would otherwise be blocked.
 */
#include "shell/help.h"

#include "appcore/appservices.h"
#include "host/prompter.h"
#include "strings/commandids.h"
#include "shell/helptopics.h"
#include "shell/helpwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace kelmar {
namespace {

QPointer<HelpWindow>& TheHelpWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened reads as empty text, so the topics are then parsed from an
    // empty string.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// A modal dialog blocks every window but its own: the help window becomes its child window while
// it runs, and a free window again when it ends.
void KeepUsableBeside(HelpWindow* window, QWidget* modal)
{
    if (modal == nullptr || modal == window || window->parentWidget() == modal) return;
    // setParent hides a window and may move it, so place and visibility are noted first; ShowHelp
    // shows it again afterwards.
    const QRect geometry = window->geometry();
    const bool shown = window->isVisible();
    window->setParent(modal, Qt::Window);
    if (shown) window->setGeometry(geometry);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        QObject::connect(dialog, &QDialog::finished, window, [window, dialog] {
            // The window may since have moved to another dialog, or be free again; this dialog's
            // end then does not concern it.
            if (window->parentWidget() != dialog) return;
            // Without this, a dialog object that is run again would collect one more handler each
            // time help is opened beside it.
            QObject::disconnect(dialog, nullptr, window, nullptr);
            const QRect place = window->geometry();
            const bool visible = window->isVisible();
            // Has to happen before the dialog is destroyed, since a parent widget deletes its
            // children.
            window->setParent(nullptr, Qt::Window);
            window->setGeometry(place);
            window->setVisible(visible);
        });
    }
}

// Catches F1 in a menu while an entry is highlighted.
class MenuHelpKey : public QObject {
public:
    // As a child of the menu, the filter is deleted along with it.
    explicit MenuHelpKey(QMenu* menu) : QObject(menu), m_menu(menu) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_menu || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        QAction* action = m_menu->activeAction();
        bool isCommand = false;
        const int command = action != nullptr ? action->data().toInt(&isCommand) : 0;
        AppServices* app = GetAppServices();
        // Entries whose data is no positive number carry no command; returning false leaves the
        // key to the menu.
        if (!isCommand || command <= 0 || app == nullptr) return false;
        // An open popup grabs mouse and keyboard, so the whole chain of menus is closed before
        // help appears. The active popup is asked for again each time, as closing one uncovers the
        // one beneath it.
        for (QWidget* open = QApplication::activePopupWidget(); open != nullptr;
             open = QApplication::activePopupWidget())
            open->close();
        app->ShowHelpTopic(kHelpContextCommand + static_cast<unsigned>(command));
        return true;
    }

private:
    QMenu* m_menu;
};

}  // namespace

void GiveMenuHelpKey(QMenu* menu)
{
    menu->installEventFilter(new MenuHelpKey(menu));
}

const char* const kNoHelpMessage = "Help for Kelmar is not installed.";

std::string FindHelpDirectory(const std::string& programDir)
{
    for (const std::string& candidate : HelpDirectoryCandidates(programDir)) {
        // The first candidate that holds the topics file wins. Its canonical path is returned, so
        // ShowHelp can compare directories without being misled by links or "..".
        if (QFileInfo(QString::fromStdString(candidate + "/" + kHelpTopicsFile)).isFile())
            return QFileInfo(QString::fromStdString(candidate)).canonicalFilePath().toStdString();
    }
    return {};
}

bool ShowHelp(const std::string& programDir, std::uint32_t context)
{
    const std::string directory = FindHelpDirectory(programDir);
    if (directory.empty()) {
        host::InformationBox(kNoHelpMessage);
        return false;
    }
    const HelpTopics topics = HelpTopics::Parse(ReadFile(directory + "/" + kHelpTopicsFile));
    QPointer<HelpWindow>& window = TheHelpWindow();
    // Help from another directory needs a new window. Deleting the old one also clears the
    // QPointer behind this reference, so the next test creates the replacement.
    if (window && window->Directory() != QString::fromStdString(directory)) delete window;
    if (!window) {
        window = new HelpWindow(QString::fromStdString(directory));
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Comes before show(), because changing the parent hides the window.
    KeepUsableBeside(window, QApplication::activeModalWidget());
    window->ShowTarget(topics.Resolve(context));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// Returns null when no help window exists.
HelpWindow* OpenHelpWindow()
{
    return TheHelpWindow();
}

}  // namespace kelmar
