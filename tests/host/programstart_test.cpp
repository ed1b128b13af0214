// What the launch watcher asks of processes: running, parent, and which files they hold open.

#include "host/atomicfile.h"
#include "host/programstart.h"
#include "host/testing/tempdrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

TEST(ProgramStart, ProcessesAndTheirOpenFiles)
{
    testing::TempDrives root{"C"};
    const std::string file = root.Root() + "/held.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "x"));
    EXPECT_FALSE(IsFileOpenByAnyProcess(file));
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(IsFileOpenByAnyProcess(file));
    ::close(fd);
    EXPECT_FALSE(IsFileOpenByAnyProcess(file));
    EXPECT_FALSE(IsFileOpenByAnyProcess(root.Root() + "/missing.txt"));

    EXPECT_TRUE(IsProcessRunning(::getpid()));
    EXPECT_EQ(ParentProcessOf(::getpid()), ::getppid());
    // A child that ended but was not reaped yet has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    for (int i = 0; i < 200 && IsProcessRunning(child); ++i) ::usleep(10000);
    EXPECT_FALSE(IsProcessRunning(child));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessRunning(child));
    EXPECT_EQ(ParentProcessOf(child), 0);
    EXPECT_FALSE(IsProcessRunning(0));

    // Without a starter nothing starts.
    EXPECT_EQ(StartProgram({"/bin/true"}, false), std::nullopt);
}

}  // namespace
}  // namespace host
