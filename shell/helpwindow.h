#pragma once

// The help window: the pages of the help folder in a QTextBrowser, so that help needs no web
// browser. Its toolbar has Contents, Back, Forward and a search field; a search lists the pages
// that hold every word searched for, and choosing one opens it at the first match.

#include "shell/helptopics.h"

#include <QMainWindow>

class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;

namespace kelmar {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpDirectory, QWidget* parent = nullptr);

    void ShowTarget(const HelpTarget& target);
    void ShowContents();
    // Lists the pages holding every word of the text; the number of pages found.
    int Search(const QString& text);

    QString Directory() const { return m_directory; }
    QTextBrowser* Browser() const { return m_browser; }

private:
    void OpenResult(QListWidgetItem* item);

    QString m_directory;
    QTextBrowser* m_browser;
    QLineEdit* m_searchField;
    QListWidget* m_results;
    QStringList m_words;  // of the last search
};

}  // namespace kelmar
