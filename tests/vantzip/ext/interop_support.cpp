/*
 * Starts outside programs with their streams redirected, reads and writes host files, and makes
 * repeatable test data that can be compared as trees. WriteFixture puts the generated files on
 * disk and stamps their times, while ReadTree turns a directory into a map that CompareTrees
 * checks against another. The generators depend on nothing but size and seed, so two runs give the
 * same bytes. SetToolEnvironment changes this process, and the tools see it because RunTool hands
 * them environ; it therefore has to be called before they are started.
 */
#include "interop_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace vantzip::exttest {

ToolResult RunTool(const std::vector<std::string>& argv, const std::string& cwd, const std::string& stdinFile,
                   const std::string& stdoutFile)
{
    ToolResult result;
    char outputName[] = "/tmp/kelmar-tool-XXXXXX";
    int outputFd = mkstemp(outputName);
    if (outputFd < 0) return result;
    // The descriptor stays usable after the name is gone, so no temporary file is left behind
    // whichever way the function ends.
    unlink(outputName);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY, 0);
    if (stdoutFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // When stdout goes to the same descriptor, both streams share one file offset, so their text
    // is interleaved in the order written instead of one overwriting the other.
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    // File actions run in the order they were added. The change of directory comes last, so
    // relative stdinFile and stdoutFile paths are resolved against the caller's directory, not
    // cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    // The pointers refer to the strings in argv, which must outlive the spawn. argv needs at least
    // one element, because args[0] is the program to look up.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated. Once it returns, the tool has ended
        // and its output can be read without a pipe that might fill up and block it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    // The child moved the shared offset to the end of its output; without going back to the start
    // the loop below would read nothing.
    lseek(outputFd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t n;
    while ((n = read(outputFd, buffer, sizeof buffer)) > 0) result.output.append(buffer, size_t(n));
    close(outputFd);
    if (spawned != 0) result.output = "could not start " + argv[0];
    return result;
}

bool ToolAvailable(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    // Empty parts of PATH are skipped, so a program in the current directory is not found through
    // them.
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

void SetToolEnvironment()
{
    setenv("TZ", "UTC", 1);
    // Makes the C library in this process take up the new TZ; child processes read it from their
    // own environment.
    tzset();
    setenv("LC_ALL", "C.UTF-8", 1);
}

bool WriteHostFile(const std::string& path, const std::string& contents)
{
    std::error_code ec;
    // An error here is not reported by itself: if the directory is missing, the open below fails
    // and the returned stream state is false.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), std::streamsize(contents.size()));
    return bool(out.flush());
}

std::string ReadHostFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetFileTime(const std::string& path, std::time_t when)
{
    // The same time is set for last access and last modification, and a symlink is stamped itself
    // instead of its target.
    timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

Tree ReadTree(const std::string& root)
{
    Tree tree;
    std::error_code ec;
    // An error from opening or stepping ends the walk, and the tree keeps what was gathered so
    // far. A root that does not exist gives an empty tree.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const std::string path = it->path().string();
        std::string relative = fs::relative(it->path(), root).generic_string();
        TreeNode node;
        struct stat st {};
        lstat(path.c_str(), &st);
        node.mtime = st.st_mtime;
        if (S_ISLNK(st.st_mode)) {
            node.type = TreeNode::Type::Symlink;
            node.contents = fs::read_symlink(it->path(), ec).string();
        } else if (S_ISDIR(st.st_mode)) {
            node.type = TreeNode::Type::Directory;
        } else if (S_ISREG(st.st_mode)) {
            node.contents = ReadHostFile(path);
        } else {
            node.type = TreeNode::Type::Other;
        }
        tree.emplace(std::move(relative), std::move(node));
    }
    return tree;
}

std::string CompareTrees(const Tree& expected, const Tree& actual, int timeTolerance)
{
    // Paths are visited in map order and the first mismatch returns, with type checked before
    // contents and contents before time.
    for (const auto& [path, node] : expected) {
        auto found = actual.find(path);
        if (found == actual.end()) return "missing: " + path;
        if (found->second.type != node.type) return "different type: " + path;
        if (found->second.contents != node.contents) {
            return "different contents: " + path + " (" + std::to_string(found->second.contents.size()) +
                   " bytes, expected " + std::to_string(node.contents.size()) + ")";
        }
        // The limit itself still passes: with a tolerance of 2 and an expected time of 100, 102 is
        // accepted and 103 is reported.
        if (timeTolerance >= 0 && node.type == TreeNode::Type::File &&
            std::llabs(static_cast<long long>(found->second.mtime - node.mtime)) > timeTolerance) {
            return "different modification time: " + path + " (" + std::to_string(found->second.mtime) + ", expected " +
                   std::to_string(node.mtime) + ")";
        }
    }
    // Each expected path has been found by now, so the only difference left is a path that exists
    // in actual alone.
    for (const auto& entry : actual) {
        if (!expected.count(entry.first)) return "unexpected: " + entry.first;
    }
    return {};
}

namespace {

// A xorshift step. State 1 becomes 8193 after the first line, stays 8193 after the second and ends
// as 270369. A state of 0 would stay 0 forever.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

struct FixtureFile {
    const char* name;
    std::string contents;
};

std::string MixedContents()
{
    std::string out;
    // Whole chunks of 262,144 bytes are added until the limit is passed, which takes 14 of them,
    // or 3,670,016 bytes. The chunk number is part of the seed, so chunks of the same kind differ.
    for (uint32_t chunk = 0; out.size() < 3'500'000; ++chunk) {
        switch (chunk % 3) {
            case 0:
                out += GeneratedText(256 * 1024, chunk + 10);
                break;
            case 1:
                out += GeneratedBinary(256 * 1024, chunk + 10);
                break;
            default:
                out += std::string(256 * 1024, '\0');
                break;
        }
    }
    return out;
}

const std::vector<FixtureFile>& FixtureFiles()
{
    // Built on the first call and kept, so WriteFixture and FixtureFileNames work from the same
    // list and the large entry is generated once.
    static const std::vector<FixtureFile> files = {
        {"fixture/readme.txt", GeneratedText(20000, 1)},
        {"fixture/data.bin", GeneratedBinary(65536, 2)},
        {"fixture/empty.txt", ""},
        {"fixture/name with blanks.txt", GeneratedText(3000, 3)},
        {"fixture/Grüße/Ærøskøbing ñ.txt", GeneratedText(500, 4)},
        {"fixture/sub/deeper/source.c", GeneratedText(8000, 5)},
        {"fixture/big/mixed.dat", MixedContents()},
    };
    return files;
}

}  // namespace

std::string GeneratedText(std::size_t size, uint32_t seed)
{
    static const char* const words[] = {"archive",   "entry",  "deflate", "header", "the", "of", "central",
                                        "directory", "return", "int",     "size",   "{",   "}",  ";",
                                        "name",      "Kelmar", "volume",  "data",   "=",   "0"};
    uint32_t state = seed * 2654435761u + 1;
    std::string out;
    while (out.size() < size) {
        // A line has 3 to 11 words, since the remainder is 0 to 8.
        int lineWords = 3 + int(NextRandom(state) % 9);
        for (int i = 0; i < lineWords; ++i) {
            out += words[NextRandom(state) % (sizeof words / sizeof *words)];
            out += ' ';
        }
        out += '\n';
    }
    // The loop stops only after a whole line, so the text is cut to the exact size and may end
    // inside a word without a newline.
    out.resize(size);
    return out;
}

std::string GeneratedBinary(std::size_t size, uint32_t seed)
{
    uint32_t state = seed * 2246822519u + 7;
    std::string out(size, '\0');
    for (char& c : out) c = char(NextRandom(state) & 0xFF);
    return out;
}

void WriteFixture(const std::string& hostRoot)
{
    for (const FixtureFile& f : FixtureFiles()) {
        const std::string path = hostRoot + "/" + f.name;
        WriteHostFile(path, f.contents);
        SetFileTime(path, kFixtureTime);
    }
    // The other directories appear as parents of files in WriteHostFile; this one has no file and
    // must be made by itself.
    fs::create_directories(hostRoot + "/fixture/empty dir");
}

std::vector<std::string> FixtureFileNames()
{
    std::vector<std::string> names;
    for (const FixtureFile& f : FixtureFiles()) names.push_back(f.name);
    return names;
}

std::vector<std::string> FixtureDirectoryNames()
{
    // Written by hand, so it must be kept in step with the paths in FixtureFiles and with the
    // empty directory made in WriteFixture.
    return {"fixture/", "fixture/empty dir/", "fixture/Grüße/", "fixture/sub/", "fixture/sub/deeper/", "fixture/big/"};
}

}  // namespace vantzip::exttest
