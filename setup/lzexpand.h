#pragma once
// Reading distribution files with LZ expansion: SZDD-compressed files (such as X.EX_) expand
// through libmspack, any other file reads as it is.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace setup {

// Error results of the expansion, negative as the copy loop tests them (libmspack's error
// number, negated).
inline constexpr int kExpandOpenError = -2;
inline constexpr int kExpandReadError = -3;
inline constexpr int kExpandWriteError = -4;

// The expanded name of a file on the distribution disk: its own name, or for a compressed file
// the name stored in it: the final "_" replaced by the stored character, or dropped (with a dot
// before it) when none is stored.
std::string ExpandedNameFor(std::string_view diskName, char storedCharacter);

// Called with each chunk of expanded bytes: every chunk is kExpandChunk bytes except the last,
// which is shorter (possibly empty). Returning false stops the expansion.
inline constexpr std::size_t kExpandChunk = 2048;
using ChunkSink = std::function<bool(const char* data, std::size_t size)>;

class ExpandingSource {
public:
    // Opens a host file and reads its SZDD header if it has one. Check Ok() before use.
    explicit ExpandingSource(std::string hostPath);

    bool Ok() const { return m_error == 0; }
    int Error() const { return m_error; }
    bool Compressed() const { return m_compressed; }
    // The name the expanded file is written under.
    const std::string& ExpandedName() const { return m_expandedName; }

    // Expands the whole file into sink. 0: done; 1: the sink stopped it; negative: an error.
    int Expand(const ChunkSink& sink) const;

private:
    std::string m_hostPath;
    std::string m_expandedName;
    bool m_compressed = false;
    int m_error = 0;
};

}  // namespace setup
