/*
 * Checks which settings file wins when an explicit path, the program's directory, the XDG
 * directory and the home directory compete. IniPathFrom takes them as plain values, so the table
 * needs no environment; only the checks on a file beside the program need a real temporary tree.
 * The second test asks the process-wide functions, which answer with paths in that tree while
 * TempDrives is alive.
 */
#include "host/atomicfile.h"
#include "host/inipath.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using host::IniPathFrom;
using host::IniPathInputs;

TEST(IniPath, ChoosesByPriority)
{
    host::testing::TempDrives drives("C");
    const std::string program = drives.Root() + "/bin";
    const std::string portable = program + "/KELMAR.INI";

    // An empty first input counts as absent, a trailing slash on /xdg/ is not doubled, and the
    // relative "rel" is passed over for /home/u/.config.
    const struct {
        const char* what;
        IniPathInputs inputs;
        std::string expected;
    } cases[] = {
        {"KELMAR_INI", {"/x/KELMAR.INI", program, "/xdg", "/home/u"}, "/x/KELMAR.INI"},
        {"empty KELMAR_INI", {"", "/nonexistent", "/xdg", "/home/u"}, "/xdg/kelmar/KELMAR.INI"},
        {"XDG", {std::nullopt, "/nonexistent", "/xdg/", "/home/u"}, "/xdg/kelmar/KELMAR.INI"},
        {"relative XDG", {std::nullopt, "/nonexistent", "rel", "/home/u"}, "/home/u/.config/kelmar/KELMAR.INI"},
        {"HOME", {std::nullopt, "/nonexistent", std::nullopt, "/home/u"}, "/home/u/.config/kelmar/KELMAR.INI"},
    };
    for (const auto& c : cases) EXPECT_EQ(IniPathFrom(c.inputs), c.expected) << c.what;

    // The file has to exist to be chosen: with it in place, the program's directory beats /xdg and
    // /home/u.
    ASSERT_TRUE(host::WriteFileAtomically(portable, "[General]\n"));
    EXPECT_EQ(IniPathFrom({std::nullopt, program, "/xdg", "/home/u"}), portable) << "portable install";
    ASSERT_EQ(::chmod(portable.c_str(), 0444), 0);
    // Root may write to a file whatever its mode bits say, so 0444 proves nothing there.
    if (::geteuid() != 0) {
        EXPECT_EQ(IniPathFrom({std::nullopt, program, "/xdg", "/home/u"}), "/xdg/kelmar/KELMAR.INI")
            << "a read-only KELMAR.INI beside the program is not used";
    }
}

TEST(IniPath, ProcessPathFollowsKelmarIniAndRegDatSitsBeside)
{
    host::testing::TempDrives drives("C");
    EXPECT_EQ(host::IniPath(), drives.IniFile());
    EXPECT_EQ(host::RegDatPath(), drives.Root() + "/REG.DAT");
    EXPECT_EQ(host::RegDatPathBeside("/a/b/KELMAR.INI"), "/a/b/REG.DAT");
}

}  // namespace
