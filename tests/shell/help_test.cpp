// The help: every command and dialog has its page, the topic map and the links of the pages lead
// somewhere, the help window, and F1 in a dialog.
#include "appcore/testing/recordingappservices.h"
#include "archive/widgets/simpledialogs.h"
#include "host/testing/tempdrives.h"
#include "shell/help.h"
#include "shell/helptopics.h"
#include "shell/helpwindow.h"
#include "shell/preferences/preferencesdialog.h"
#include "strings/commandids.h"
#include "strings/dialogids.h"
#include "strings/menutable.h"
#include "tests/shell/waitfor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <regex>
#include <set>

namespace kelmar {
namespace {

// Checks the help pages and the map from context numbers to pages, first as plain files and then
// through the live help window. The folder tests find the help directory from kProgramDir, parse
// its topic map and look up page and anchor on disk; a failed lookup comes back as text, so
// comparing with an empty string also names the fault. The window tests open the help through
// ShowHelp, directly or by F1 passing through HelpServices, and read the outcome from the window
// that OpenHelpWindow returns. That window outlives a test body, so the fixture deletes it
// afterwards.
const std::string kProgramDir = KELMAR_PROGRAM_DIR;

// A file that cannot be opened and an empty one both give an empty string, so Problem reports
// either as a missing page.
std::string ReadText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class HelpFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ASSERT below ends SetUp on an empty directory, and googletest then skips the test
        // body, so no test runs on an unparsed map.
        m_dir = FindHelpDirectory(kProgramDir);
        ASSERT_FALSE(m_dir.empty()) << "no help beside " << kProgramDir;
        m_topics = HelpTopics::Parse(ReadText(m_dir + "/" + kHelpTopicsFile));
    }

    // Empty when the page exists and holds the anchor; otherwise what is wrong.
    std::string Problem(const HelpTarget& target) const
    {
        const std::string html = ReadText(m_dir + "/" + target.page);
        if (html.empty()) return "no page " + target.page;
        const auto anchors = AnchorsOfPage(html);
        // A target without an anchor means the whole page, so the anchor list matters only when
        // one is named.
        if (!target.anchor.empty() && std::find(anchors.begin(), anchors.end(), target.anchor) == anchors.end())
            return target.page + " has no anchor " + target.anchor;
        return {};
    }

    std::string ProblemOfContext(std::uint32_t context) const
    {
        // Find and not Resolve: Resolve falls back to the contents page for an unknown number and
        // would hide a missing entry.
        const auto target = m_topics.Find(context);
        return target ? Problem(*target) : "no topic";
    }

    std::vector<std::string> Pages() const
    {
        std::vector<std::string> pages;
        for (const QString& name : QDir(QString::fromStdString(m_dir)).entryList({QStringLiteral("*.html")}))
            pages.push_back(name.toStdString());
        return pages;
    }

    // The local links of a page as targets.
    static std::vector<HelpTarget> LinksOf(const std::string& html)
    {
        // The first group stops at a quote, a hash or a colon, and a colon can follow neither
        // group, so a link with a scheme such as http: does not match. "extract.html#overwrite"
        // gives page and anchor; "#overwrite" gives an empty page. The regex is static because
        // building one is slow.
        static const std::regex link(R"re(href="([^"#:]*)(?:#([^"]*))?")re");
        std::vector<HelpTarget> links;
        // When a link has no hash the second group is unmatched and converts to an empty anchor.
        for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
            links.push_back({(*it)[1], (*it)[2]});
        return links;
    }

    std::string m_dir;
    HelpTopics m_topics;
};

