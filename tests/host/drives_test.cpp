/*
 * Checks how drive letters are given to host directories and how paths are translated between the
 * two forms. A table starts from the mounts file, with letters remembered from an earlier run kept
 * for their mounts; the INI file and then the environment change it, and "/" gets Z: if no other
 * drive maps it. Most tests build such a table from sample files in a temporary folder or set
 * drives by hand. The CurrentDrives tests use the process-wide table instead, which takes up
 * changes to the INI file or environment only on ReloadDrives.
 */
#include "host/atomicfile.h"
#include "host/drives.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host::Drive;
using host::DriveKind;
using host::DriveTable;

// Tests pass m_mounts and m_sys to DriveTable explicitly, so the real mounts of the machine have
// no influence on the letters.
class DriveTableTest : public ::testing::Test {
protected:
    // A file in /proc/self/mounts form and a sysfs block tree with sdb removable (its
    // partition sdb1 takes the disk's flag) and sda fixed.
    void SetUp() override
    {
        m_root = m_drives.Root();
        m_mounts = m_root + "/mounts";
        m_sys = m_root + "/sys/class/block";
        const std::string devices = m_root + "/sys/devices";
        fs::create_directories(devices + "/sdb/sdb1");
        fs::create_directories(devices + "/sda/sda2");
        fs::create_directories(m_sys);
        ASSERT_TRUE(host::WriteFileAtomically(devices + "/sdb/removable", "1\n"));
        ASSERT_TRUE(host::WriteFileAtomically(devices + "/sda/removable", "0\n"));
        // The link leads to the partition's folder inside its disk's folder, so the flag is found
        // one level above the link's target: sdb1 resolves to devices/sdb/sdb1, and
        // devices/sdb/removable holds 1.
        fs::create_directory_symlink(devices + "/sdb/sdb1", m_sys + "/sdb1");
        fs::create_directory_symlink(devices + "/sda/sda2", m_sys + "/sda2");
        ASSERT_TRUE(host::WriteFileAtomically(m_mounts, kSampleMounts));
    }

    // Creates the directory as well, because an override that names a missing one is ignored.
    std::string Dir(const std::string& name) const
    {
        const std::string dir = m_root + "/" + name;
        fs::create_directories(dir);
        return dir;
    }

    // Besides ordinary mounts there are kernel file systems and other mounts that get no letter,
    // /home listed twice, a blank written as the octal escape \040, a line with too few fields and
    // an empty one. sdc1 and sdd1 have no entry in the sysfs tree, so their kind cannot come from
    // a removable flag.
    static constexpr const char* kSampleMounts =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw,nosuid 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "devpts /dev/pts devpts rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sdb1 /mnt/stick vfat rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "server:/export /srv/nfs nfs4 rw 0 0\n"
        "/dev/sdc1 /media/me/My\\040Disk vfat rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "/dev/sdd1 /run/media/me/USB exfat rw 0 0\n"
        "garbage\n"
        "\n";

    host::testing::TempDrives m_drives{"C"};
    std::string m_root, m_mounts, m_sys;
};

TEST_F(DriveTableTest, DefaultTableFromMounts)
{
    const DriveTable table = DriveTable::FromMounts(m_mounts, m_sys);
    // The first two removable mounts take A: and B:, and "/" takes C:. The rest go from D: upwards
    // in the order of the file, so the third removable one, USB, ends up at H: after /srv/nfs. The
    // second /home line adds nothing.
    const struct {
        char letter;
        const char* dir;
        DriveKind kind;
    } expected[] = {
        {'A', "/mnt/stick", DriveKind::Removable},
        {'B', "/media/me/My Disk", DriveKind::Removable},
        {'C', "/", DriveKind::Fixed},
        {'D', "/home", DriveKind::Fixed},
        {'E', "/tmp", DriveKind::RamDrive},
        {'F', "/media/cdrom", DriveKind::CdRom},
        {'G', "/srv/nfs", DriveKind::Network},
        {'H', "/run/media/me/USB", DriveKind::Removable},
    };
    ASSERT_EQ(table.Drives().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Drive& drive = table.Drives()[i];
        EXPECT_EQ(drive.letter, expected[i].letter);
        EXPECT_EQ(drive.hostDir, expected[i].dir) << drive.letter;
        EXPECT_EQ(drive.kind, expected[i].kind) << drive.letter;
        EXPECT_FALSE(drive.capacity);
    }
    EXPECT_TRUE(table.IsRemovable('a'));
    EXPECT_FALSE(table.IsRemovable('C'));
    EXPECT_EQ(table.KindOf('Q'), DriveKind::None);
}

