/*
 * Checks how a list of archive entries becomes a tree of ZIPNODE objects, and how that tree is
 * then searched, summed, walked and changed. In most tests a FakeListing goes into
 * BuildFromArchive and the assertions read the nodes that come out; others start from
 * NewArchiveRoot and add children by hand. A node is looked up by its exact spelling, while its
 * name and path are lower-case and serve for sorting and display. The root's complete flag tells
 * whether the whole listing was read. Walks with the First and Next functions keep their position
 * in the parent node, so they share state between calls on that node.
 */
#include "archive/treebuild.h"
#include "archive/zipnode.h"
#include "host/testing/scriptedprompter.h"
#include "tests/archive/fakelisting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace kelmar {
namespace {

// Restarts the directory or the file walk of the node, because the position is held in the node
// and not here. The result holds the lower-case names in walk order, so callers have to compare it
// with lower-case text.
std::vector<std::string> Names(ZIPNODE* node, bool directories)
{
    std::vector<std::string> out;
    for (ZIPNODE* c = directories ? FirstDirectory(node) : FirstFile(node); c != nullptr;
         c = directories ? NextDirectory(node) : NextFile(node))
        out.push_back(c->name);
    return out;
}

TEST(ArchiveTree, NodesAreExactSpellingsWithLowerCaseSortNames)
{
    // No entry stands for Src itself, so that directory has to be made on the way to Main.C. The
    // final slash of src/util/ is what marks an entry as a directory.
    FakeListing listing({{"Src/Main.C", 100, 40, "01/02/2024 10:11"},
                         {"src/util/", 0, 0, "01/03/2024 09:00"},
                         {"README", 7, 7, "01/04/2024 08:00"}});
    auto root = BuildFromArchive("C:\\Data\\Backup.ZIP", listing);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->complete, 1);
    EXPECT_EQ(root->kind, NodeKind::Archive);
    // The root's path is the folder of the archive on disk and ends in a backslash. FullPath joins
    // it with the name, and SpelledPath gives the same location with its capitals kept.
    EXPECT_EQ(root->path, "c:\\data\\");
    EXPECT_EQ(root->name, "backup.zip");
    EXPECT_EQ(FullPath(root.get()), "c:\\data\\backup.zip");
    EXPECT_EQ(SpelledPath(root.get()), "C:\\Data\\Backup.ZIP");

    // Src/ and src/ are two directories.
    ZIPNODE* upper = root->children.Find("Src");
    // Both lookups must give a node before the two are compared, since one null and one valid
    // pointer would also count as different.
    ZIPNODE* lower = root->children.Find("src");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(upper->kind, NodeKind::Directory);
    EXPECT_EQ(upper->name, "src");
    // Paths below the root are relative to the archive, so a top-level directory has an empty path
    // and not the path of the ZIP file.
    EXPECT_EQ(upper->path, "");
    EXPECT_EQ(upper->dateTime, "01/02/2024 10:11");  // from the entry that first needed it
    EXPECT_EQ(lower->dateTime, "01/03/2024 09:00");

    ZIPNODE* mainc = upper->children.Find("Main.C");
    ASSERT_NE(mainc, nullptr);
    // Children are keyed by spelling. The lower-case name main.c is no key, although it is the
    // node's name.
    EXPECT_EQ(upper->children.Find("main.c"), nullptr);
    EXPECT_EQ(mainc->kind, NodeKind::File);
    EXPECT_EQ(mainc->name, "main.c");
    EXPECT_EQ(mainc->path, "src");
    EXPECT_EQ(mainc->parent, upper);
    EXPECT_EQ(mainc->size, 100u);
    EXPECT_EQ(mainc->compressedSize, 40u);
    EXPECT_EQ(FullPath(mainc), "src\\main.c");
    EXPECT_EQ(SpelledPath(mainc), "Src\\Main.C");

