// Times building the tree of a 100,000-entry archive: once from a recorded listing (the tree
// alone) and once through the engine bridge on a real archive in a temporary drive.
//     bench_archive_tree [entries]

#include "archive/treebuild.h"
#include "host/drives.h"
#include "host/testing/tempdrives.h"
#include "tests/archive/fakelisting.h"
#include "tests/archive/zipwriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Entry 100 becomes Project/Dir0/Sub2/File100.txt. As 100 and 7 share no factor, the directories
// repeat only after 700 entries, so 100,000 entries put 142 or 143 files in each. Neighbouring
// entries never share a directory, so the builder keeps switching between branches.
std::vector<kelmar::FakeEntry> Entries(int count)
{
    std::vector<kelmar::FakeEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = "Project/Dir" + std::to_string(i % 100) + "/Sub" + std::to_string(i % 7) + "/File" +
                           std::to_string(i) + ".txt";
        entries.push_back({name, 1000, 400, "03/05/2024  10:20", 0});
    }
    return entries;
}

template <typename Fn>
double Seconds(Fn&& fn)
{
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::vector<kelmar::FakeEntry> entries = Entries(count);

    kelmar::FakeListing listing(entries);
    std::unique_ptr<kelmar::ZIPNODE> root;
    // The archive has not been written to the temporary drive yet; the entries come from the
    // listing, so this figure leaves out reading a file.
    const double fromListing = Seconds([&] { root = kelmar::BuildFromArchive("c:\\big.zip", listing); });
    std::printf("tree from a recorded listing of %d entries: %.3f s (complete %d)\n", count, fromListing,
                root->complete);
    // Besides timing the destruction, this leaves root empty, so the assignment in the engine run
    // below does not also pay for freeing the first tree.
    const double destroy = Seconds([&] { root.reset(); });
    std::printf("destroying it: %.3f s\n", destroy);

    ::testing::InitGoogleTest(&argc, argv);
    // Must exist before DosToHost is called, so that drive C leads to the temporary directory.
    host::testing::TempDrives drives("C");
    std::vector<kelmar::testing::StoredEntry> stored;
    stored.reserve(entries.size());
    // Reuses the recorded names with one byte of content each, so both trees have the same shape
    // and writing the archive stays cheap.
    for (const auto& e : entries) stored.push_back({e.name, "x"});
    const std::string hostPath = host::DosToHost("c:\\big.zip").value_or("");
    if (!kelmar::testing::WriteStoredZip(hostPath, stored)) {
        std::printf("cannot write %s\n", hostPath.c_str());
        return 1;
    }
    const double fromEngine = Seconds([&] { root = kelmar::BuildFromArchive("c:\\big.zip"); });
    std::printf("tree through the engine from a real archive of %d entries: %.3f s (complete %d)\n", count, fromEngine,
                root->complete);
    return 0;
}
