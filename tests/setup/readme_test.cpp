/*
 * Checks how the command that shows the read-me is built from a desktop entry found in the user's
 * or the system's data directories, with xdg-open as the fallback.
 */
#include "setup/readme.h"
#include "tests/setup/setupfixture.h"

#include "host/atomicfile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace setup {
namespace {

using testing::SetupFixture;
using Words = std::vector<std::string>;

using TextViewerTest = SetupFixture;

TEST_F(TextViewerTest, EntryIsFoundInTheDataDirectoriesOrXdgOpenIsUsed)
{
    const std::string data = Drives().Root() + "/home/data";
    ::setenv("XDG_DATA_DIRS", (Drives().Root() + "/system").c_str(), 1);
    // The id below has dashes where this path has a slash and a dash, so the lookup must find out
    // which dash separates folders.
    ASSERT_TRUE(host::WriteFileAtomically(data + "/applications/org/example-Notes.desktop",
                                          "[Desktop Entry]\nExec=notes %f\n"));
    ASSERT_TRUE(host::WriteFileAtomically(Drives().Root() + "/system/applications/plain.desktop",
                                          "[Desktop Entry]\nExec=plain\n"));
    EXPECT_EQ(TextViewerCommand("org-example-Notes.desktop", "/d/README"), (Words{"notes", "/d/README"}));
    // This Exec line has no %f, so the file is appended as the last argument.
    EXPECT_EQ(TextViewerCommand("plain.desktop", "/d/README"), (Words{"plain", "/d/README"}));
    EXPECT_EQ(TextViewerCommand("missing.desktop", "/d/README"), (Words{"xdg-open", "/d/README"}));
    EXPECT_EQ(TextViewerCommand("", "/d/README"), (Words{"xdg-open", "/d/README"}));
}

}  // namespace
}  // namespace setup