TEST_F(DriveTableTest, MissingMountsFileStillHasDriveC)
{
    // Without any mounts "/" is still reachable, as C:.
    const DriveTable table = DriveTable::FromMounts(m_root + "/nope", m_sys);
    ASSERT_EQ(table.Drives().size(), 1u);
    EXPECT_EQ(table.Find('c')->hostDir, "/");
}

TEST_F(DriveTableTest, OverridesFromIniThenEnvironment)
{
    const std::string ini = m_root + "/KELMAR.INI";
    const std::string usb = Dir("usb"), me = Dir("me"), env = Dir("env");
    ASSERT_TRUE(host::WriteFileAtomically(
        ini, "[Drives]\nA=" + usb + ",removable\nd=" + me + "\nK=" + m_root + "/missing\nE=none\n"));
    host::DriveSources sources{m_mounts, m_sys, ini, "D=" + env + ",network;G=;C=" + Dir("c") + ",fixed", "", {}};
    // D: passes through all three layers: /home by default, then me from the INI file, then env
    // from the environment. E=none and an empty G= both remove a default letter.
    const DriveTable table = DriveTable::Build(sources);

    EXPECT_EQ(table.Find('A')->hostDir, usb);
    EXPECT_EQ(table.KindOf('A'), DriveKind::Removable);
    EXPECT_EQ(table.Find('D')->hostDir, env) << "the environment wins over the INI file";
    EXPECT_EQ(table.KindOf('D'), DriveKind::Network);
    EXPECT_EQ(table.Find('E'), nullptr);
    EXPECT_EQ(table.Find('G'), nullptr);
    EXPECT_EQ(table.Find('K'), nullptr) << "a missing directory is ignored";
    EXPECT_EQ(table.KindOf('F'), DriveKind::CdRom) << "untouched letters keep the default";
    // C no longer maps "/", so Z does.
    ASSERT_NE(table.Find('Z'), nullptr);
    EXPECT_EQ(table.Find('Z')->hostDir, "/");
}