    ZIPNODE* util = lower->children.Find("util");
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->kind, NodeKind::Directory);
    EXPECT_EQ(util->path, "src");
    EXPECT_TRUE(util->children.Empty());

    ZIPNODE* readme = root->children.Find("README");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(root->children.Find("readme"), nullptr);
    EXPECT_EQ(readme->name, "readme");
    EXPECT_EQ(FullPath(readme), "readme");
    EXPECT_EQ(SpelledPath(readme), "README");

    // Both counts take direct children. The util directory one level further down is not among the
    // 2, and Main.C is not added to the single file README.
    EXPECT_EQ(CountDirectories(root.get()), 2);
    EXPECT_EQ(CountFiles(root.get()), 1);
    EXPECT_EQ(CountFiles(upper), 1);
    EXPECT_EQ(CountDirectories(lower), 1);
}

// Names that differ only in case are different nodes, and a file beside a directory of another
// case has its own place: every such archive opens with every entry in the tree.
TEST(ArchiveTree, CaseTwinsAreSeparateNodes)
{
    // Each row gives entries in archive order and the complete set of paths expected from them.
    // The list is compared as a whole, so a node too many fails as well as a missing one.
    struct Case {
        const char* label;
        std::vector<FakeEntry> entries;
        std::vector<std::string> spelledPaths;  // every node below the root, as Describe-d paths
    };
    // The paths are written in byte order, with capitals before small letters, to match the sort
    // below. The file and directory rows come in both orders of arrival and expect the same
    // result. The wildcard row has a?.txt beside ab.txt: if names were matched as patterns, the
    // two could be taken for one.
    const std::vector<Case> cases = {
        {"file twins", {{"README", 1, 1, ""}, {"readme", 2, 2, ""}}, {"README", "readme"}},
        {"directory twins",
         {{"Docs/a.txt", 1, 1, ""}, {"docs/a.txt", 2, 2, ""}, {"docs/", 0, 0, ""}},
         {"Docs", "Docs\\a.txt", "docs", "docs\\a.txt"}},
        {"file beside a directory", {{"Build", 1, 1, ""}, {"build/x.o", 2, 2, ""}}, {"Build", "build", "build\\x.o"}},
        {"directory then a file", {{"build/x.o", 2, 2, ""}, {"Build", 1, 1, ""}}, {"Build", "build", "build\\x.o"}},
        {"wildcard names",
         {{"a?.txt", 1, 1, ""}, {"ab.txt", 1, 1, ""}, {"d*/", 0, 0, ""}, {"docs/[x].txt", 1, 1, ""}},
         {"a?.txt", "ab.txt", "d*", "docs", "docs\\[x].txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeListing listing(c.entries);
        auto root = BuildFromArchive("c:\\x.zip", listing);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->complete, 1);
        std::vector<std::string> paths;
        // The walk calls itself for each child, so it needs a std::function with a name that the
        // lambda can capture; a plain auto lambda could not refer to itself.
        std::function<void(const ZIPNODE*)> walk = [&](const ZIPNODE* node) {
            node->children.ForEach([&](const ZIPNODE* child) {
                paths.push_back(SpelledPath(child));
                walk(child);
            });
        };
        walk(root.get());
        // Children are visited in hash bucket order, which says nothing about spelling, so the
        // paths are sorted before the comparison.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, c.spelledPaths);
    }
}

// A single entry creates a, b and c on its way down. At each level a node's path equals the
// FullPath of its parent: d.txt has the path a\b\c, and c has a\b. Entry names use slashes, the
// paths in the tree backslashes.
TEST(ArchiveTree, DeepPathsFollowTheParentInvariant)
{
    FakeListing listing({{"a/b/c/d.txt", 1, 1, "x"}});
    auto root = BuildFromArchive("d:\\z.zip", listing);
    ZIPNODE* c = FindDirectory(root.get(), "a\\b\\c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "c");
    EXPECT_EQ(c->path, "a\\b");
    ZIPNODE* d = c->children.Find("d.txt");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->path, "a\\b\\c");
    EXPECT_EQ(FullPath(d), "a\\b\\c\\d.txt");
}

TEST(ArchiveTree, SqueezesBlankRunsInDates)
{
    EXPECT_EQ(SqueezeBlanks("01/02/24  10:11"), "01/02/24 10:11");
    EXPECT_EQ(SqueezeBlanks("a    b  c"), "a b c");
    EXPECT_EQ(SqueezeBlanks("plain"), "plain");

    // The same squeezing has to happen while the tree is built. The date reaches two nodes, the
    // file and the directory made for it, and both must have the short form.
    FakeListing listing({{"dir/f.txt", 1, 1, "01/02/2024   10:11"}});
    auto root = BuildFromArchive("c:\\a.zip", listing);
    ZIPNODE* dir = root->children.Find("dir");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->dateTime, "01/02/2024 10:11");
    EXPECT_EQ(dir->children.Find("f.txt")->dateTime, "01/02/2024 10:11");
}

