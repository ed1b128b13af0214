/*
 * Checks the rules behind the archive dialogs without showing a window: the functions get the
 * typed text as strings, and the user's answers are scripted on the prompter beforehand. Several
 * of them also write a corrected path back through their arguments, so the tests look at both the
 * result and the changed strings. The last part covers the texts of the information dialog, first
 * the number formats on their own and then a whole archive.
 */
#include "archive/archivedialogs.h"
#include "archive/archiveinfo.h"
#include "archive/archivename.h"
#include "archive/testing/scriptedarchivedialogs.h"
#include "archive/treebuild.h"
#include "bridge/enginestate.h"
#include "tests/archive/opsfixture.h"

#include "appcore/settings.h"

#include <gtest/gtest.h>

namespace kelmar::testing {
namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ArchiveDialogChecks : public ArchiveOpsTest {};

TEST_F(ArchiveDialogChecks, ArchiveNameGetsItsExtension)
{
    CurrentSettings().General.NameCase = host::LetterCase::Lower;  // the texts below are in lower case
    struct Case {
        const char* label;
        const char* typed;
        bool wantExe;
        const char* question;  // nullptr: none
        int answer;
        bool expectOk;
        // The path as the check leaves it. Answering No to the new extension returns false and
        // leaves the typed path as it was.
        const char* expectPath;
        const char* expectDirectory;
    };
    const Case cases[] = {
        {"no extension", "c:\\zips\\backup", false, nullptr, 0, true, "c:\\zips\\backup.zip", "c:\\zips"},
        {"right extension in other case", "c:\\zips\\Backup.ZIP", false, nullptr, 0, true, "c:\\zips\\Backup.ZIP",
         "c:\\zips"},
        {"wrong extension, Yes", "c:\\zips\\backup.arc", false,
         "Filename must have 'ZIP' extension.\nChange 'backup.arc' to 'backup.zip'?", host::kIdYes, true,
         "c:\\zips\\backup.zip", "c:\\zips"},
        {"wrong extension, No", "c:\\zips\\backup.arc", false,
         "Filename must have 'ZIP' extension.\nChange 'backup.arc' to 'backup.zip'?", host::kIdNo, false,
         "c:\\zips\\backup.arc", "c:\\zips"},
        {"self-extracting", "c:\\zips\\tool", true, nullptr, 0, true, "c:\\zips\\tool.exe", "c:\\zips"},
        {"drive root keeps its backslash", "c:\\top.zip", false, nullptr, 0, true, "c:\\top.zip", "c:\\"},
    };
    // The directory exists, so the question about the extension is the only one that can come up.
    drives.MakeDirs("c:\\zips");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ArchiveNameChoice typed = NameChoiceOf(c.typed);
        if (c.question != nullptr)
            prompter.Expect(Box(c.question, host::Icon::Question, host::Buttons::YesNo), c.answer);
        // Copies are passed because the check writes its results into them: for c:\zips\backup the
        // path becomes c:\zips\backup.zip and the directory c:\zips.
        std::string path = typed.path, fileName = typed.fileName, directory;
        EXPECT_EQ(CheckArchiveName(path, fileName, typed.title, typed.extension, directory, c.wantExe), c.expectOk);
        EXPECT_EQ(path, c.expectPath);
        EXPECT_EQ(directory, c.expectDirectory);
    }
}

