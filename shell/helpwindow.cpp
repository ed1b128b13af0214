/*
 * Shows the help pages in a text browser and searches them by reading the HTML files of the help
 * folder anew each time. Contents and a chosen result both go through ShowTarget, which makes a
 * file URL for the browser; the browser keeps the history itself and reports each change of page,
 * from which the window title follows. A search leaves its words in m_words, and OpenResult later
 * uses the first of them to jump to a match.
 */
#include "shell/helpwindow.h"

#include "strings/stringtable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace kelmar {
namespace {

constexpr int kPageRole = Qt::UserRole;

// A page that cannot be opened reads as empty, so no word is found in it and the search passes
// over it.
QString ReadPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString TitleOf(const QString& html, const QString& fallback)
{
    // The title may run over several lines and ends at the first closing tag, not the last.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : fallback;
}

// Lets Qt read the HTML, so that a search sees neither tag names nor attributes, only the text a
// reader would see.
QString PlainTextOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

HelpWindow::HelpWindow(const QString& helpDirectory, QWidget* parent)
    : QMainWindow(parent),
      m_directory(helpDirectory),
      m_browser(new QTextBrowser(this)),
      m_searchField(new QLineEdit(this)),
      m_results(new QListWidget(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Kelmar Help"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setSearchPaths({m_directory});
    // Links whose scheme is neither file nor qrc go to the desktop's own program for them; links
    // between the help pages stay in this window.
    m_browser->setOpenExternalLinks(true);
    m_searchField->setObjectName(QStringLiteral("helpSearch"));
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_results->setObjectName(QStringLiteral("helpResults"));
    m_results->hide();

    QToolBar* bar = addToolBar(QStringLiteral("Help"));
    bar->setMovable(false);
    QAction* contents = bar->addAction(QStringLiteral("&Contents"), this, &HelpWindow::ShowContents);
    contents->setObjectName(QStringLiteral("helpContents"));
    QAction* back = bar->addAction(QStringLiteral("&Back"), m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    // Nothing has been visited yet; from here on the browser's two availability signals switch
    // Back and Forward.
    back->setEnabled(false);
    QAction* forward = bar->addAction(QStringLiteral("&Forward"), m_browser, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    bar->addSeparator();
    auto* searchLabel = new QLabel(QStringLiteral("&Search: "), this);
    searchLabel->setBuddy(m_searchField);
    bar->addWidget(searchLabel);
    bar->addWidget(m_searchField);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { Search(m_searchField->text()); });
    connect(m_results, &QListWidget::itemActivated, this, &HelpWindow::OpenResult);
    connect(m_results, &QListWidget::itemClicked, this, &HelpWindow::OpenResult);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Kelmar Help") : QStringLiteral("Kelmar Help - ") + title);
    });

    auto* split = new QSplitter(this);
    split->addWidget(m_results);
    split->addWidget(m_browser);
    // Index 1 is the browser, the second widget added: it takes the extra width when the window
    // grows.
    split->setStretchFactor(1, 3);
    setCentralWidget(split);
    resize(760, 620);
}

void HelpWindow::ShowTarget(const HelpTarget& target)
{
    QUrl url = QUrl::fromLocalFile(QDir(m_directory).filePath(QString::fromStdString(target.page)));
    // The anchor is set apart because fromLocalFile takes its argument as a file name: a "#"
    // joined to the page would become part of that name.
    if (!target.anchor.empty()) url.setFragment(QString::fromStdString(target.anchor));
    m_browser->setSource(url);
}

void HelpWindow::ShowContents()
{
    ShowTarget({kHelpContentsPage, {}});
}

int HelpWindow::Search(const QString& text)
{
    m_results->clear();
    // Two words with several blanks between them still give two entries; a text of blanks only
    // gives none, which hides the list.
    m_words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QStringList& words = m_words;
    if (words.isEmpty()) {
        m_results->hide();
        return 0;
    }
    const QDir directory(m_directory);
    for (const QString& name : directory.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        const QString html = ReadPage(directory.filePath(name));
        const QString plain = PlainTextOf(html);
        // The words are what the user typed into Search: they match the page's text in any case.
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const QString& word) { return plain.contains(word, Qt::CaseInsensitive); });
        // A word also counts inside a longer one: "zip" finds a page that only says "unzipped".
        if (!all) continue;
        auto* item = new QListWidgetItem(TitleOf(html, name), m_results);
        // The list shows the title, so the file name is kept with the item for OpenResult.
        item->setData(kPageRole, name);
    }
    // Counted before the "nothing found" line is added, which would otherwise pass for a page.
    const int found = m_results->count();
    if (found == 0)
        new QListWidgetItem(QString::fromLatin1(ResourceString(IDS_HELP_SEARCH_NOTHING)).arg(text), m_results);
    m_results->show();
    return found;
}

void HelpWindow::OpenResult(QListWidgetItem* item)
{
    const QString page = item->data(kPageRole).toString();
    // The "nothing found" line carries no file name, so choosing it does nothing.
    if (page.isEmpty()) return;
    ShowTarget({page.toStdString(), {}});
    // Takes the words of the search that filled the list, since the field may hold other text by
    // now.
    if (!m_words.isEmpty()) m_browser->find(m_words.first());
}

}  // namespace kelmar
