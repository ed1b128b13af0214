// Names that differ only in case, and names that hold wildcard characters, through DZIP and
// DUNZIP: every operation acts on exactly the entries chosen.

#include "vantzip/vantzip.h"

#include "enginetesting.h"

#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utime.h>

namespace vantzip {
namespace {

namespace fs = std::filesystem;
using testing::CallbackLog;
using Names = std::set<std::string>;

// The stored names SetUp's tree must give: fifteen files and four directories, the latter ending
// in "/". "Build" is a file beside the directory "build/", and "Docs/" and "docs/" are two
// directories, so the host file system has to tell case apart.
const Names kAll = {"A.txt",      "Build",     "Docs/",  "Docs/x.txt", "README",      "[x].txt", "a.txt",
                    "a?.txt",     "ab.txt",    "ac.txt", "build/",     "build/z.txt", "d*/",     "docs/",
                    "docs/y.txt", "notes.txt", "readme", "x*.txt",     "x.txt"};

Names without(const Names& all, const Names& gone)
{
    // set_difference needs both ranges sorted, which std::set guarantees. A name in gone that all
    // lacks has no effect.
    Names out;
    std::set_difference(all.begin(), all.end(), gone.begin(), gone.end(), std::inserter(out, out.end()));
    return out;
}

// The names and the directories above them, as an extraction creates them.
Names withParents(const Names& names)
{
    Names out;
    for (const auto& n : names) {
        out.insert(n);
        // Each slash with something after it ends a parent: "docs/y.txt" adds "docs/". The closing
        // slash of "docs/" itself is passed over, because that name is in the set already.
        for (auto slash = n.find('/'); slash != std::string::npos && slash + 1 < n.size();
             slash = n.find('/', slash + 1))
            out.insert(n.substr(0, slash + 1));
    }
    return out;
}

// Every file and directory below root, relative, directories with a trailing "/".
Names treeOf(const std::string& root)
{
    Names out;
    // An extraction that chooses nothing may leave no directory behind. The iterator would throw
    // on a missing root, so that case gives the empty set here.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        out.insert(e.is_directory() ? rel + "/" : rel);
    }
    return out;
}

// Each test starts with a fresh tree in c:\tree and builds its archive, c:\t.zip, from it. The
// helpers return result codes or sets of names, so that a test can state its expectation as one
// comparison.
class ExactNamesTest : public host::testing::TempDrivesTest {
protected:
    void SetUp() override
    {
        TempDrivesTest::SetUp();
        // No call makes Docs, docs or build, so WriteFile has to create them on the way. Each
        // file's text holds its own name, which keeps the contents of twins apart.
        for (const char* name : {"A.txt", "a.txt", "a?.txt", "ab.txt", "ac.txt", "[x].txt", "x.txt", "x*.txt",
                                 "notes.txt", "Docs\\x.txt", "docs\\y.txt", "Build", "build\\z.txt"})
            ASSERT_TRUE(Drives().WriteFile(std::string("c:\\tree\\") + name, std::string("file ") + name + "\n"));
        ASSERT_TRUE(Drives().WriteFile("c:\\tree\\README", "upper\n"));
        ASSERT_TRUE(Drives().WriteFile("c:\\tree\\readme", "lower\n"));
        ASSERT_TRUE(Drives().MakeDirs("c:\\tree\\d*"));
    }

    // The adjust function runs last, just before DZIP, so it can override every default set here,
    // even the function number or the recursion. The one m_log collects the calls of all adds in a
    // test.
    int add(const char* archive, std::vector<std::string> items, const std::function<void(ZIPCMD&)>& adjust = {})
    {
        ZIPCMD cmd = testing::addCommand(archive, std::move(items));
        cmd.subOptions = 1;
        cmd.recurse = 1;
        attach(cmd, m_log);
        if (adjust) adjust(cmd);
        return DZIP(cmd);
    }

    // The archive of the whole tree, stored relative to it.
    void addTree() { ASSERT_EQ(add(kArchive, {"c:\\tree\\*.*"}), 0); }

    Names stored(const char* archive = kArchive)
    {
        // The set drops order and repeats, so a doubled entry can't be seen through it; tests that
        // care call storedNames directly. A failed listing gives the empty set too.
        auto names = testing::storedNames(archive);
        return Names(names.begin(), names.end());
    }

    std::string hostOf(const std::string& dosBelowC) { return Drives().HostDir('C', dosBelowC); }