// A listing that fails still gives a root, never null in these cases. Callers therefore have to
// look at complete to tell an empty archive from one that could not be read: both have no
// children, but complete is 1 for the first and 0 for the second.
TEST(ArchiveTree, ListingOutcomesSetComplete)
{
    struct Case {
        const char* label;
        std::vector<FakeEntry> entries;
        int64_t count;  // -1: the count fails; otherwise entries.size() unless larger
        int failAt;     // NextEntryInfo fails at this index (-1: never)
        int expectComplete;
        std::size_t expectChildren;
    };
    // In the last row a.txt is read at index 0 and the call for index 1 fails. One child stays in
    // the tree and complete is 0.
    const std::vector<Case> cases = {
        {"empty archive", {}, 0, -1, 1, 0},
        {"count fails", {}, -1, -1, 0, 0},
        {"next entry fails keeps what was read", {{"a.txt", 1, 1, ""}, {"b.txt", 1, 1, ""}}, 2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeListing listing(c.entries);
        // These overrides have to be in place before the build, which reads the count and then the
        // entries.
        listing.count = c.count;
        listing.failAt = c.failAt;
        auto root = BuildFromArchive("c:\\x.zip", listing);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->complete, c.expectComplete);
        EXPECT_EQ(root->children.Size(), c.expectChildren);
    }
}

