// libFuzzer target for the reading side of the engine: the input is taken as an archive and
// counted, listed entry by entry, matched, its comment read, and tested (every entry inflated
// and checked, nothing written). Inputs whose last byte is odd are tested with a password, so
// that the decryption path is reached as well; inputs whose first byte is odd lie on a
// removable drive, where they are read as a disk of a spanned set when they look like one (the
// question for another disk is answered Cancel).

#include "host/drives.h"
#include "vantzip/vantzip.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counting a hostile archive may claim billions of entries; listing stops well before that.
constexpr uint64_t kMaxListed = 4096;

// F: is a fixed drive, R: a removable one, each a directory of its own, below TMPDIR
// (scripts/fuzz.sh points it into the build directory: libFuzzer may end the process without
// running this destructor).
struct Workspace {
    std::string dir;

    Workspace()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelmar-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        mkdir((dir + "/f").c_str(), 0700);
        mkdir((dir + "/r").c_str(), 0700);
        setenv("KELMAR_DRIVES", ("*=none;F=" + dir + "/f;R=" + dir + "/r,removable").c_str(), 1);
        setenv("KELMAR_INI", (dir + "/KELMAR.INI").c_str(), 1);
        host::ReloadDrives();
    }
    ~Workspace()
    {
        for (const char* d : {"/f", "/r"}) {
            unlink((dir + d + "/input.zip").c_str());
            rmdir((dir + d).c_str());
        }
        rmdir(dir.c_str());
    }
};

int16_t CancelQuestions(int16_t kind, int16_t, int16_t, int16_t, const char*, char*, void*)
{
    return kind == 0 ? 2 : 1;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

vantzip::UNZIPCMD Command(uint16_t function, const char* archive)
{
    vantzip::UNZIPCMD cmd;
    cmd.function = function;
    cmd.archive = archive;
    cmd.quiet = 1;
    cmd.messageProc = CancelQuestions;
    return cmd;
}

void ReadComment(const char* archive)
{
    vantzip::UNZIPCMD length = Command(vantzip::kUnzipCommentLength, archive);
    if (vantzip::DUNZIP(length) != 0 || length.countOrSize == 0 || length.countOrSize > 0xFFFF) return;
    std::vector<char> buffer(length.countOrSize + 1, '\0');
    vantzip::UNZIPCMD comment = Command(vantzip::kUnzipComment, archive);
    comment.commentBuffer = buffer.data();
    comment.countOrSize = length.countOrSize;
    vantzip::DUNZIP(comment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Workspace workspace;
    const bool removable = size > 0 && (data[0] & 1);
    const char* archive = removable ? "R:\\input.zip" : "F:\\input.zip";
    if (!WriteInput(workspace.dir + (removable ? "/r" : "/f") + "/input.zip", data, size)) return 0;

    vantzip::UNZIPCMD count = Command(vantzip::kUnzipCount, archive);
    if (vantzip::DUNZIP(count) == 0) {
        const uint64_t listed = count.countOrSize < kMaxListed ? count.countOrSize : kMaxListed;
        for (uint64_t i = 0; i < listed; ++i) {
            vantzip::ZIPENTRYINFO info;
            vantzip::UNZIPCMD next = Command(vantzip::kUnzipNextEntry, archive);
            next.info = &info;
            if (vantzip::DUNZIP(next) != 0) break;
        }
    }

    vantzip::UNZIPCMD matching = Command(vantzip::kUnzipCountMatching, archive);
    matching.items = {"*.txt", "a\\*.*"};
    matching.matchingMarker = 1;
    vantzip::DUNZIP(matching);

    ReadComment(archive);

    vantzip::UNZIPCMD test = Command(vantzip::kUnzipExtract, archive);
    test.items = {"*.*"};
    test.destination = "";
    test.testOnly = 1;
    if (size > 0 && (data[size - 1] & 1)) {
        test.password = "password";
        test.decryption = 8;
    }
    vantzip::DUNZIP(test);
    return 0;
}