    std::string contentsOf(const std::string& entry)
    {
        // What an earlier call extracted must go first, or a stale file could be read as this
        // entry's contents. A failed extraction returns "", the same as an empty entry, so the
        // tests use this for entries that have text.
        fs::remove_all(hostOf("peek"));
        UNZIPCMD x = testing::extractCommand(kArchive, {exactItem(entry)}, "c:\\peek");
        if (DUNZIP(x) != 0) return "";
        return Drives().ReadFile("c:\\peek\\" + entry);
    }

    static constexpr const char* kArchive = "c:\\t.zip";
    CallbackLog m_log;
};

TEST_F(ExactNamesTest, AddingATreeStoresEveryNameThatDiffersOnlyInCase)
{
    addTree();
    EXPECT_EQ(stored(), kAll);
    // The names alone would match even if both twins had been stored from one file; the differing
    // texts show that each entry came from its own.
    EXPECT_EQ(contentsOf("README"), "upper\n");
    EXPECT_EQ(contentsOf("readme"), "lower\n");
    UNZIPCMD otherCase;
    otherCase.function = kUnzipCount;
    otherCase.archive = "c:\\T.zip";
    otherCase.quiet = 1;
    EXPECT_EQ(DUNZIP(otherCase), 9) << "the archive's name in another case is another file";
    // Python's zipfile serves as a second, independent reader of the names. Where python3 is
    // missing or fails, the exit status is not 0 and the comparison is left out without failing
    // the test.
    std::string oracle =
        "python3 -c \"import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
        hostOf("t.zip") + "' 2>/dev/null";
    if (FILE* p = ::popen(oracle.c_str(), "r")) {
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        if (::pclose(p) == 0) {
            Names listed;
            // print ends its output with a newline too, so every name is closed by one and the
            // last is not lost.
            for (std::size_t pos = 0, nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1)
                listed.insert(out.substr(pos, nl - pos));
            EXPECT_EQ(listed, kAll);
        }
    }
}

struct SelectionCase {
    const char* what;
    std::vector<std::string> items;
    bool ignoreCase;
    Names selected;
};

// A plain string is a pattern, while exactItem and exactTreeItem take their text literally. As a
// pattern "a?.txt" chooses "a?.txt", "ab.txt" and "ac.txt" but not "a.txt", since the question
// mark stands for one character. The row with "old notes.txt" would choose "notes.txt" if the item
// were split at the blank.
const SelectionCase kSelections[] = {
    {"an exact name with a wildcard", {exactItem("a?.txt")}, false, {"a?.txt"}},
    {"the same name as a pattern", {"a?.txt"}, false, {"a?.txt", "ab.txt", "ac.txt"}},
    {"an exact directory named with a wildcard", {exactTreeItem("d*")}, false, {"d*/"}},
    {"brackets are no set", {exactItem("[x].txt")}, false, {"[x].txt"}},
    {"an exact name with a star", {exactItem("x*.txt")}, false, {"x*.txt"}},
    {"an upper-case twin", {exactItem("README")}, false, {"README"}},
    {"a pattern in exact case", {"readme"}, false, {"readme"}},
    {"a pattern ignoring case", {"readme"}, true, {"README", "readme"}},
    {"an exact name never ignores case", {exactItem("readme")}, true, {"readme"}},
    {"one directory of two twins", {exactTreeItem("docs")}, false, {"docs/", "docs/y.txt"}},
    {"the other twin", {exactTreeItem("Docs")}, false, {"Docs/", "Docs/x.txt"}},
    {"a file beside a directory of its name in another case", {exactItem("Build")}, false, {"Build"}},
    {"that directory", {exactTreeItem("build")}, false, {"build/", "build/z.txt"}},
    {"several items, a backslash between levels",
     {exactItem("A.txt"), exactItem("docs\\y.txt")},
     false,
     {"A.txt", "docs/y.txt"}},
    {"a stale name with a blank is one name", {"old notes.txt"}, false, {}},
    {"every entry", {"*.*"}, false, kAll},
};

TEST_F(ExactNamesTest, CountDeleteExtractAndTestActOnExactlyTheChosenEntries)
{
    addTree();
    const std::string pristine = hostOf("pristine.zip");
    // Each round ends by deleting the chosen entries, so the next one starts by copying this
    // untouched archive back.
    fs::copy_file(hostOf("t.zip"), pristine);
    for (const auto& c : kSelections) {
        SCOPED_TRACE(c.what);
        fs::copy_file(pristine, hostOf("t.zip"), fs::copy_options::overwrite_existing);
        const uint16_t ignoreCase = c.ignoreCase ? 1 : 0;

        UNZIPCMD count;
        count.function = kUnzipCountMatching;
        count.archive = kArchive;
        count.items = c.items;
        count.quiet = 1;
        count.patternsIgnoreCase = ignoreCase;
        ASSERT_EQ(DUNZIP(count), 0);
        // Counting treats no match as success with a count of 0, unlike the later steps, where an
        // empty choice is an error: 11 from DUNZIP and 12 from DZIP.
        EXPECT_EQ(count.countOrSize, c.selected.size());

        CallbackLog testLog;
        UNZIPCMD test = testing::extractCommand(kArchive, c.items, "");
        test.testOnly = 1;
        test.patternsIgnoreCase = ignoreCase;
        attach(test, testLog);
        EXPECT_EQ(DUNZIP(test), c.selected.empty() ? 11 : 0);
        Names tested;
        // The status calls of a test run carry the entry's name as their text, which shows which
        // entries were really read and not just how many.
        for (const auto& s : testLog.statuses) tested.insert(s.first);
        EXPECT_EQ(tested, c.selected);

        fs::remove_all(hostOf("out"));
        UNZIPCMD x = testing::extractCommand(kArchive, c.items, "c:\\out");
        x.patternsIgnoreCase = ignoreCase;
        x.quiet = 1;
        EXPECT_EQ(DUNZIP(x), c.selected.empty() ? 11 : 0);
        // Extracting also creates the directories above a file: choosing "A.txt" and "docs/y.txt"
        // leaves "docs/" on the disk as well, though that entry was not chosen.
        EXPECT_EQ(treeOf(hostOf("out")), withParents(c.selected));

        ZIPCMD del;
        del.function = kZipDelete;
        del.archive = kArchive;
        del.items = c.items;
        del.quiet = 1;
        del.patternsIgnoreCase = ignoreCase;
        EXPECT_EQ(DZIP(del), c.selected.empty() ? 12 : 0);
        // Deleting "docs/y.txt" alone must keep the entry "docs/", so no parents are added here.
        // The row that chooses everything expects the empty set.
        EXPECT_EQ(stored(), without(kAll, c.selected));
    }
}

struct AddCase {
    const char* what;
    std::vector<std::string> items;
    std::function<void(ZIPCMD&)> options;
    int result;
    Names stored;
};

// Without recursion: an exact tree item stores the whole tree all the same.
TEST_F(ExactNamesTest, AddStoresExactlyTheNamedFiles)
{
    // The returned function holds copies of both arguments. Of the list it copies only the
    // pointer, so the text has to outlive the case, as a literal does.
    auto excluding = [](const char* list, bool ignoreCase) {
        return [=](ZIPCMD& c) {
            c.excludeGiven = 1;
            c.excludeList = list;
            c.patternsIgnoreCase = ignoreCase ? 1 : 0;
        };
    };
    // Every path is absolute, but the names expected are relative to the item's parent:
    // "c:\tree\docs" gives "docs/" and "docs/y.txt". In the last row the exclude pattern "*.TXT"
    // removes "docs/y.txt" and leaves the directory entry, which it does not match.
    const AddCase cases[] = {
        {"an exact name with a star", {exactItem("c:\\tree\\x*.txt")}, {}, 0, {"x*.txt"}},
        {"the same name as a pattern", {"c:\\tree\\x*.txt"}, {}, 0, {"x*.txt", "x.txt"}},
        {"an exact name with a question mark", {exactItem("c:\\tree\\a?.txt")}, {}, 0, {"a?.txt"}},
        {"one of two twins", {exactItem("c:\\tree\\README")}, {}, 0, {"README"}},
        {"a directory's tree", {exactTreeItem("c:\\tree\\docs")}, {}, 0, {"docs/", "docs/y.txt"}},
        {"an exact directory without recursion", {exactItem("c:\\tree\\d*")}, {}, 0, {"d*/"}},
        {"a name spelled in another case names no file", {"c:\\tree\\Readme"}, {}, 12, {}},
        {"a pattern in exact case", {"c:\\tree\\*.TXT"}, {}, 12, {}},
        {"a pattern ignoring case",
         {"c:\\tree\\*.TXT"},
         [](ZIPCMD& c) { c.patternsIgnoreCase = 1; },
         0,
         {"A.txt", "[x].txt", "a.txt", "a?.txt", "ab.txt", "ac.txt", "notes.txt", "x*.txt", "x.txt"}},
        {"an exclude list in exact case",
         {exactTreeItem("c:\\tree\\docs")},
         excluding("*.TXT", false),
         0,
         {"docs/", "docs/y.txt"}},
        {"an exclude list ignoring case", {exactTreeItem("c:\\tree\\docs")}, excluding("*.TXT", true), 0, {"docs/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, entries from the round before would stay in the archive and be counted as
        // this round's. In the first round there is no file yet, and remove then just returns
        // false.
        fs::remove(hostOf("t.zip"));
        EXPECT_EQ(add(kArchive, c.items,
                      [&](ZIPCMD& cmd) {
                          // Recursion goes off before the row's own options run, so a row could
                          // turn it on again.
                          cmd.recurse = 0;
                          if (c.options) c.options(cmd);
                      }),
                  c.result);
        // A row with result 12 expects no names. The archive was removed before the add, and
        // storedNames returns an empty list when it can't count one.
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_F(ExactNamesTest, AddingOneTwinReplacesThatEntryAloneInEveryMode)
{
    addTree();
    struct Step {
        uint16_t function;
        std::time_t fileTime;
        const char* contents;
        int result;
        const char* expected;
    };
    // The steps build on each other. The first file date lies before the tree was made, so a plain
    // add must replace the entry whatever its date. 1400000000 is then older than the stored
    // 1500000000, so nothing is added and "added" stays; 1900000000 is newer and replaces it.
    const Step steps[] = {
        {kZipAdd, 1500000000, "added\n", 0, "added\n"},
        {kZipAddIfNewer, 1400000000, "older\n", 12, "added\n"},
        {kZipAddIfNewer, 1900000000, "newer\n", 0, "newer\n"},
    };
    const std::string file = hostOf("tree/readme");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.contents);
        // Writing sets the file's time to now, so the step's time has to be set after it.
        ASSERT_TRUE(testing::writeHostFile(file, s.contents));
        struct utimbuf times {
            s.fileTime, s.fileTime
        };
        ::utime(file.c_str(), &times);
        EXPECT_EQ(add(kArchive, {exactItem("c:\\tree\\readme")}, [&](ZIPCMD& c) { c.function = s.function; }),
                  s.result);
        // The vector's size shows a doubled entry, which the set compared on the next line would
        // hide.
        EXPECT_EQ(testing::storedNames(kArchive).size(), kAll.size()) << "no entry doubled or lost";
        EXPECT_EQ(stored(), kAll);
        EXPECT_EQ(contentsOf("readme"), s.expected);
        EXPECT_EQ(contentsOf("README"), "upper\n");
    }
}

TEST_F(ExactNamesTest, AnArchiveHoldingANameTwiceKeepsItOnceWhenTheFileReplacesIt)
{
    // zipfile only warns about a repeated name and writes it all the same, so the warning is
    // silenced. The script stands between double quotes in the shell command and so may use only
    // single quotes itself.
    const std::string script =
        "import sys, zipfile, warnings; warnings.simplefilter('ignore'); "
        "z = zipfile.ZipFile(sys.argv[1], 'w'); "
        "[z.writestr(n, n + ' old') for n in ('readme', 'README', 'readme')]; z.close()";
    const std::string make = "python3 -c \"" + script + "\" '" + hostOf("t.zip") + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "python3 is needed to write the duplicate names";
    // Makes sure the listing really shows the name twice, in archive order, before the add;
    // otherwise the later check would prove nothing.
    ASSERT_EQ(testing::storedNames(kArchive), (std::vector<std::string>{"readme", "README", "readme"}));
    ASSERT_EQ(add(kArchive, {exactItem("c:\\tree\\readme")}), 0);
    // One "readme" is left, ahead of "README", and the second copy is gone. Its text now comes
    // from the tree, while "README" keeps the "README old" that the script wrote and not the
    // tree's "upper".
    EXPECT_EQ(testing::storedNames(kArchive), (std::vector<std::string>{"readme", "README"}));
    EXPECT_EQ(contentsOf("readme"), "lower\n");
    EXPECT_EQ(contentsOf("README"), "README old");
}

}  // namespace
}  // namespace vantzip