TEST_F(HelpFolderTest, EveryCommandOfTheMenusKeysAndToolbarHasItsPage)
{
    // A set, so a command found in a menu and again on the toolbar is checked once.
    std::set<int> commands;
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) commands.insert(item.id);
    }
    for (const MenuItem& item : ExtraAccelerators()) commands.insert(item.id);
    // The two iterators come from separate calls, so both calls must refer to the same container.
    commands.insert(ToolbarLayout().begin(), ToolbarLayout().end());
    // The loop takes the whole range with both ends, so these ids must stay consecutive.
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) commands.insert(id);
    commands.insert({ID_FONT, ID_MOVE});
    // Zero is no command number and needs no page.
    commands.erase(0);
    // Without a floor, an empty menu table would leave the loop little to check and the test would
    // still pass.
    ASSERT_GT(commands.size(), 45u) << "the walk found the menus";
    for (int id : commands)
        EXPECT_EQ(ProblemOfContext(kHelpContextCommand + static_cast<unsigned>(id)), "") << "command " << id;
}

TEST_F(HelpFolderTest, EveryDialogHasItsPage)
{
    for (int dialog : kDialogNumbers)
        EXPECT_EQ(ProblemOfContext(kHelpContextDialog + static_cast<unsigned>(dialog)), "") << "dialog " << dialog;
    // The loop accepts any existing page; these exact targets catch a map that leads to a wrong
    // one.
    EXPECT_EQ(m_topics.Resolve(kHelpContextDialog + IDD_PREFERENCES_GENERAL),
              (HelpTarget{"preferences.html", "general"}));
    EXPECT_EQ(m_topics.Resolve(kHelpContextCommand + ID_GETTING_STARTED), (HelpTarget{"getting-started.html", ""}));
}

TEST_F(HelpFolderTest, EveryTopicAndEveryLinkLeadsSomewhereAndEveryPageIsReachedFromTheContents)
{
    for (const auto& [context, target] : m_topics.All()) EXPECT_EQ(Problem(target), "") << "topic " << context;
    // A breadth-first walk. A page enters reached at the moment it is queued, so it is read once
    // and pages that link to each other cannot keep the loop going.
    std::set<std::string> reached = {kHelpContentsPage};
    std::deque<std::string> queue = {kHelpContentsPage};
    while (!queue.empty()) {
        const std::string page = queue.front();
        queue.pop_front();
        const std::string html = ReadText(m_dir + "/" + page);
        EXPECT_NE(html.find("<title>"), std::string::npos) << page;
        for (HelpTarget link : LinksOf(html)) {
            // A link like "#overwrite" has no page part and points into the page being read.
            if (link.page.empty()) link.page = page;
            // A broken link to an .html page is still queued below, so it fails a second time at
            // the title check, where its text is empty.
            EXPECT_EQ(Problem(link), "") << "link in " << page;
            // Targets of other kinds must exist but are not searched for links.
            if (link.page.ends_with(".html") && reached.insert(link.page).second) queue.push_back(link.page);
        }
    }
    for (const std::string& page : Pages())
        EXPECT_TRUE(reached.count(page)) << page << " is not reached from the contents";
}

