/*
 * Follows a program group from icon records to the files of a desktop menu. ReadIconRecords and
 * BuildGroupCommand turn the script's [Icons] section into one command string, ParseGroupCommand
 * takes such a string apart, and ProgmanService::Execute writes entries, a folder description and
 * a menu file for it. The menu directories lie below the temporary drives' root, so the tests
 * leave the user's own menus alone. The quoting rules for the written entries are checked at the
 * end.
 */
#include "setup/progman.h"
#include "tests/setup/setupfixture.h"

#include "host/atomicfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace setup {
namespace {

using testing::SetupFixture;

// The terminating NUL is part of the command and of its size, so it is appended as a character.
std::string Block(const std::string& text)
{
    return text + '\0';
}

TEST(GroupCommand, BuiltFromGroupAndIconsInOrder)
{
    const std::vector<IconRecord> icons = {{"First", "C:\\DIR\\A.EXE"}, {"Second", "C:\\DIR\\B.HLP"}};
    EXPECT_EQ(BuildGroupCommand("Group", icons),
              Block("[CreateGroup(Group)][AddItem(C:\\DIR\\A.EXE,First)][AddItem(C:\\DIR\\B.HLP,Second)]"));
    EXPECT_EQ(BuildGroupCommand("Group", {}), Block("[CreateGroup(Group)]"));
}

class ProgmanTest : public SetupFixture {
protected:
    // The same places SetUp puts into the XDG variables, but handed over directly, so the service
    // tests do not depend on the environment.
    MenuDirectories Directories() { return {Drives().Root() + "/home/data", Drives().Root() + "/home/config"}; }
};

TEST_F(ProgmanTest, IconsFromTheScriptMakeTheCommandString)
{
    WriteScript("[Icons]\nA.EXE=First\nB.HLP=Second\n");
    // The key is only a file name; ReadIconRecords puts the destination and a backslash in front
    // of it, so A.EXE becomes C:\DIR\A.EXE.
    EXPECT_EQ(BuildGroupCommand("Group", ReadIconRecords(ScriptPath(), "C:\\DIR")),
              Block("[CreateGroup(Group)][AddItem(C:\\DIR\\A.EXE,First)][AddItem(C:\\DIR\\B.HLP,Second)]"));
}

TEST_F(ProgmanTest, GroupBecomesAMenuFolderWithOneEntryPerItem)
{
    // The space in the directory forces quoting in Exec. KELMAR is made executable below and its
    // entry runs it directly; README is plain text and its entry hands it to xdg-open.
    ASSERT_TRUE(Drives().WriteFile("C:\\My Programs\\KELMAR", "#!/bin/sh\n"));
    ::chmod(Drives().HostDir('C', "My Programs/KELMAR").c_str(), 0755);
    ASSERT_TRUE(Drives().WriteFile("C:\\My Programs\\README", "text"));
    const ProgmanService service(Directories());
    ASSERT_EQ(service.Execute(BuildGroupCommand(
                  "Kelmar Tools", {{"Kelmar", "C:\\My Programs\\KELMAR"}, {"Read me", "C:\\My Programs\\README"}})),
              kGroupCreated);
    // Spaces in titles become dashes in file names, so Kelmar Tools is stored as Kelmar-Tools,
    // while the Name lines keep the title as given.
    const std::string data = Directories().dataHome;
    const std::string program = Drives().HostDir('C', "My Programs/KELMAR");
    const std::string readMe = Drives().HostDir('C', "My Programs/README");
    // Exec quotes the path because a command line is split at spaces. Path holds a single value,
    // so the same directory stands there without quotes.
    EXPECT_EQ(host::ReadWholeFile(data + "/applications/Kelmar-Tools/Kelmar.desktop")->contents,
              "[Desktop Entry]\nType=Application\nName=Kelmar\nExec=\"" + program +
                  "\"\nPath=" + Drives().HostDir('C', "My Programs") + "\nTerminal=false\n");
    EXPECT_EQ(host::ReadWholeFile(data + "/applications/Kelmar-Tools/Read-me.desktop")->contents,
              "[Desktop Entry]\nType=Application\nName=Read me\nExec=xdg-open \"" + readMe +
                  "\"\nPath=" + Drives().HostDir('C', "My Programs") + "\nTerminal=false\n");
    EXPECT_EQ(host::ReadWholeFile(data + "/desktop-directories/Kelmar-Tools.directory")->contents,
              "[Desktop Entry]\nType=Directory\nName=Kelmar Tools\n");
    const std::string menu =
        host::ReadWholeFile(Directories().configHome + "/menus/applications-merged/Kelmar-Tools.menu")->contents;
    EXPECT_NE(menu.find("<Name>Kelmar Tools</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Directory>Kelmar-Tools.directory</Directory>"), std::string::npos);
    // The menu names an entry by its path below applications with dashes for slashes:
    // Kelmar-Tools/Kelmar.desktop becomes Kelmar-Tools-Kelmar.desktop. Line break and indentation
    // are part of the search, which proves that the entries are neighbours and in command order.
    EXPECT_NE(menu.find("<Filename>Kelmar-Tools-Kelmar.desktop</Filename>\n"
                        "      <Filename>Kelmar-Tools-Read-me.desktop</Filename>"),
              std::string::npos);
}

TEST_F(ProgmanTest, EmptyIconsSectionCreatesAnEmptyGroup)
{
    const ProgmanService service(Directories());
    ASSERT_EQ(service.Execute(BuildGroupCommand("Empty", {})), kGroupCreated);
    const std::string menu =
        host::ReadWholeFile(Directories().configHome + "/menus/applications-merged/Empty.menu")->contents;
    EXPECT_NE(menu.find("<Name>Empty</Name>"), std::string::npos);
    // The group is still created in full, with menu and folder description; only the entries are
    // absent.
    EXPECT_EQ(menu.find("<Filename>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(Directories().dataHome + "/desktop-directories/Empty.directory"));
}

TEST_F(ProgmanTest, FailuresAreTheFailedConversation)
{
    // A file where the data directory should be: nothing can be written below it.
    ASSERT_TRUE(host::WriteFileAtomically(Drives().Root() + "/blocked", "x"));
    // Files that cannot be written and a command that cannot be parsed give the same code. Having
    // no directories at all gives kGroupNamesFailed instead.
    EXPECT_EQ(ProgmanService(MenuDirectories{Drives().Root() + "/blocked", Directories().configHome})
                  .Execute(BuildGroupCommand("G", {})),
              kGroupNoConversation);
    EXPECT_EQ(ProgmanService(std::nullopt).Execute(BuildGroupCommand("G", {})), kGroupNamesFailed);
    EXPECT_EQ(ProgmanService(Directories()).Execute(Block("[Nonsense]")), kGroupNoConversation);
}

// The steps build on each other: the XDG value wins, then HOME takes over when the variable is
// unset or holds a relative path, and without HOME there is no result. TearDown restores the
// variables changed here.
TEST_F(ProgmanTest, DirectoriesComeFromXdgOrHome)
{
    const std::string root = Drives().Root();
    EXPECT_EQ(CurrentMenuDirectories()->dataHome, root + "/home/data");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(CurrentMenuDirectories()->dataHome, root + "/home/.local/share");
    EXPECT_EQ(CurrentMenuDirectories()->configHome, root + "/home/.config");
    ::unsetenv("HOME");
    EXPECT_FALSE(CurrentMenuDirectories().has_value());
}

TEST_F(ProgmanTest, CommandLineWithACommaFindsTheInstalledFile)
{
    // This file settles where the first item is split. Its text has three commas, and only the cut
    // after TOOL leaves a path that exists.
    ASSERT_TRUE(Drives().WriteFile("C:\\A,B\\TOOL", "x"));
    const auto command =
        ParseGroupCommand(Block("[CreateGroup(G)][AddItem(C:\\A,B\\TOOL,Tool, the best)][AddItem(C:\\X,Y)]"));
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->group, "G");
    ASSERT_EQ(command->items.size(), 2u);
    EXPECT_EQ(command->items[0].commandLine, "C:\\A,B\\TOOL");
    EXPECT_EQ(command->items[0].description, "Tool, the best");
    // No file matches here, so the item is cut at its only comma.
    EXPECT_EQ(command->items[1].commandLine, "C:\\X");
    EXPECT_EQ(command->items[1].description, "Y");
}

TEST(DesktopEntryQuoting, ExecArgumentsAndStringValues)
{
    // Spaces, quotes, dollar signs, backticks and backslashes call for double quotes, and the last
    // four apart from the apostrophe also get a backslash inside them. A percent sign is doubled
    // but needs no quotes, since a single one would begin a field code. An empty argument becomes
    // a pair of quotes, or it would vanish from the command.
    const std::pair<const char*, const char*> exec[] = {
        {"/opt/kelmar/kelmar", "/opt/kelmar/kelmar"},
        {"/opt/my programs/kelmar", "\"/opt/my programs/kelmar\""},
        {"/opt/a\"b", "\"/opt/a\\\"b\""},
        {"/opt/$HOME/`x`", "\"/opt/\\$HOME/\\`x\\`\""},
        {"/opt/a\\b", "\"/opt/a\\\\b\""},
        {"/opt/100%", "/opt/100%%"},
        {"/opt/it's", "\"/opt/it's\""},
        {"", "\"\""},
    };
    for (const auto& [argument, quoted] : exec) EXPECT_EQ(QuoteExecArgument(argument), quoted) << argument;
    // The second layer, for values in the file: backslash, newline and tab are escaped, quotes are
    // not. A backslash in a path that passes both layers ends up as four.
    EXPECT_EQ(EscapeDesktopString("\"/a\\\"b\"\nnext\ttab"), "\"/a\\\\\"b\"\\nnext\\ttab");
}

}  // namespace
}  // namespace setup
