// Writes the distribution folder: copies or SZDD-compresses each file into it (keeping its mode
// and modification time) and writes SETUP.INI from its template with the expanded total.
//
//     mkdist OUTDIR SETUP.INI.in [--copy FILE | --compress FILE]...

#include "setup/szdd.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool ReadAll(const fs::path& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

bool WriteAll(const fs::path& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

// Writes one file of the distribution and gives it the source's mode and time.
bool Place(const fs::path& source, const fs::path& outDir, bool compress, uintmax_t& expandedTotal)
{
    std::string contents;
    if (!ReadAll(source, contents)) return false;
    expandedTotal += contents.size();
    fs::path target = outDir / source.filename();
    if (compress) {
        const setup::CompressedName name = setup::CompressedNameFor(source.filename().string());
        target = outDir / name.diskName;
        contents = setup::CompressSzdd(contents, name.storedCharacter);
    }
    std::error_code error;
    if (!WriteAll(target, contents)) return false;
    fs::permissions(target, fs::status(source).permissions(), error);
    fs::last_write_time(target, fs::last_write_time(source), error);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::cerr << "usage: mkdist OUTDIR SETUP.INI.in [--copy FILE | --compress FILE]...\n";
        return 2;
    }
    const fs::path outDir = argv[1];
    std::error_code error;
    fs::create_directories(outDir, error);
    uintmax_t total = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if ((option != "--copy" && option != "--compress") ||
            !Place(argv[i + 1], outDir, option == "--compress", total)) {
            std::cerr << "mkdist: cannot place " << argv[i + 1] << "\n";
            return 1;
        }
    }
    std::string script;
    if (!ReadAll(argv[2], script)) {
        std::cerr << "mkdist: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::string marker = "@SPACE_REQUIRED@";
    if (const auto at = script.find(marker); at != std::string::npos)
        script.replace(at, marker.size(), std::to_string(total));
    return WriteAll(outDir / "SETUP.INI", script) ? 0 : 1;
}
