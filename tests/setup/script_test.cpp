/*
 * Checks how SETUP.INI becomes a SetupScript. Whole scripts are written to the temporary disk and
 * read with ReadSetupScript, for the defaults and for the order of the records; ParseFileEntry and
 * ParseDecimalLong are then tried on single values without a file.
 */
#include "setup/script.h"
#include "tests/setup/setupfixture.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

using testing::SetupFixture;
using ScriptTest = SetupFixture;

TEST_F(ScriptTest, ScriptWithoutApplicationSectionTakesEveryDefault)
{
    WriteScript("[Files]\nA.EXE=Program,1,Y\n");
    const SetupScript script = ReadSetupScript(ScriptPath());
    EXPECT_EQ(script.productName, "Setup");
    EXPECT_EQ(script.spaceRequired, 1000000);
    EXPECT_EQ(script.proposedDirectory, "C:");
    EXPECT_EQ(script.groupName, "Setup");
    EXPECT_EQ(script.readMeName, "NOREADME");
}

TEST_F(ScriptTest, ApplicationKeysAndFileRecordsInScriptOrder)
{
    // The values need tidying: 4096xyz is read up to its first non-digit, and the proposed
    // directory loses its trailing backslash. No group is named, so the product name serves for it
    // too.
    WriteScript(
        "[Application]\nName=Kelmar\nSpaceRequired=  4096xyz\nDirectory=C:\\KELMAR\\\nReadMe=README\n"
        "[System]\nVANTO.DL_=Library,2,n\n"
        "[Files]\nKELMAR.EX_=Kelmar program,1,d\nREADME=Read me,1,P\n");
    const SetupScript script = ReadSetupScript(ScriptPath());
    EXPECT_EQ(script.productName, "Kelmar");
    EXPECT_EQ(script.spaceRequired, 4096);
    EXPECT_EQ(script.proposedDirectory, "C:\\KELMAR");
    EXPECT_EQ(script.groupName, "Kelmar");
    EXPECT_EQ(script.readMeName, "README");
    ASSERT_EQ(script.files.size(), 3u);
    // [Files] first, then [System], whatever order the sections have in the file.
    EXPECT_EQ(script.files[0].diskName, "KELMAR.EX_");
    EXPECT_EQ(script.files[0].mode, 'D');
    EXPECT_EQ(script.files[1].diskName, "README");
    EXPECT_EQ(script.files[2].diskName, "VANTO.DL_");
    EXPECT_EQ(script.files[2].target, Target::System);
    EXPECT_EQ(script.files[2].diskNumber, 2);
    EXPECT_EQ(script.files[2].mode, 'N');
}

TEST(FileEntry, FieldsOfAValue)
{
    struct Case {
        const char* value;
        const char* description;
        int disk;
        char mode;
    };
    // Blanks around the disk number are skipped, and the mode is the first letter in upper case,
    // so prompt gives P. Missing or empty fields become disk 1 and mode Y, while an unknown letter
    // such as x is kept as X.
    const Case cases[] = {
        {"Kelmar program,1,Y", "Kelmar program", 1, 'Y'},
        {"Help, 3 ,prompt", "Help", 3, 'P'},
        {"Only a description", "Only a description", 1, 'Y'},
        {"Two fields,2", "Two fields", 2, 'Y'},
        {",,", "", 1, 'Y'},
        {"Odd mode,1,x", "Odd mode", 1, 'X'},
    };
    for (const Case& c : cases) {
        const FileRecord record = ParseFileEntry("F", c.value, Target::Destination);
        EXPECT_EQ(record.description, c.description) << c.value;
        EXPECT_EQ(record.diskNumber, c.disk) << c.value;
        EXPECT_EQ(record.mode, c.mode) << c.value;
    }
}

TEST(DecimalLong, ConvertsAsTheRunTimeLibrary)
{
    // Leading blanks and a sign are accepted, reading stops at the first other character, and no
    // digits give 0. The last value is 2 to the power of 33, which needs the 64-bit result.
    const std::pair<const char*, int64_t> cases[] = {
        {"1000000", 1000000}, {"  42", 42}, {"-7", -7}, {"12ab", 12}, {"ab", 0}, {"", 0}, {"8589934592", 8589934592},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseDecimalLong(text), value) << text;
}

}  // namespace
}  // namespace setup
