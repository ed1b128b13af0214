// Times reading and listing a directory of many files the way a file manager
// window does: the directory read into the model, then the sorted display lines.
// Not a test; run by hand: bench_filemgr_listing [files]

#include "filemgr/filelist.h"
#include "filemgr/fmdoc.h"
#include "filemgr/fmentry.h"

#include "host/drives.h"
#include "appcore/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kelmar-bench-listing";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c" / "many");
    for (int i = 0; i < files; ++i) std::ofstream(root / "c" / "many" / ("file" + std::to_string(i) + ".dat")) << i;
    setenv("KELMAR_DRIVES", ("*=none;C=" + (root / "c").string()).c_str(), 1);
    host::ReloadDrives();

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto drive = kelmar::MakeRoot('C', true);
    kelmar::FMENTRY* many = drive->FindSubdirectory("many");
    if (many == nullptr || !many->ReadChildren(kelmar::kReadFiles, true)) {
        std::fprintf(stderr, "cannot read the directory\n");
        return 1;
    }
    const auto read = Clock::now();
    uint64_t total = 0;
    const auto lines = kelmar::BuildFileLines(*many, kelmar::kFmColumnDate | kelmar::kFmColumnSize,
                                              host::LetterCase::Lower, kelmar::kFmSortDate, false, total);
    const auto listed = Clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("%zu files: read %.1f ms, lines sorted by date %.1f ms, total %.1f ms\n", lines.size(),
                ms(read - start), ms(listed - read), ms(listed - start));
    std::filesystem::remove_all(root);
    return 0;
}
