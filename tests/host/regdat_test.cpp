// File associations in REG.DAT.

#include "host/ini.h"
#include "host/regdat.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// REG.DAT is handled as an INI file here: a registry key is a section, and the key's value is
// stored in it under the name "@".
class RegDat : public testing::TempDrivesTest {
protected:
    std::string File() { return Drives().Root() + "/REG.DAT"; }
    // A failed assertion leaves only this helper; the calling test goes on.
    void Set(const std::string& key, const std::string& value) { ASSERT_TRUE(IniWriteString(File(), key, "@", value)); }
};

// The lookup goes from .txt to the class txtfile and on to its shell\open\command. Each step adds
// one link, and there is no answer until the last is present.
TEST_F(RegDat, AnAssociationNeedsTheWholeChainOfKeys)
{
    EXPECT_EQ(FindAssociation(File(), "txt"), std::nullopt);
    Set(".txt", "txtfile");
    EXPECT_EQ(FindAssociation(File(), "txt"), std::nullopt);
    Set("txtfile", "Text File");
    EXPECT_EQ(FindAssociation(File(), "txt"), std::nullopt);
    Set("txtfile\\shell\\open\\command", "notepad.exe %1");
    EXPECT_EQ(FindAssociation(File(), "txt"), "notepad.exe %1");
    // Case is ignored in the extension, but the match is on the whole of it: "tx" does not find
    // .txt.
    EXPECT_EQ(FindAssociation(File(), "TXT"), "notepad.exe %1");
    EXPECT_EQ(FindAssociation(File(), "tx"), std::nullopt);
    // An extension key naming a class that does not exist.
    Set(".doc", "nosuchclass");
    EXPECT_EQ(FindAssociation(File(), "doc"), std::nullopt);
}

TEST_F(RegDat, WritingTxtMakesTheTxtKeysAndTheClassTxtfile)
{
    // "TXT" is lowered and gives the class name txtfile. The program is stored with " %1" added,
    // under both the open command and the StdFileEditing server.
    ASSERT_TRUE(WriteAssociation(File(), "TXT", "Text File", "/usr/bin/mousepad"));
    EXPECT_EQ(IniSectionNames(File()), (std::vector<std::string>{".txt", "txtfile", "txtfile\\shell\\open\\command",
                                                                 "txtfile\\protocol\\StdFileEditing\\server"}));
    EXPECT_EQ(IniReadString(File(), ".txt", "@", ""), "txtfile");
    EXPECT_EQ(IniReadString(File(), "txtfile", "@", ""), "Text File");
    EXPECT_EQ(IniReadString(File(), "txtfile\\protocol\\StdFileEditing\\server", "@", ""), "/usr/bin/mousepad %1");
    EXPECT_EQ(FindAssociation(File(), "txt"), "/usr/bin/mousepad %1");
}

// .bad names a class that has no keys, so it is left out and two types remain, in the order they
// were written.
TEST_F(RegDat, RegisteredTypesListOnlyUsableExtensions)
{
    ASSERT_TRUE(WriteAssociation(File(), "md", "Markdown", "ghostwriter"));
    Set(".zip", "ZIP.Document");
    Set("ZIP.Document", "ZIP Document");
    Set("ZIP.Document\\shell\\open\\command", "/opt/kelmar %1");
    Set(".bad", "missing");
    const std::vector<RegisteredType> types = RegisteredTypes(File());
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].extension, "md");
    EXPECT_EQ(types[0].description, "Markdown");
    EXPECT_EQ(types[0].command, "ghostwriter %1");
    EXPECT_EQ(types[1].className, "ZIP.Document");
}

// The space before %1 is kept, so a file name can be appended directly; a command without %1 comes
// back whole.
TEST(CommandBeforeFile, CutsAtTheFirstPercentOne)
{
    EXPECT_EQ(CommandBeforeFile("notepad.exe %1"), "notepad.exe ");
    EXPECT_EQ(CommandBeforeFile("viewer"), "viewer");
    EXPECT_EQ(CommandBeforeFile("a %1 %1"), "a ");
}

}  // namespace
}  // namespace host