TEST_F(ArchiveDialogChecks, MissingDirectoryIsCreatedOnYesAndAFileIsRefused)
{
    ArchiveNameChoice typed = NameChoiceOf("c:\\new\\deep\\a.zip");
    std::string path = typed.path, fileName = typed.fileName, directory;
    // One Yes creates both missing levels, new and then deep inside it.
    prompter.Expect(
        Box("Directory 'c:\\new\\deep' does not exist.\nCreate it?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdYes);
    EXPECT_TRUE(CheckArchiveName(path, fileName, typed.title, typed.extension, directory, false));
    EXPECT_TRUE(Exists("c:\\new\\deep"));

    typed = NameChoiceOf("c:\\other\\a.zip");
    // All names in this test end in a.zip, so only the path needs to be set again.
    path = typed.path;
    prompter.Expect(
        Box("Directory 'c:\\other' does not exist.\nCreate it?", host::Icon::Question, host::Buttons::YesNo),
        host::kIdNo);
    EXPECT_FALSE(CheckArchiveName(path, fileName, typed.title, typed.extension, directory, false));
    EXPECT_FALSE(Exists("c:\\other"));

    // A file sits where the directory should be. Creating it is not offered, and the name is
    // refused at once.
    WriteFile("c:\\plain", "x");
    typed = NameChoiceOf("c:\\plain\\a.zip");
    path = typed.path;
    prompter.Expect(Box("Directory 'c:\\plain' is invalid", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(CheckArchiveName(path, fileName, typed.title, typed.extension, directory, false));
}

TEST_F(ArchiveDialogChecks, UpperCaseDisplayInTheQuestion)
{
    CurrentSettings().General.NameCase = host::LetterCase::Upper;
    drives.MakeDirs("c:\\zips");
    ArchiveNameChoice typed = NameChoiceOf("c:\\zips\\backup.arc");
    std::string path = typed.path, fileName = typed.fileName, directory;
    prompter.Expect(Box("Filename must have 'ZIP' extension.\nChange 'BACKUP.ARC' to 'BACKUP.ZIP'?",
                        host::Icon::Question, host::Buttons::YesNo),
                    host::kIdYes);
    EXPECT_TRUE(CheckArchiveName(path, fileName, typed.title, typed.extension, directory, false));
}

TEST_F(ArchiveDialogChecks, MultiVolumeNeedsARemovableDrive)
{
    prompter.Expect(
        Box("Can only create multi-volume archives on unlocked, writable, removable drives.", host::Icon::Stop),
        host::kIdOk);
    // A bare name falls back on the directory in the second argument, here on drive c.
    EXPECT_FALSE(CheckNewArchiveDrive("backup.zip", "c:\\zips"));
    prompter.Expect(
        Box("Can only create multi-volume archives on unlocked, writable, removable drives.", host::Icon::Stop),
        host::kIdOk);
    EXPECT_FALSE(CheckNewArchiveDrive("d:\\backup.zip", "a:\\"));
}

TEST_F(ArchiveDialogChecks, MultiVolumeOnARemovableDriveIsAccepted)
{
    // Makes A a removable drive beside C. The two calls mirror the refusals above: A is taken once
    // from the name and once from the directory.
    host::testing::TempDrives floppy("A=removable,1457664;C");
    EXPECT_TRUE(CheckNewArchiveDrive("a:\\backup.zip", "c:\\"));
    EXPECT_TRUE(CheckNewArchiveDrive("backup.zip", "a:\\"));
}

TEST_F(ArchiveDialogChecks, PasswordsMustMatchExactly)
{
    prompter.Expect(Box("Password does not match confirmation.", host::Icon::Stop), host::kIdOk);
    // The comparison minds upper and lower case. The third field, the password for decryption, is
    // not part of it, which is why "other" passes in the next call.
    EXPECT_FALSE(CheckPasswordConfirmation({"Secret", "secret", ""}));
    EXPECT_TRUE(CheckPasswordConfirmation({"Secret", "Secret", "other"}));
    StorePasswords({"Secret", "Secret", "other"});
    EXPECT_EQ(EncryptPassword(), "Secret");
    EXPECT_EQ(DecryptPassword(), "other");
    PasswordFields shown = CurrentPasswordFields();
    EXPECT_EQ(shown.encryption, "Secret");
    EXPECT_EQ(shown.confirmation, "Secret");
    EXPECT_EQ(shown.decryption, "other");
    EXPECT_EQ(shown.aesStrength, 0) << "traditional encryption by default";
    // The fourth field is the AES strength. Left out, it is 0, as in the call before.
    StorePasswords({"Secret", "Secret", "", 3});
    EXPECT_EQ(EncryptAesStrength(), 3);
    EXPECT_EQ(CurrentPasswordFields().aesStrength, 3);
    // The passwords are kept outside this test, so they are cleared to leave nothing behind for
    // the next one.
    StorePasswords({});
}

// The path is completed in place from the drive text in the second argument, and a missing
// directory is created without asking, unlike for a new archive.
TEST_F(ArchiveDialogChecks, ExtractPathIsCompletedCreatedOrRefused)
{
    std::string empty;
    prompter.Expect(Box("Must specify a path.", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(CheckExtractPath(empty, "d: [data]"));

    // Only the drive counts in "d: [data]"; the label after it must not end up in the path.
    std::string relative = "out\\deep";
    EXPECT_TRUE(CheckExtractPath(relative, "d: [data]"));
    EXPECT_EQ(relative, "d:\\out\\deep");
    EXPECT_TRUE(Exists("d:\\out\\deep"));

    std::string rooted = "\\rooted";
    EXPECT_TRUE(CheckExtractPath(rooted, "d:"));
    EXPECT_EQ(rooted, "d:\\rooted");

    std::string hostForm = drives.HostDir('D', "as/host");
    EXPECT_TRUE(CheckExtractPath(hostForm, "c:"));
    EXPECT_EQ(hostForm, "D:\\as\\host") << "a host path is taken through the drive table";
    EXPECT_TRUE(Exists("d:\\as\\host"));

    WriteFile("d:\\file.txt", "x");
    std::string file = "d:\\file.txt";
    prompter.Expect(Box("Path 'd:\\file.txt' specifies a file", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(CheckExtractPath(file, "d:"));

    // Drive q does not exist here, so creating the directory fails and the user is told.
    std::string unmapped = "q:\\nowhere";
    prompter.Expect(Box("Unable to create path 'q:\\nowhere'", host::Icon::Exclamation), host::kIdOk);
    EXPECT_FALSE(CheckExtractPath(unmapped, "d:"));
}

TEST_F(ArchiveDialogChecks, DirectoryNames)
{
    struct Case {
        const char* name;
        bool ok;
    };
    // Whatever an entry name can hold as one level is allowed; level separators, NUL and the dot
    // names are not.
    const Case cases[] = {
        {"data", true}, {"old.bak", true}, {"verylongname", true}, {"a+b", true}, {"a b", true}, {"a=b", true},
        {"[x]", true},  {"q?", true},      {"d*", true},           {"a|b", true}, {"...", true}, {".hidden", true},
        {"", false},    {"x/y", false},    {"x\\y", false},        {"..", false}, {".", false},  {"/", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A box is scripted for refused names only; an accepted name must pass silently.
        if (!c.ok) prompter.Expect(Box("Invalid directory name", host::Icon::Exclamation), host::kIdOk);
        EXPECT_EQ(CheckNewDirectoryName(c.name), c.ok);
    }
    // A NUL inside the text ends the name.
    prompter.Expect(Box("Invalid directory name", host::Icon::Exclamation), host::kIdOk);
    // The length of 3 is needed to get the NUL and the b into the string; built from the literal
    // alone it would hold just "a".
    EXPECT_FALSE(CheckNewDirectoryName(std::string("a\0b", 3)));
}

TEST(ArchiveInformationFormat, SizesAndRatio)
{
    struct Case {
        uint64_t n;
        const char* text;
    };
    // Units go by thousands, not by 1024: 45,678 / 1000 gives 45.7K. Below 1000 the exact count
    // stands alone, and M is the largest unit, so five thousand million bytes show as 5000.0M.
    const Case cases[] = {{0, "0 bytes"},
                          {999, "999 bytes"},
                          {1000, "1.0K (1,000 bytes)"},
                          {45678, "45.7K (45,678 bytes)"},
                          {123456, "123.5K (123,456 bytes)"},
                          {1000000, "1.0M (1,000,000 bytes)"},
                          {1234567, "1.2M (1,234,567 bytes)"},
                          {5000000123ull, "5000.0M (5,000,000,123 bytes)"}};
    for (const Case& c : cases) EXPECT_EQ(FormatInformationSize(c.n), c.text) << c.n;
    // The ratio is the share saved: 45,678 of 123,456 is about 37%, which leaves 63%.
    EXPECT_EQ(FormatInformationRatio(45678, 123456), "63%");
    // An empty file would mean dividing by zero, so it has to give 0%.
    EXPECT_EQ(FormatInformationRatio(0, 0), "0%");
    EXPECT_EQ(FormatInformationRatio(10, 10), "0%");
    // The result is negative when the packed form is larger: 13 bytes for 1 is 12 too many, or
    // -1200%.
    EXPECT_EQ(FormatInformationRatio(13, 1), "-1200%");  // a one-byte file behind an encryption header
    // Sizes from a hostile archive: the saving bottoms out instead of overflowing the conversion.
    EXPECT_EQ(FormatInformationRatio(UINT64_MAX, 1), "-2147483648%");
    // The short form for titles drops the exact count and uses two decimals for M but one for K.
    EXPECT_EQ(FormatTitleSize(1234567), "1.23M");
    EXPECT_EQ(FormatTitleSize(450000), "450.0K");
}

TEST_F(ArchiveDialogChecks, InformationOfAnArchive)
{
    // This root exists in memory only, with no file on disk, so the modification date reads
    // "Never" and the empty totals must still format.
    auto root = NewArchiveRoot("c:\\zips\\", "never.zip");
    ArchiveInformationTexts never = ArchiveInformationFor(root.get(), "c:\\zips\\never.zip");
    EXPECT_EQ(never.archive, "c:\\zips\\never.zip");
    EXPECT_EQ(never.lastModified, "Never");
    EXPECT_EQ(never.total, "0");
    EXPECT_EQ(never.ratio, "0%");

    WriteZip("c:\\zips\\two.zip", {{"a/", ""}, {"a/x.txt", "xx"}, {"y.txt", "yyy"}});
    auto two = BuildFromArchive("c:\\zips\\two.zip");
    ArchiveInformationTexts info = ArchiveInformationFor(two.get(), "c:\\zips\\two.zip");
    // The directory entry a/ is counted along with the two files. It adds nothing to the sizes,
    // which are 2 + 3 = 5 bytes.
    EXPECT_EQ(info.total, "3");
    EXPECT_EQ(info.uncompressedSize, "5 bytes");
    EXPECT_EQ(info.compressedSize, "5 bytes");
    // Only the shape of the date is checked, 16 characters with a slash in third place, so the
    // test does not depend on the actual time.
    EXPECT_EQ(info.lastModified.size(), std::string("01/02/2024 10:11").size());
    EXPECT_EQ(info.lastModified[2], '/');
}

}  // namespace
}  // namespace kelmar::testing
