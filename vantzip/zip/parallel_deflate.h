#pragma once
// Streaming raw deflate of one large entry on several threads, as pigz does it: the input is
// cut into blocks, each block is compressed on a worker with the 32 KiB before it as its
// dictionary and ends on a byte boundary (a sync flush), so the blocks' outputs, put together in
// order, are one deflate stream that any inflater reads. The ratio is within a fraction of a
// percent of a single stream's.
//
// feed() has DeflateStream's contract: the calling thread hands in the input in order and gets
// the compressed bytes appended to out, here a few blocks later than their input, and all of
// them by the call with finish set. At most a few blocks per worker are held at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantzip::zip {

class ParallelDeflateStream {
public:
    // workers 0: one per core. One worker compresses on the calling thread, as a single stream.
    explicit ParallelDeflateStream(int level, unsigned workers = 0, std::size_t blockSize = 1 << 20);
    ~ParallelDeflateStream();
    ParallelDeflateStream(const ParallelDeflateStream&) = delete;
    ParallelDeflateStream& operator=(const ParallelDeflateStream&) = delete;

    bool ok() const;
    bool feed(const uint8_t* in, std::size_t n, bool finish, std::string& out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vantzip::zip
