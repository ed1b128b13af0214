#include "setup/readme.h"
#include "tests/setup/setupfixture.h"

#include "host/atomicfile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace setup {
namespace {

using testing::SetupFixture;
using Words = std::vector<std::string>;

TEST(TextViewer, ExecKeyBecomesTheArgumentVector)
{
    const std::pair<const char*, std::optional<Words>> cases[] = {
        {"[Desktop Entry]\nExec=mousepad %F\n", Words{"mousepad", "/d/README"}},
        {"[Desktop Entry]\nExec=gedit --new-window %U\n", Words{"gedit", "--new-window", "/d/README"}},
        {"[Desktop Entry]\nExec=viewer\n", Words{"viewer", "/d/README"}},
        {"[Desktop Entry]\nExec=\"/opt/my editor/bin\" -i %i %f\n", Words{"/opt/my editor/bin", "-i", "/d/README"}},
        {"[Desktop Entry]\nExec=\"/opt/a\\\\\"b\" 100%% %f\n", Words{"/opt/a\"b", "100%", "/d/README"}},
        {"[Desktop Action New]\nExec=other %f\n[Desktop Entry]\nExec=main %f\n", Words{"main", "/d/README"}},
        {"[Desktop Entry]\nName=No command\n", std::nullopt},
        {"[Desktop Entry]\nExec=\n", std::nullopt},
    };
    for (const auto& [entry, command] : cases)
        EXPECT_EQ(DesktopEntryCommand(entry, "/d/README"), command) << entry;
}

using TextViewerTest = SetupFixture;

TEST_F(TextViewerTest, EntryIsFoundInTheDataDirectoriesOrXdgOpenIsUsed)
{
    const std::string data = Drives().Root() + "/home/data";
    ::setenv("XDG_DATA_DIRS", (Drives().Root() + "/system").c_str(), 1);
    ASSERT_TRUE(host::WriteFileAtomically(data + "/applications/org/example-Notes.desktop",
                                          "[Desktop Entry]\nExec=notes %f\n"));
    ASSERT_TRUE(host::WriteFileAtomically(Drives().Root() + "/system/applications/plain.desktop",
                                          "[Desktop Entry]\nExec=plain\n"));
    EXPECT_EQ(TextViewerCommand("org-example-Notes.desktop", "/d/README"), (Words{"notes", "/d/README"}));
    EXPECT_EQ(TextViewerCommand("plain.desktop", "/d/README"), (Words{"plain", "/d/README"}));
    EXPECT_EQ(TextViewerCommand("missing.desktop", "/d/README"), (Words{"xdg-open", "/d/README"}));
    EXPECT_EQ(TextViewerCommand("", "/d/README"), (Words{"xdg-open", "/d/README"}));
}

}  // namespace
}  // namespace setup
