// libFuzzer target for the reading side of the engine: the input is taken as an archive and
// counted, listed entry by entry, matched, its comment read, and tested (every entry inflated
// and checked, nothing written). Inputs whose last byte is odd are tested with a password, so
// that the decryption path is reached as well.

#include "host/drives.h"
#include "vantzip/vantzip.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counting a hostile archive may claim billions of entries; listing stops well before that.
constexpr uint64_t kMaxListed = 4096;

struct Workspace {
    std::string dir;
    std::string archive;

    Workspace() {
        char name[] = "/tmp/kelmar-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        archive = dir + "/input.zip";
        setenv("KELMAR_DRIVES", ("*=none;F=" + dir).c_str(), 1);
        setenv("KELMAR_INI", (dir + "/KELMAR.INI").c_str(), 1);
        host::ReloadDrives();
    }
    ~Workspace() {
        unlink(archive.c_str());
        rmdir(dir.c_str());
    }
};

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ReadComment() {
    vantzip::UNZIPCMD length;
    length.function = vantzip::kUnzipCommentLength;
    length.archive = "F:\\input.zip";
    if (vantzip::DUNZIP(length) != 0 || length.countOrSize == 0 || length.countOrSize > 0xFFFF) return;
    std::vector<char> buffer(length.countOrSize + 1, '\0');
    vantzip::UNZIPCMD comment;
    comment.function = vantzip::kUnzipComment;
    comment.archive = "F:\\input.zip";
    comment.commentBuffer = buffer.data();
    comment.countOrSize = length.countOrSize;
    vantzip::DUNZIP(comment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Workspace workspace;
    if (!WriteInput(workspace.archive, data, size)) return 0;

    vantzip::UNZIPCMD count;
    count.function = vantzip::kUnzipCount;
    count.archive = "F:\\input.zip";
    count.quiet = 1;
    if (vantzip::DUNZIP(count) == 0) {
        const uint64_t listed = count.countOrSize < kMaxListed ? count.countOrSize : kMaxListed;
        for (uint64_t i = 0; i < listed; ++i) {
            vantzip::ZIPENTRYINFO info;
            vantzip::UNZIPCMD next;
            next.function = vantzip::kUnzipNextEntry;
            next.archive = "F:\\input.zip";
            next.info = &info;
            next.quiet = 1;
            if (vantzip::DUNZIP(next) != 0) break;
        }
    }

    vantzip::UNZIPCMD matching;
    matching.function = vantzip::kUnzipCountMatching;
    matching.archive = "F:\\input.zip";
    matching.items = {"*.txt", "a\\*.*"};
    matching.matchingMarker = 1;
    matching.quiet = 1;
    vantzip::DUNZIP(matching);

    ReadComment();

    vantzip::UNZIPCMD test;
    test.function = vantzip::kUnzipExtract;
    test.archive = "F:\\input.zip";
    test.items = {"*.*"};
    test.destination = "";
    test.testOnly = 1;
    test.quiet = 1;
    if (size > 0 && (data[size - 1] & 1)) {
        test.password = "password";
        test.decryption = 8;
    }
    vantzip::DUNZIP(test);
    return 0;
}