TEST(HelpTopics, TheMapIsReadLineByLine)
{
    // Only the second and fourth lines give entries. Extra blanks and a trailing comment are
    // dropped; a number with letters in it, a negative number, a number without a page and an
    // anchor without a page are skipped without spoiling the lines after them.
    const HelpTopics topics = HelpTopics::Parse(
        "# comment\n"
        "98329 getting-started.html\n"
        "\n"
        "131189   preferences.html#archive-files  # the first page\n"
        "12x34 broken.html\n"
        "-5 negative.html\n"
        "77777\n"
        "88888 #only-an-anchor\n");
    EXPECT_EQ(topics.All().size(), 2u);
    EXPECT_EQ(topics.Find(98329), (HelpTarget{"getting-started.html", ""}));
    EXPECT_EQ(topics.Find(131189), (HelpTarget{"preferences.html", "archive-files"}));
    EXPECT_FALSE(topics.Find(88888));
    EXPECT_EQ(topics.Resolve(4242), (HelpTarget{kHelpContentsPage, ""}));
    // Both id and name count as anchors, in either letter case and with blanks around the equals
    // sign, listed in page order.
    EXPECT_EQ(AnchorsOfPage(R"(<h2 id="a">x</h2><A NAME="b"></A><td  id = "c">)"),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(
        HelpDirectoryCandidates("/opt/kelmar/bin"),
        (std::vector<std::string>{"/opt/kelmar/bin/help", "/opt/kelmar/bin/../share/kelmar/help", "/opt/kelmar/bin"}));
}

// Application services whose help topics open the help of the build tree.
class HelpServices : public testing::RecordingAppServices {
public:
    void ShowHelpTopic(std::uint32_t context) override
    {
        // The base class keeps the number in helpTopics, which the tests compare; the real window
        // is opened after that.
        testing::RecordingAppServices::ShowHelpTopic(context);
        ShowHelp(kProgramDir, context);
    }
};

class HelpWindowTest : public host::testing::TempDrivesTest {
protected:
    void TearDown() override
    {
        // Without this the next test would start with the old window and its history. Deleting a
        // null pointer does nothing, so a test that opened no help is fine.
        delete OpenHelpWindow();
        TempDrivesTest::TearDown();
    }

    // Gives the file name with its fragment, as in "extract.html#overwrite", or an empty string
    // when no help window is open.
    static QString Shown()
    {
        HelpWindow* window = OpenHelpWindow();
        if (window == nullptr) return {};
        const QUrl source = window->Browser()->source();
        return source.fileName() + (source.hasFragment() ? QStringLiteral("#") + source.fragment() : QString());
    }

    // Needs an open help window, since the window pointer is used unchecked.
    static QAction* Action(const char* name)
    {
        return OpenHelpWindow()->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(HelpWindowTest, F1InPreferencesOpensThePageOfTheCurrentTabBesideTheModalDialog)
{
    HelpServices services;
    // Declared after services, so it is destroyed first and never holds the address of a dead
    // object.
    ScopedAppServices scoped(&services);
    SETTINGS settings;
    settings.IniPath = Drives().IniFile();
    PreferencesDialog dialog(settings, Drives().IniFile());
    // An application-modal dialog blocks input to windows that are not its children, which is the
    // case the help has to cope with.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(services.helpTopics.size(), 1u);
    const std::uint32_t context = services.helpTopics.front();
    // The test does not choose a tab, so it accepts the whole range of page numbers from the first
    // to the last.
    EXPECT_GE(context, kHelpContextDialog + IDD_PREFERENCES_ARCHIVE_FILES);
    EXPECT_LE(context, kHelpContextDialog + IDD_PREFERENCES_GENERAL);
    ASSERT_NE(OpenHelpWindow(), nullptr);
    EXPECT_TRUE(OpenHelpWindow()->isVisible());
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("preferences.html#"))) << Shown().toStdString();
    EXPECT_FALSE(OpenHelpWindow()->Browser()->toPlainText().isEmpty());
    EXPECT_EQ(OpenHelpWindow()->parentWidget(), &dialog) << "a free window would be blocked by the dialog";

    dialog.done(QDialog::Rejected);
    ASSERT_NE(OpenHelpWindow(), nullptr) << "the help outlives the dialog";
    EXPECT_EQ(OpenHelpWindow()->parentWidget(), nullptr);
    // Qt hides a widget when its parent changes, so staying visible means it was shown again after
    // leaving the dialog.
    EXPECT_TRUE(OpenHelpWindow()->isVisible());
}

TEST_F(HelpWindowTest, F1InASmallDialogOpensItsPage)
{
    HelpServices services;
    ScopedAppServices scoped(&services);
    CommentDialog comment("a comment");
    comment.show();
    ASSERT_TRUE(testing::WaitFor([&] { return comment.isActiveWindow(); }));
    // The key goes to the editor and not to the dialog, so F1 has to work from inside a text
    // field.
    QTest::keyClick(comment.Editor(), Qt::Key_F1);
    EXPECT_EQ(services.helpTopics, std::vector<std::uint32_t>{kHelpContextDialog + IDD_COMMENT});
    EXPECT_EQ(Shown(), QStringLiteral("comment.html"));
}

TEST_F(HelpWindowTest, F1OnAHighlightedMenuEntryOpensTheTopicOfItsCommand)
{
    HelpServices services;
    ScopedAppServices scoped(&services);
    QMenu menu;
    GiveMenuHelpKey(&menu);
    QAction* verify = menu.addAction(QStringLiteral("&Verify..."));
    verify->setData(ID_VERIFY);
    QAction* plain = menu.addAction(QStringLiteral("no command"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(testing::WaitFor([&] { return menu.isVisible(); }));
    // The entry without a command number comes first, because F1 on the other one closes the menu.
    menu.setActiveAction(plain);
    QTest::keyClick(&menu, Qt::Key_F1);
    EXPECT_TRUE(services.helpTopics.empty());
    menu.setActiveAction(verify);
    QTest::keyClick(&menu, Qt::Key_F1);
    EXPECT_EQ(services.helpTopics, std::vector<std::uint32_t>{kHelpContextCommand + ID_VERIFY});
    // An open popup grabs mouse and keyboard, so it must close before the help window can be used.
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Shown(), QStringLiteral("archive-window.html#verify"));
}

TEST_F(HelpWindowTest, ContentsBackForwardAndSearch)
{
    ASSERT_TRUE(ShowHelp(kProgramDir, kHelpContextCommand + ID_GETTING_STARTED));
    EXPECT_EQ(Shown(), QStringLiteral("getting-started.html"));
    EXPECT_EQ(OpenHelpWindow()->windowTitle(), QStringLiteral("Kelmar Help - Getting Started"));
    ASSERT_TRUE(ShowHelp(kProgramDir, kHelpContextDialog + IDD_CONFIRM_OVERWRITE));
    EXPECT_EQ(Shown(), QStringLiteral("extract.html#overwrite"));
    // The history is now getting-started, extract#overwrite, index. Two steps back reach the first
    // page, where Back must be disabled: opening the window may not leave an entry of its own.
    Action("helpContents")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
    ASSERT_TRUE(Action("helpBack")->isEnabled());
    Action("helpBack")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("extract.html#overwrite"));
    Action("helpBack")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("getting-started.html"));
    EXPECT_FALSE(Action("helpBack")->isEnabled());
    Action("helpForward")->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("extract.html#overwrite"));

    auto* results = OpenHelpWindow()->findChild<QListWidget*>(QStringLiteral("helpResults"));
    ASSERT_NE(results, nullptr);
    // Letter case and surplus blanks must not matter. The bound is a minimum, so further pages may
    // come to match.
    EXPECT_GE(OpenHelpWindow()->Search(QStringLiteral("  SPANNED  disk ")), 1);
    const auto found = results->findItems(QStringLiteral("Multi-Volume Archives"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Emitting the signal stands in for the user's activation of the entry.
    emit results->itemActivated(found.first());
    EXPECT_EQ(Shown(), QStringLiteral("multi-volume.html"));
    EXPECT_TRUE(OpenHelpWindow()->Browser()->textCursor().hasSelection()) << "the first match is selected";

    // "spanned" was found above, so zero hits here means that one matching word is not enough.
    EXPECT_EQ(OpenHelpWindow()->Search(QStringLiteral("spanned xyzzy")), 0);
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), QStringLiteral("No page of the help holds \"spanned xyzzy\"."));
    // The notice sits in the list like a result, but activating it must leave the page unchanged.
    emit results->itemActivated(results->item(0));
    EXPECT_EQ(Shown(), QStringLiteral("multi-volume.html"));
}

TEST_F(HelpWindowTest, AnUnknownTopicShowsTheContents)
{
    ASSERT_TRUE(ShowHelp(kProgramDir, 4242));
    EXPECT_EQ(Shown(), QStringLiteral("index.html"));
}

}  // namespace
}  // namespace kelmar
