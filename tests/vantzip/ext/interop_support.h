#pragma once
// Shared by the engine's outside tests: running the oracle tools, the generated fixture tree,
// and comparing directory trees.

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace vantzip::exttest {

// Runs a program found on PATH, without a shell, in cwd (or the current directory when empty),
// with stdin from stdinFile (or /dev/null), and returns its exit code (-1 when it could not be
// started or died from a signal) and what it wrote to stderr and, unless stdoutFile names a
// file to write it to, stdout.
struct ToolResult {
    int exitCode = -1;
    std::string output;
};
ToolResult RunTool(const std::vector<std::string>& argv, const std::string& cwd = {}, const std::string& stdinFile = {},
                   const std::string& stdoutFile = {});
bool ToolAvailable(const std::string& program);

// Sets what every test of this kind needs in its process: TZ=UTC (DOS times are local, so the
// date text is predictable) and a UTF-8 locale for the tools that convert names.
void SetToolEnvironment();

bool WriteHostFile(const std::string& path, const std::string& contents);
std::string ReadHostFile(const std::string& path);
void SetFileTime(const std::string& path, std::time_t when);

// A file tree as relative paths ("fixture/sub/a.c", "/" separators) to what is there.
struct TreeNode {
    enum class Type { File, Directory, Symlink, Other } type = Type::File;
    std::string contents;  // file bytes or symlink target
    std::time_t mtime = 0;
};
using Tree = std::map<std::string, TreeNode>;

Tree ReadTree(const std::string& root);
// "" when both trees hold the same paths with the same types and bytes; else the first
// difference in words. Directory and symlink times are not compared; file times are when
// timeTolerance is not negative.
std::string CompareTrees(const Tree& expected, const Tree& actual, int timeTolerance = -1);

// The generated fixture: text, binary, an empty file, an empty directory, names with blanks
// and non-ASCII letters, nested directories and a multi-megabyte entry, all under "fixture/".
// Every file carries kFixtureTime as its modification time.
constexpr std::time_t kFixtureTime = 1623752430;  // 2021-06-15 10:20:30 UTC
constexpr const char* kFixtureDateText = "06/15/2021 10:20";
void WriteFixture(const std::string& hostRoot);
// The names a writer stores for the fixture: files and directories ("fixture/empty dir/").
std::vector<std::string> FixtureFileNames();
std::vector<std::string> FixtureDirectoryNames();

// Deterministic bytes of a kind: text lines, incompressible binary, or a mix.
std::string GeneratedText(std::size_t size, uint32_t seed);
std::string GeneratedBinary(std::size_t size, uint32_t seed);

}  // namespace vantzip::exttest