// An entry below a file of the archive (a link and then a name through it) has no place in the
// tree: the rest of the archive opens, and the user is told once which entries are left out. A
// name the tree refuses with its own message does not open.
TEST(ArchiveTree, EntriesBelowAFileAreLeftOutAndNamedOnce)
{
    // The message field is the part after the common text, one line for each entry left out. A
    // null message selects the other outcome, where the backslash in a name ends the build with
    // its own message.
    struct Case {
        const char* label;
        std::vector<FakeEntry> entries;
        const char* message;
        int expectComplete;
    };
    const std::string leftOut =
        "These entries are not shown and not extracted: a folder of their path is a file or a "
        "link of the archive.";
    // Leaving entries out does not make the tree incomplete, so complete stays 1 in those rows. In
    // the third row two entries lie below the file d/f, and both names appear in one message. In
    // the fourth row d/sub is first a directory and then becomes a file, so the later d/sub/y has
    // nowhere to go while the earlier d/sub/x raises no message.
    const std::vector<Case> cases = {
        {"a link, then a name through it",
         {{"lnk", 1, 1, ""}, {"lnk/passwd", 1, 1, ""}, {"c.txt", 1, 1, ""}},
         "\nlnk/passwd",
         1},
        {"dot entries", {{".", 1, 1, ""}, {"./x.txt", 1, 1, ""}}, "\n./x.txt", 1},
        {"deeper below a file",
         {{"d/f", 1, 1, ""}, {"x", 1, 1, ""}, {"d/f/g/h.txt", 1, 1, ""}, {"d/f/i", 1, 1, ""}},
         "\nd/f/g/h.txt\nd/f/i",
         1},
        {"a file replacing a directory, then a child",
         {{"d/sub/x", 1, 1, ""}, {"d/sub", 1, 1, ""}, {"d/sub/y", 1, 1, ""}},
         "\nd/sub/y",
         1},
        {"backslash between directories", {{"a\\b.txt", 1, 1, ""}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::ScriptedPrompter prompter;
        host::testing::ExpectedQuestion question;
        question.text = c.message ? leftOut + c.message : std::string("Unable to find directory delineator");
        question.icon = c.message ? host::Icon::Exclamation : host::Icon::Stop;
        // The question is queued before the build because the build itself asks it. One expected
        // question per row also fixes that several entries left out are reported together.
        prompter.Expect(question, host::kIdOk);
        FakeListing listing(c.entries);
        auto root = BuildFromArchive("c:\\x.zip", listing);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->complete, c.expectComplete);
    }
}

TEST(ArchiveTree, LaterDuplicateReplacesEarlierAndDirectoryEntryDoesNotChangeDirectory)
{
    // The directory d gets its date from the first entry that needs it, and its own entry d/
    // arrives too late to change that. The second d/x.txt takes the place of the first, so there
    // is one child and its size is 9, not 1.
    FakeListing listing({{"d/x.txt", 1, 1, "first"}, {"d/", 0, 0, "second"}, {"d/x.txt", 9, 3, "third"}});
    auto root = BuildFromArchive("c:\\x.zip", listing);
    EXPECT_EQ(root->complete, 1);
    ZIPNODE* d = root->children.Find("d");
    EXPECT_EQ(d->dateTime, "first");
    ASSERT_EQ(d->children.Size(), 1u);
    EXPECT_EQ(d->children.Find("x.txt")->size, 9u);
    EXPECT_EQ(d->children.Find("x.txt")->flags, 0);
}

// Every node below `node` as "path|kind|size|date|parent ok", in a fixed order.
void Describe(const ZIPNODE* node, std::vector<std::string>& out)
{
    // The spelling is part of each row because FullPath is lower-case: without it, the directories
    // D and d would give equal rows. A wrong parent pointer adds text to the row, so it shows up
    // in the comparison too.
    node->children.ForEach([&](const ZIPNODE* c) {
        out.push_back(FullPath(c) + "|" + std::to_string(static_cast<int>(c->kind)) + "|" + std::to_string(c->size) +
                      "|" + c->dateTime + "|" + c->spelling + (c->parent == node ? "" : "|wrong parent"));
        Describe(c, out);
    });
}

TEST(ArchiveTree, ListingBuildsTheSameTreeAsInsertingEachEntryOnItsOwn)
{
    // Runs of one directory, a directory replaced by a file of its name (and entries below it
    // afterwards), a file replaced by a directory entry's walk, spelling changes between runs.
    const std::vector<std::vector<FakeEntry>> listings = {
        {{"d/a", 1, 1, "1"}, {"d/b", 2, 2, "2"}, {"d/sub/c", 3, 3, "3"}, {"d/d", 4, 4, "4"}, {"e/f", 5, 5, "5"}},
        {{"d/sub/x", 1, 1, "1"}, {"d/sub/y", 2, 2, "2"}, {"d/sub", 3, 3, "3"}, {"d/z", 4, 4, "4"}},
        {{"d/sub/x", 1, 1, "1"}, {"d/sub", 3, 3, "3"}, {"d/sub/y", 2, 2, "2"}},
        {{"D/One", 1, 1, "1"}, {"d/two", 2, 2, "2"}, {"D/three", 3, 3, "3"}, {"d/", 0, 0, "4"}, {"d/four", 4, 4, "5"}},
        {{"a/b/", 0, 0, "1"}, {"a/b/c", 1, 1, "2"}, {"a/", 0, 0, "3"}, {"a/b/c", 9, 9, "4"}, {"top", 7, 7, "5"}},
    };
    for (const auto& entries : listings) {
        SCOPED_TRACE(entries.front().name + " ... " + entries.back().name);
        FakeListing listing(entries);
        auto built = BuildFromArchive("c:\\x.zip", listing);
        // The second tree is the reference: InsertEntry gets the root and the full entry name each
        // time, so no insertion depends on where the one before it ended.
        auto inserted = NewArchiveRoot("c:\\", "x.zip");
        // An entry below a file is left out of both; the rest goes in.
        for (const FakeEntry& e : entries) InsertEntry(inserted.get(), e.name, e.size, e.compressedSize, e.date, 0);
        EXPECT_EQ(built->complete, 1);
        std::vector<std::string> fromListing, oneByOne;
        Describe(built.get(), fromListing);
        Describe(inserted.get(), oneByOne);
        // Neither list is sorted, so the trees must agree in the order of their children as well
        // as in content.
        EXPECT_EQ(fromListing, oneByOne);
        // Two empty lists would also be equal, so this makes sure there was something to compare.
        EXPECT_FALSE(fromListing.empty());
    }
}

// Of the 16 flag bits the top one is kept. 0xFFFF becomes 0x8000, and 0x7FFF, which has all the
// others set, becomes 0.
TEST(ArchiveTree, KeepsOnlyTheEncryptedBit)
{
    FakeListing listing({{"e.txt", 1, 1, "", 0xFFFF}, {"p.txt", 1, 1, "", 0x7FFF}});
    auto root = BuildFromArchive("c:\\x.zip", listing);
    EXPECT_EQ(root->children.Find("e.txt")->flags, 0x8000);
    EXPECT_EQ(root->children.Find("p.txt")->flags, 0);
}

// Gives each test a newly built tree, so one test may remove or replace nodes without changing
// what the next one sees. It holds Src with Main.C (100 bytes), src with util\deep\x.h (30 bytes)
// and README (7 bytes) at the top.
class SampleTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listing ends with this function while the tree lives on, so the nodes must not
        // depend on it after the build.
        FakeListing listing({{"Src/Main.C", 100, 40, "d"},
                             {"src/util/", 0, 0, "d"},
                             {"src/util/deep/x.h", 30, 10, "d"},
                             {"README", 7, 5, "d"}});
        root = BuildFromArchive("C:\\Data\\Backup.ZIP", listing);
        ASSERT_EQ(root->complete, 1);
    }
    std::unique_ptr<ZIPNODE> root;
};

