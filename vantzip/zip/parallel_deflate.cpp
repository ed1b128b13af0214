/*
 * Cuts the input into blocks, compresses them on the stream's own threads and joins the results in
 * input order. feed() gathers bytes in pending, submit() puts each full block on both inOrder and
 * queue, the workers take from queue, and collect() empties inOrder from the front. pending,
 * window and inOrder belong to the calling thread; queue, stopping and the done and failed flags
 * are shared with the workers under the mutex. A failed block makes ok false for good, and later
 * calls to feed() return at once.
 */
#include "parallel_deflate.h"

#include "parallel_compress.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vantzip::zip {

namespace {

constexpr std::size_t kWindow = 32 * 1024;
// Sets how far the input may run ahead: with 4 workers feed() waits once more than 8 blocks are
// out.
constexpr std::size_t kBlocksPerWorker = 2;

// Between submit() and done being set, the block belongs to the worker that compresses it; the
// calling thread reads output and failed only after seeing done.
struct Block {
    std::string dictionary;  // the input just before this block
    std::string data;
    bool last = false;
    std::string output;
    bool done = false;
    bool failed = false;
};

// Raw deflate of one block; ends on a byte boundary (sync flush) unless it is the last.
bool compressBlock(Block& b, int level)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Matches may reach back into the dictionary because an inflater has already produced those
    // bytes when it gets to this block.
    bool ok = b.dictionary.empty() || deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dictionary.data()),
                                                           uInt(b.dictionary.size())) == Z_OK;
    // The 64 bytes beyond the bound leave room for the sync flush marker, so that one deflate()
    // call is enough.
    b.output.resize(deflateBound(&z, uLong(b.data.size())) + 64);
    z.next_in = reinterpret_cast<Bytef*>(b.data.data());
    z.avail_in = uInt(b.data.size());
    z.next_out = reinterpret_cast<Bytef*>(b.output.data());
    z.avail_out = uInt(b.output.size());
    if (ok) {
        int r = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
        // A full output buffer after a sync flush could mean that more was still to be written, so
        // some room must be left over.
        ok = b.last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0 && z.avail_out > 0);
    }
    b.output.resize(b.output.size() - z.avail_out);
    deflateEnd(&z);
    return ok;
}

}  // namespace

struct ParallelDeflateStream::State {
    int level = 6;
    std::size_t blockSize = 1 << 20;
    unsigned workers = 1;
    bool ok = true;
    std::string pending;
    std::string window;
    std::deque<std::shared_ptr<Block>> inOrder;  // handed out, not yet collected

    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable blockDone;
    std::deque<std::shared_ptr<Block>> queue;
    bool stopping = false;
    std::vector<std::thread> threads;

    void work()
    {
        while (true) {
            std::shared_ptr<Block> b;
            {
                std::unique_lock lock(mutex);
                workAvailable.wait(lock, [&] { return stopping || !queue.empty(); });
                // Checked before the queue, so blocks still waiting when the stream is destroyed
                // are dropped.
                if (stopping) return;
                b = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, otherwise the workers would compress one at a time.
            bool good = compressBlock(*b, level);
            {
                std::lock_guard lock(mutex);
                b->failed = !good;
                b->done = true;
            }
            blockDone.notify_all();
        }
    }

    void submit(std::string data, bool last)
    {
        auto b = std::make_shared<Block>();
        // Must be taken before this block's data is added to the window.
        b->dictionary = window;
        b->last = last;
        // With 1 MiB blocks the window grows from 32768 to 65536 bytes here and is cut back to the
        // newest 32768 below.
        window += data.size() >= kWindow ? data.substr(data.size() - kWindow) : data;
        if (window.size() > kWindow) window.erase(0, window.size() - kWindow);
        b->data = std::move(data);
        inOrder.push_back(b);
        // Either one worker was asked for or no thread could be started; the block is then done
        // before submit() returns.
        if (threads.empty()) {
            b->failed = !compressBlock(*b, level);
            b->done = true;
            return;
        }
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(b));
        }
        workAvailable.notify_one();
    }

    // Appends the outputs of the finished blocks at the front; waits for the front block while
    // more than `keep` blocks are out.
    bool collect(std::string& out, std::size_t keep)
    {
        std::unique_lock lock(mutex);
        while (!inOrder.empty()) {
            std::shared_ptr<Block> front = inOrder.front();
            if (!front->done) {
                // With keep at 8, a ninth block out forces a wait for the front one; with 0
                // everything is drained. Finished blocks at the front are taken whatever keep is.
                if (inOrder.size() <= keep) break;
                blockDone.wait(lock, [&] { return front->done; });
            }
            if (front->failed) return false;
            out += front->output;
            inOrder.pop_front();
        }
        return true;
    }
};

ParallelDeflateStream::ParallelDeflateStream(int level, unsigned workers, std::size_t blockSize)
    : m_state(std::make_unique<State>())
{
    m_state->level = std::clamp(level, 1, 9);
    // A full block is thus never shorter than the window.
    m_state->blockSize = std::max<std::size_t>(blockSize, kWindow);
    m_state->workers = workers ? workers : defaultWorkerCount();
    if (m_state->workers > 1) {
        for (unsigned i = 0; i < m_state->workers; ++i) {
            try {
                m_state->threads.emplace_back([s = m_state.get()] { s->work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
}

ParallelDeflateStream::~ParallelDeflateStream()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Set under the mutex, so a worker about to sleep cannot miss the notification.
        m_state->stopping = true;
    }
    m_state->workAvailable.notify_all();
    for (std::thread& t : m_state->threads) t.join();
}

bool ParallelDeflateStream::ok() const
{
    return m_state->ok;
}

bool ParallelDeflateStream::feed(const uint8_t* in, std::size_t n, bool finish, std::string& out)
{
    State& s = *m_state;
    if (!s.ok) return false;
    s.pending.append(reinterpret_cast<const char*>(in), n);
    while (s.pending.size() >= s.blockSize) {
        std::string block = s.pending.substr(0, s.blockSize);
        s.pending.erase(0, s.blockSize);
        s.submit(std::move(block), false);
        if (!s.collect(out, std::size_t(s.workers) * kBlocksPerWorker)) return s.ok = false;
    }
    if (finish) {
        // Submitted even when pending is empty, because only the last block ends the deflate
        // stream.
        s.submit(std::move(s.pending), true);
        s.pending.clear();
        if (!s.collect(out, 0)) return s.ok = false;
    } else if (!s.collect(out, std::size_t(s.workers) * kBlocksPerWorker)) {
        return s.ok = false;
    }
    return true;
}

}  // namespace vantzip::zip
