// Desktop entries: the Exec key as an argument vector, and which application the desktop names
// as the default for a MIME type.

#include "host/atomicfile.h"
#include "host/desktopentry.h"
#include "host/xdgapps.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

using Words = std::vector<std::string>;

TEST(DesktopEntryExec, ExecKeyBecomesTheArgumentVector)
{
    // nullopt means that the entry yields no command. The file is appended when no field code
    // outside quotes takes it. In the /opt/a case the key holds two backslashes before the inner
    // quote: the string escape leaves one, and the quoting rule then turns backslash and quote
    // into a plain quote.
    const std::pair<const char*, std::optional<Words>> cases[] = {
        {"[Desktop Entry]\nExec=mousepad %F\n", Words{"mousepad", "/d/README"}},
        {"[Desktop Entry]\nExec=gedit --new-window %U\n", Words{"gedit", "--new-window", "/d/README"}},
        {"[Desktop Entry]\nExec=viewer\n", Words{"viewer", "/d/README"}},
        {"[Desktop Entry]\nExec=\"/opt/my editor/bin\" -i %i %f\n", Words{"/opt/my editor/bin", "-i", "/d/README"}},
        {"[Desktop Entry]\nExec=\"/opt/a\\\\\"b\" 100%% %f\n", Words{"/opt/a\"b", "100%", "/d/README"}},
        {"[Desktop Action New]\nExec=other %f\n[Desktop Entry]\nExec=main %f\n", Words{"main", "/d/README"}},
        // Field codes inside a word, %i with an icon, %c and %k, the string escape \s.
        {"[Desktop Entry]\nName=Ed\nIcon=ed\nExec=ed --file=%f %i --title %c --from %k\n",
         Words{"ed", "--file=/d/README", "--icon", "ed", "--title", "Ed", "--from", "/apps/e.desktop"}},
        {"[Desktop Entry]\nExec = my\\sviewer %f\n", Words{"my", "viewer", "/d/README"}},
        // A quoted percent sign is text, not a field code.
        {"[Desktop Entry]\nExec=show \"%f\"\n", Words{"show", "%f", "/d/README"}},
        {"[Desktop Entry]\nName=No command\n", std::nullopt},
        {"[Desktop Entry]\nExec=\n", std::nullopt},
        {"[Desktop Entry]\nExec=\"unclosed %f\n", std::nullopt},
        {"[Desktop Entry]\nExec=vim %f\nTerminal=true\n", std::nullopt},
        {"[Desktop Entry]\nExec=gone %f\nHidden=true\n", std::nullopt},
    };
    // The third argument is the path of the desktop file itself, which %k expands to.
    for (const auto& [entry, command] : cases)
        EXPECT_EQ(DesktopEntryCommand(entry, "/d/README", "/apps/e.desktop"), command) << entry;
}

// The name has to go in after the Exec line is split, so that blanks and quotes in it mean
// nothing. The name with %f and %U in it shows that inserted text is not expanded a second time.
TEST(DesktopEntryExec, AHostileFileNameIsExactlyOneArgument)
{
    for (const std::string file : {"/t/a b.txt", "/t/\"q\".txt", "/t/x;rm -rf ~.txt", "/t/$(touch p).txt", "/t/-rf.txt",
                                   "/t/%f %U.txt", "/t/back\\slash.txt"}) {
        const auto words = DesktopEntryCommand("[Desktop Entry]\nExec=viewer --open=%f %U\n", file);
        // ASSERT rather than EXPECT, since the next line dereferences the result.
        ASSERT_TRUE(words) << file;
        EXPECT_EQ(*words, (Words{"viewer", "--open=" + file, file})) << file;
    }
}

// Gives each test its own tree of XDG folders under a temporary root: config and data are the
// user's, etc and usr the system's. Tests fill them with Write and App and then query through
// dirs.
class XdgApps : public ::testing::Test {
protected:
    void SetUp() override
    {
        dirs.configHome = root.Root() + "/config";
        dirs.configDirs = {root.Root() + "/etc"};
        dirs.dataHome = root.Root() + "/data";
        dirs.dataDirs = {root.Root() + "/usr"};
    }
    void Write(const std::string& relative, const std::string& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(WriteFileAtomically(root.Root() + "/" + relative, text));
    }
    // The id serves as file name, Name and command alike. With empty mimeTypes the application
    // claims no type, so only a list can bring it in.
    void App(const std::string& dataDir, const std::string& id, const std::string& mimeTypes)
    {
        Write(dataDir + "/applications/" + id,
              "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + id + " %f\nMimeType=" + mimeTypes + "\n");
    }

    testing::TempDrives root{"C"};
    XdgDirectories dirs;
};

// Each write adds a source that outranks the earlier ones, which stay in place, and names another
// application than the last answer. A source that was ignored would therefore show, and the order
// of the writes matters.
TEST_F(XdgApps, DefaultFollowsThePrecedenceOfTheMimeappsLists)
{
    App("usr", "system-editor.desktop", "text/plain;");
    App("usr", "other-editor.desktop", "text/plain;");
    App("data", "mine.desktop", "");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "other-editor.desktop");  // declared, sorted by id

    Write("usr/applications/defaults.list", "[Default Applications]\ntext/plain=system-editor.desktop\n");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "system-editor.desktop");

    Write("etc/mimeapps.list", "[Default Applications]\ntext/plain=other-editor.desktop\n");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "other-editor.desktop");

    // The user's list wins; an entry that is not installed is passed over.
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;mine.desktop;\n");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "mine.desktop");

    // A desktop's own list comes before the general one of the same folder.
    dirs.desktops = {"xfce"};
    Write("config/xfce-mimeapps.list", "[Default Applications]\ntext/plain=system-editor.desktop\n");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "system-editor.desktop");

    EXPECT_EQ(DefaultApplication(dirs, "image/png"), "");
}

TEST_F(XdgApps, TakingApplicationsRespectAddedAndRemovedAssociations)
{
    App("usr", "a.desktop", "text/plain;");
    App("usr", "b.desktop", "text/plain;text/html;");
    // A folder below applications becomes part of the id, with a dash for the slash: sub/c.desktop
    // is known as sub-c.desktop.
    App("data", "sub/c.desktop", "");
    Write("config/mimeapps.list",
          "[Added Associations]\ntext/plain=sub-c.desktop;\n[Removed Associations]\ntext/plain=a.desktop;\n");
    EXPECT_EQ(DefaultApplication(dirs, "text/plain"), "sub-c.desktop");
    EXPECT_EQ(ApplicationsFor(dirs, "text/plain"), (Words{"sub-c.desktop", "b.desktop"}));
    EXPECT_EQ(FindDesktopEntry(dirs, "sub-c.desktop"), root.Root() + "/data/applications/sub/c.desktop");
    EXPECT_EQ(FindDesktopEntry(dirs, "../a.desktop"), "");

    // A hidden entry in the user's folder hides the system's one of the same id.
    Write("data/applications/b.desktop", "[Desktop Entry]\nHidden=true\n");
    // The list still removes a.desktop and b.desktop is now hidden, which leaves the added one.
    EXPECT_EQ(ApplicationsFor(dirs, "text/plain"), (Words{"sub-c.desktop"}));
}

}  // namespace
}  // namespace host