TEST_F(DriveTableTest, OverrideEntryForms)
{
    // The directory is itself called floppy, and the sub folder used in one case is never created,
    // so that path has to be reduced as text.
    const std::string dir = Dir("floppy");
    const std::string comma = Dir("a,b");
    // Each entry is applied to an empty table. A comma may belong to the path: for T the last
    // part, fixed, is a known kind and is cut off, while for U the whole text a,b names an
    // existing directory. The entry ending in ",floppy" has neither a known kind nor such a
    // directory and is refused. So are a capacity that is negative or has trailing letters, a
    // relative path, and a star with a directory.
    const struct {
        std::string entry;
        bool taken;
        std::string hostDir;
        DriveKind kind;
        std::optional<int64_t> capacity;
    } cases[] = {
        {"A=" + dir + ",removable,1457664", true, dir, DriveKind::Removable, 1457664},
        {"a = " + dir + " , REMOVABLE ", true, dir, DriveKind::Removable, std::nullopt},
        {"D=" + dir, true, dir, DriveKind::Fixed, std::nullopt},
        {"D=" + dir + "/sub/..//", true, dir, DriveKind::Fixed, std::nullopt},
        {"R=" + dir + ",ramdrive", true, dir, DriveKind::RamDrive, std::nullopt},
        {"S=" + dir + ",cdrom", true, dir, DriveKind::CdRom, std::nullopt},
        {"T=" + comma + ",fixed", true, comma, DriveKind::Fixed, std::nullopt},
        {"U=" + comma, true, comma, DriveKind::Fixed, std::nullopt},
        {"A=" + dir + ",floppy", false, "", DriveKind::None, std::nullopt},
        {"A=" + dir + ",removable,-5", false, "", DriveKind::None, std::nullopt},
        {"A=" + dir + ",removable,12x", false, "", DriveKind::None, std::nullopt},
        {"A=relative/dir", false, "", DriveKind::None, std::nullopt},
        {"AB=" + dir, false, "", DriveKind::None, std::nullopt},
        {"1=" + dir, false, "", DriveKind::None, std::nullopt},
        {"=" + dir, false, "", DriveKind::None, std::nullopt},
        {"no equals sign", false, "", DriveKind::None, std::nullopt},
        {"*=" + dir, false, "", DriveKind::None, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        DriveTable table;
        // ApplyOverrides returns the number of entries it took, here one or none.
        EXPECT_EQ(table.ApplyOverrides(c.entry, ';'), c.taken ? 1 : 0);
        if (!c.taken) {
            EXPECT_TRUE(table.Drives().empty());
            continue;
        }
        ASSERT_EQ(table.Drives().size(), 1u);
        EXPECT_EQ(table.Drives()[0].hostDir, c.hostDir);
        EXPECT_EQ(table.Drives()[0].kind, c.kind);
        EXPECT_EQ(table.Drives()[0].capacity, c.capacity);
    }
}

TEST_F(DriveTableTest, GarbageEnvironmentLeavesDefaults)
{
    // A bare C without an equals sign is skipped, whereas "C=" is a valid entry that removes the
    // letter.
    host::DriveSources sources{m_mounts, m_sys, "", ";;;=;==;\x01\x02;C;C=;;;Q=/nonexistent,fixed;%s%s%n", "", {}};
    const DriveTable table = DriveTable::Build(sources);
    const DriveTable defaults = DriveTable::FromMounts(m_mounts, m_sys);
    // "C=" removes C, so "/" comes back as Z; the rest is the default table.
    ASSERT_EQ(table.Drives().size(), defaults.Drives().size());
    EXPECT_EQ(table.Find('C'), nullptr);
    EXPECT_EQ(table.Find('Z')->hostDir, "/");
    EXPECT_EQ(table.Find('Q'), nullptr);
}

TEST_F(DriveTableTest, ClearAllThenMapTestDrives)
{
    const std::string c = Dir("c");
    // The star clears the default letters and C= then adds one. Z: appears although the star
    // removes everything, so it must be added after the overrides, once it is known that no drive
    // maps "/".
    host::DriveSources sources{m_mounts, m_sys, "", "*=none;C=" + c, "", {}};
    const DriveTable table = DriveTable::Build(sources);
    ASSERT_EQ(table.Drives().size(), 2u);
    EXPECT_EQ(table.Drives()[0].hostDir, c);
    EXPECT_EQ(table.Drives()[1].letter, 'Z');
}

TEST(DriveTablePaths, DosToHostAndBack)
{
    // The directories are nested on purpose: "/" contains /home/me, which contains /home/me/music.
    DriveTable table;
    table.Set(Drive{'C', "/", DriveKind::Fixed, {}});
    table.Set(Drive{'D', "/home/me", DriveKind::Fixed, {}});
    table.Set(Drive{'E', "/home/me/music", DriveKind::Fixed, {}});
    table.Set(Drive{'A', "/tmp/fl", DriveKind::Removable, 1457664});

    // Dots are resolved within the drive, so d:\..\..\etc\passwd stops at the root of D: and gives
    // /home/me/etc/passwd. d:docs counts from the drive's root too, as there is no current
    // directory per drive. Without a drive letter there is no host path.
    const struct {
        const char* dos;
        std::optional<std::string> host;
    } toHost[] = {
        {"c:\\data\\backup.zip", "/data/backup.zip"},
        {"C:\\", "/"},
        {"c:", "/"},
        {"d:\\Docs\\Report.TXT", "/home/me/Docs/Report.TXT"},
        {"d:/docs//x/", "/home/me/docs/x"},
        {"d:docs", "/home/me/docs"},
        {"D:\\a\\.\\b\\..\\c", "/home/me/a/c"},
        {"d:\\..\\..\\etc\\passwd", "/home/me/etc/passwd"},
        {"a:\\disk1.zip", "/tmp/fl/disk1.zip"},
        {"q:\\x", std::nullopt},
        {"\\no\\drive", std::nullopt},
        {"relative", std::nullopt},
        {"", std::nullopt},
        {"1:\\x", std::nullopt},
    };
    for (const auto& c : toHost) EXPECT_EQ(table.ToHost(c.dos), c.host) << c.dos;

    // The drive with the longest matching directory wins, compared by whole path components:
    // music/a.mp3 goes to E:, but musical stays on D: and /home/mex on C:. The path is normalised
    // first, so music/../x ends on D:. A backslash within a host name has no DOS form, since it
    // would read as a separator.
    const struct {
        const char* host;
        std::optional<std::string> dos;
    } toDos[] = {
        {"/data/backup.zip", "C:\\data\\backup.zip"},
        {"/", "C:\\"},
        {"/home/me", "D:\\"},
        {"/home/me/Docs/Report.TXT", "D:\\Docs\\Report.TXT"},
        {"/home/me/music/a.mp3", "E:\\a.mp3"},
        {"/home/me/musical", "D:\\musical"},
        {"/home/mex", "C:\\home\\mex"},
        {"/home/me/./music/../x//", "D:\\x"},
        {"/tmp/back\\slash", std::nullopt},
        {"relative/path", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : toDos) EXPECT_EQ(table.ToDos(c.host), c.dos) << c.host;

    // The star on ToHost needs a mapped letter, which holds for these four.
    for (const char* dos : {"C:\\data\\backup.zip", "D:\\Docs\\Report.TXT", "E:\\a b\\ü.txt", "A:\\"})
        EXPECT_EQ(table.ToDos(*table.ToHost(dos)), dos);
}

TEST(DriveTablePaths, NoDosFormWithoutCoveringDrive)
{
    DriveTable table;
    table.Set(Drive{'D', "/home/me", DriveKind::Fixed, {}});
    EXPECT_EQ(table.ToDos("/etc/passwd"), std::nullopt);
    // From here on Z: covers what D: does not; D: still wins below /home/me because its directory
    // is the longer match.
    table.MapRootWhenUnmapped();
    EXPECT_EQ(table.ToDos("/etc/passwd"), "Z:\\etc\\passwd");
    EXPECT_EQ(table.ToDos("/home/me/x"), "D:\\x");
}

TEST(DriveTablePaths, NormaliseHostPath)
{
    // ".." at the root stays at the root, and a relative path comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},        {"//", "/"},  {"/a/b/", "/a/b"},      {"/a//b/./c", "/a/b/c"},
        {"/a/../..", "/"}, {"/..", "/"}, {"rel/./x", "rel/./x"}, {"/a/b/../c", "/a/c"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(host::NormaliseHostPath(in), out) << in;
}

TEST(DriveLetter, OfDosPaths)
{
    EXPECT_EQ(host::DriveLetterOf("c:\\x"), 'C');
    EXPECT_EQ(host::DriveLetterOf("Z:"), 'Z');
    EXPECT_EQ(host::DriveLetterOf("c"), 0);
    EXPECT_EQ(host::DriveLetterOf("\\x"), 0);
    // In UTF-8 the é takes two bytes, so the colon is not the second byte, and neither byte is an
    // ASCII letter.
    EXPECT_EQ(host::DriveLetterOf("é:"), 0);
}

TEST(CurrentDrives, ReloadsFromEnvironment)
{
    {
        // A: gets a kind and a capacity, C: and D: the defaults. With the Z: for "/" that makes
        // the four drives counted below.
        host::testing::TempDrives drives("A=removable,1457664;C;D");
        EXPECT_EQ(host::DosToHost("c:\\x.txt"), drives.HostDir('C', "x.txt"));
        EXPECT_EQ(host::HostToDos(drives.HostDir('D', "sub")), "D:\\sub");
        EXPECT_TRUE(host::IsRemovableDrive('a'));
        EXPECT_EQ(host::DriveKindOf('D'), DriveKind::Fixed);
        EXPECT_EQ(host::DriveKindOf('E'), DriveKind::None);
        EXPECT_EQ(host::CurrentDrives()->Find('A')->capacity, 1457664);
        EXPECT_EQ(host::CurrentDrives()->Find('Z')->hostDir, "/");
        EXPECT_EQ(host::CurrentDrives()->Drives().size(), 4u);

        host::DriveTable custom;
        custom.Set(Drive{'M', "/", DriveKind::Network, {}});
        // Replaces the whole table, not just M:, until ReloadDrives builds it again from its
        // sources.
        host::SetCurrentDrives(custom);
        EXPECT_EQ(host::DriveKindOf('M'), DriveKind::Network);
        host::ReloadDrives();
        EXPECT_EQ(host::DriveKindOf('M'), DriveKind::None);
    }
    EXPECT_NE(host::CurrentDrives()->Find('C'), nullptr);
}

TEST(CurrentDrives, ReadsDrivesSectionOfKelmarIni)
{
    host::testing::TempDrives drives("C");
    const std::string extra = drives.Root() + "/extra";
    fs::create_directories(extra);
    ASSERT_TRUE(host::WriteFileAtomically(drives.IniFile(), "[Drives]\nM=" + extra + ",network\n"));
    host::ReloadDrives();
    // KELMAR_DRIVES clears every letter first, so the INI's M: goes too: the environment wins.
    EXPECT_EQ(host::DriveKindOf('M'), DriveKind::None);
    ::setenv("KELMAR_DRIVES", ("C=" + drives.HostDir('C')).c_str(), 1);
    // The variable now sets C: alone and no longer clears the other letters, so the INI's M:
    // survives.
    host::ReloadDrives();
    EXPECT_EQ(host::DriveKindOf('M'), DriveKind::Network);
    EXPECT_EQ(host::DosToHost("m:\\f"), extra + "/f");
}

TEST(JoinDos, OneBackslashBetweenDirectoryAndName)
{
    // A bare "c:" gets a backslash too, since c:a.txt would be relative to the drive. An empty
    // directory adds none, and an empty name leaves the directory with its backslash at the end.
    const struct {
        const char* directory;
        const char* name;
        const char* joined;
    } cases[] = {
        {"c:\\", "a.txt", "c:\\a.txt"},
        {"c:\\docs", "a.txt", "c:\\docs\\a.txt"},
        {"c:\\docs\\", "a.txt", "c:\\docs\\a.txt"},
        {"c:", "a.txt", "c:\\a.txt"},
        {"", "a.txt", "a.txt"},
        {"c:\\docs", "", "c:\\docs\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::JoinDos(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
}

}  // namespace

namespace host {
namespace {

TEST_F(DriveTableTest, MountsKeepTheirRememberedLettersAndNewOnesTakeFreeLetters)
{
    // /tmp had K: and /srv/nfs had D: last time; /gone had E: and is not mounted now.
    const RememberedLetters remembered = {{"/tmp", 'K'}, {"/srv/nfs", 'D'}, {"/gone", 'E'}};
    // /home comes first but finds D: taken by /srv/nfs and E: held for /gone, so it gets F:. The
    // CD and USB follow at G: and H:, and /tmp has its K: although lower letters are free.
    const DriveTable table = DriveTable::FromMounts(m_mounts, m_sys, remembered);
    const std::pair<char, const char*> expected[] = {
        {'A', "/mnt/stick"},   {'B', "/media/me/My Disk"}, {'C', "/"},    {'D', "/srv/nfs"}, {'F', "/home"},
        {'G', "/media/cdrom"}, {'H', "/run/media/me/USB"}, {'K', "/tmp"},
    };
    ASSERT_EQ(table.Drives().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.Drives()[i].letter, expected[i].first) << expected[i].second;
        EXPECT_EQ(table.Drives()[i].hostDir, expected[i].second);
    }
    EXPECT_EQ(table.Find('E'), nullptr) << "the letter of a mount that is away stays free for it";
}

TEST_F(DriveTableTest, TheHomeDirectoryGetsHUnlessTakenOrConfigured)
{
    const std::string ini = m_root + "/KELMAR.INI";
    const std::string home = Dir("home/me");
    struct Case {
        const char* what;
        std::string drivesSection;
        char letter;
    } cases[] = {
        {"default", "", 'H'},
        {"configured", "[Drives]\nHome=J\n", 'J'},
        {"switched off", "[Drives]\nHome=none\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(host::WriteFileAtomically(ini, c.drivesSection));
        // No mounts: C: and the home directory only.
        const DriveTable table = DriveTable::Build({m_root + "/nope", m_sys, ini, std::nullopt, home, {}});
        // Letter 0 stands for no home drive, in which case only C: may be left.
        const Drive* drive = c.letter ? table.Find(c.letter) : nullptr;
        if (c.letter == 0) {
            EXPECT_EQ(table.Drives().size(), 1u);
            continue;
        }
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->hostDir, home);
        EXPECT_EQ(table.ToDos(home + "/notes.txt"), std::string(1, c.letter) + ":\\notes.txt");
    }
    ASSERT_TRUE(host::WriteFileAtomically(ini, ""));
    // Without a home directory USB would get H:, as in the default table; here it moves on to I:.
    const DriveTable full = DriveTable::Build({m_mounts, m_sys, ini, std::nullopt, home, {}});
    EXPECT_EQ(full.Find('H')->hostDir, home) << "H: is kept for the home directory, mounts go around it";
    EXPECT_EQ(full.Find('I')->hostDir, "/run/media/me/USB");
    // The home drive has to be in the table before the overrides run, or the star would miss it.
    // C=/ maps the root, so no Z: is added and one drive remains.
    EXPECT_EQ(DriveTable::Build({m_mounts, m_sys, ini, "*=none;C=/", home, {}}).Drives().size(), 1u)
        << "*=none removes it as any other";
}

TEST_F(DriveTableTest, LettersWrittenToTheIniComeBackNextTime)
{
    const std::string ini = m_root + "/KELMAR.INI";
    ASSERT_TRUE(host::WriteFileAtomically(ini, ""));
    const DriveTable first = DriveTable::Build({m_mounts, m_sys, ini, std::nullopt, "", {}});
    // Must come before the second Build, which reads the letters back from the same INI file. The
    // root is not stored.
    RememberDriveLetters(ini, first);
    const RememberedLetters remembered = ReadRememberedLetters(ini);
    EXPECT_EQ(remembered.at("/tmp"), 'E');
    EXPECT_EQ(remembered.count("/"), 0u);

    // Next run /home is gone: the others keep their letters.
    const std::string fewer = m_root + "/mounts2";
    ASSERT_TRUE(host::WriteFileAtomically(fewer,
                                          "/dev/sda1 / ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n"
                                          "server:/export /srv/nfs nfs4 rw 0 0\n"
                                          "/dev/sde1 /mnt/new ext4 rw 0 0\n"));
    // D:, F: and H: are held for /home, the CD and USB, which are all away, and E: and G: are in
    // use again. The first letter left for /mnt/new is I:.
    const DriveTable second = DriveTable::Build({fewer, m_sys, ini, std::nullopt, "", {}});
    EXPECT_EQ(second.Find('E')->hostDir, "/tmp");
    EXPECT_EQ(second.Find('G')->hostDir, "/srv/nfs");
    EXPECT_EQ(second.Find('D'), nullptr) << "/home's letter waits for it";
    EXPECT_EQ(second.Find('I')->hostDir, "/mnt/new") << "a new mount takes a letter no remembered one holds";
}

}  // namespace
}  // namespace host