TEST_F(SampleTree, FindDirectoryStopsAtTheDeepestDirectory)
{
    struct Case {
        const char* path;
        const char* expect;  // SpelledPath of the result
    };
    // Components are exact spellings: Src and src are two directories, SRC is neither.
    const Case cases[] = {
        {"src\\util", "src\\util"},         {"src\\nothere", "src"},      {"/src//util", "src\\util"},
        {"README", "C:\\Data\\Backup.ZIP"}, {"", "C:\\Data\\Backup.ZIP"}, {"Src\\Main.C", "Src"},
        {"SRC", "C:\\Data\\Backup.ZIP"},    {"Src\\util", "Src"},         {"src/util/deep/", "src\\util\\deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SpelledPath(FindDirectory(root.get(), c.path)), c.expect);
    }
}

TEST_F(SampleTree, SumsSizes)
{
    // Totals adds to its arguments, so they have to start at zero. Compressed: 40 + 0 + 10 + 5 =
    // 55; uncompressed: 100 + 0 + 30 + 7 = 137.
    uint64_t compressed = 0, uncompressed = 0;
    Totals(root.get(), compressed, uncompressed);
    EXPECT_EQ(compressed, 55u);
    EXPECT_EQ(uncompressed, 137u);
    ZIPNODE* upper = root->children.Find("Src");
    EXPECT_EQ(DirectFilesSize(upper), 100u);
    EXPECT_EQ(TotalSize(upper), 100u);
    // The 30 bytes are those of x.h, two directories below src. TotalSize goes down the whole
    // subtree, while DirectFilesSize of the root counts README alone.
    EXPECT_EQ(TotalSize(root->children.Find("src")), 30u);
    EXPECT_EQ(TotalSize(root.get()), 137u);
    EXPECT_EQ(DirectFilesSize(root.get()), 7u);
    ZIPNODE* mainc = upper->children.Find("Main.C");
    // A file has no children, so both functions give its own size.
    EXPECT_EQ(TotalSize(mainc), 100u);
    EXPECT_EQ(DirectFilesSize(mainc), 100u);
    uint64_t c2 = 5, u2 = 5;  // accumulates onto what the caller has
    Totals(mainc, c2, u2);
    // 5 + 40 compressed and 5 + 100 uncompressed.
    EXPECT_EQ(c2, 45u);
    EXPECT_EQ(u2, 105u);
}

TEST_F(SampleTree, RemoveChildIsExactAndDestroysSubtree)
{
    EXPECT_FALSE(RemoveChild(root.get(), "nothing"));
    EXPECT_FALSE(RemoveChild(root.get(), "SRC"));
    EXPECT_TRUE(RemoveChild(root.get(), "src"));
    EXPECT_EQ(root->children.Find("src"), nullptr);
    ASSERT_NE(root->children.Find("Src"), nullptr);
    EXPECT_EQ(CountDirectories(root.get()), 1);
    // The 30 bytes of x.h went with src, although the file lay two levels below it: 137 - 30 =
    // 107.
    EXPECT_EQ(TotalSize(root.get()), 107u);
    EXPECT_FALSE(RemoveChild(root.get(), "src"));
}

// Checks who may be a parent and what happens to a child of the same spelling. AddChild takes over
// the node through a unique_ptr, so the tests look at a new node before the move and afterwards
// reach it through the parent.
TEST_F(SampleTree, AddChildRefusesFileParentsAndReplacesBySpelling)
{
    ZIPNODE* readme = root->children.Find("README");
    EXPECT_FALSE(AddChild(readme, MakeChildNode(*readme, NodeKind::File, "x")));
    ZIPNODE* src = root->children.Find("src");
    auto replacement = MakeChildNode(*src, NodeKind::Directory, "util");
    // The path is set from the future parent when the node is made, before it is in the tree.
    EXPECT_EQ(replacement->path, "src");
    EXPECT_TRUE(AddChild(src, std::move(replacement)));
    // The new util replaces the old one with its whole subtree and nothing is merged, so deep is
    // gone and src still has one child.
    EXPECT_TRUE(src->children.Find("util")->children.Empty());
    EXPECT_EQ(src->children.Size(), 1u);
    EXPECT_EQ(src->children.Find("util")->parent, src);
    // Another spelling is another child.
    auto twin = MakeChildNode(*src, NodeKind::Directory, "UTIL");
    EXPECT_EQ(twin->name, "util");
    EXPECT_TRUE(AddChild(src, std::move(twin)));
    EXPECT_EQ(src->children.Size(), 2u);
}

TEST(ArchiveTree, NewArchiveRootIsEmptyAndComplete)
{
    auto root = NewArchiveRoot("C:\\Work\\", "New.ZIP");
    EXPECT_EQ(root->kind, NodeKind::Archive);
    EXPECT_EQ(root->path, "c:\\work\\");
    EXPECT_EQ(root->name, "new.zip");
    EXPECT_EQ(root->complete, 1);
    EXPECT_TRUE(root->children.Empty());
    EXPECT_EQ(root->dateTime, "");
    EXPECT_EQ(root->flags, 0);
    EXPECT_EQ(FullPath(root.get()), "c:\\work\\new.zip");
    // A directory without its final backslash still gives a full path.
    EXPECT_EQ(FullPath(NewArchiveRoot("c:\\work", "a.zip").get()), "c:\\work\\a.zip");
    // With no directory at all the name stands alone, and no backslash is put in front of it.
    EXPECT_EQ(FullPath(NewArchiveRoot("", "a.zip").get()), "a.zip");
}

// Fixes the enumeration order by working it out a second time from BucketOf. All the names are
// free of capital letters, because Names returns lower-case names and they are compared with the
// spellings here.
TEST(ArchiveTreeChildren, EnumerationFollowsBucketsNewestFirst)
{
    // The order: buckets 0..16 by the 16-bit h*33+c hash, most recently added first within one.
    const std::vector<std::string> names = {"a",      "b",    "r",    "readme.txt", "s",  "zz", "\xe9t\xe9",
                                            "main.c", "util", "docs", "b2",         "c3", "d4", "e5"};
    auto root = NewArchiveRoot("c:\\", "t.zip");
    for (const std::string& n : names) AddChild(root.get(), MakeChildNode(*root, NodeKind::File, n));

    std::vector<std::pair<int, int>> expected;  // (bucket, -insertion index)
    // The negated index makes an ascending sort put later additions first. Both "a" (index 0) and
    // "r" (index 2) fall in bucket 12, so their pairs are (12, 0) and (12, -2) and "r" comes
    // before "a".
    for (int i = 0; i < static_cast<int>(names.size()); ++i) expected.push_back({ZipChildren::BucketOf(names[i]), -i});
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> expectedNames;
    for (auto [bucket, negIndex] : expected) expectedNames.push_back(names[-negIndex]);

    EXPECT_EQ(Names(root.get(), false), expectedNames);
    // "a" is 97; 97 % 17 == 12. "\xe9" counts as -23: (0*33 - 23) & 0xFFFF = 65513 -> 65513 % 17.
    EXPECT_EQ(ZipChildren::BucketOf("a"), 97 % 17);
    EXPECT_EQ(ZipChildren::BucketOf("\xe9"), 65513 % 17);
    // 97 * 33 + 98 = 3299, which leaves 1 when divided by 17.
    EXPECT_EQ(ZipChildren::BucketOf("ab"), (97 * 33 + 98) % 17);
}

// The directory walk and the file walk of one node each have their own cursor, and removing a
// child must keep a cursor valid.
TEST(ArchiveTreeChildren, SeparateCursorsForDirectoriesAndFilesSurviveRemoval)
{
    auto root = NewArchiveRoot("c:\\", "t.zip");
    for (const char* d : {"d1", "d2", "d3"}) AddChild(root.get(), MakeChildNode(*root, NodeKind::Directory, d));
    for (const char* f : {"f1", "f2"}) AddChild(root.get(), MakeChildNode(*root, NodeKind::File, f));

    std::set<std::string> dirs, files;
    ZIPNODE* d = FirstDirectory(root.get());
    ZIPNODE* f = FirstFile(root.get());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(f, nullptr);
    dirs.insert(d->name);
    files.insert(f->name);
    // Interleaved walks do not disturb each other.
    while ((d = NextDirectory(root.get())) != nullptr) {
        dirs.insert(d->name);
        // With three directories the loop runs twice. The first turn gets the second file and the
        // next one gets null, which must not disturb the directory walk.
        if ((f = NextFile(root.get())) != nullptr) files.insert(f->name);
    }
    EXPECT_EQ(dirs, (std::set<std::string>{"d1", "d2", "d3"}));
    EXPECT_EQ(files, (std::set<std::string>{"f1", "f2"}));

    // Removing the child a cursor is about to visit moves the cursor on instead of leaving it
    // dangling.
    ZIPNODE* first = FirstDirectory(root.get());
    std::set<std::string> seen = {first->name};
    ZIPNODE* upcoming = nullptr;
    {
        // Advancing a copy of the cursor finds the next directory without moving the real walk.
        // Advance returns files too, so the loop skips them until it meets a directory or the end.
        ChildCursor peek = root->dirCursor;
        while ((upcoming = root->children.Advance(peek)) != nullptr && upcoming->kind != NodeKind::Directory) {}
    }
    ASSERT_NE(upcoming, nullptr);
    // The name is copied first because RemoveChild destroys the node. It can serve as the key
    // since these names are spelled in lower case.
    std::string removed = upcoming->name;
    EXPECT_TRUE(RemoveChild(root.get(), removed));
    while (ZIPNODE* next = NextDirectory(root.get())) seen.insert(next->name);
    // Of three directories one was visited and one removed, so the rest of the walk must still
    // find the third.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count(removed), 0u);
}

}  // namespace
}  // namespace kelmar
