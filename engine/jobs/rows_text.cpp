#include "jobs/rows_text.hpp"

#include "base/worker_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <exception>
#include <functional>

namespace dw::engine::jobs {

namespace {

constexpr std::size_t kBlock = 512;

std::string blockText(const std::vector<ScanRow>& rows, std::size_t block)
{
    const std::size_t begin = block * kBlock, end = std::min(rows.size(), begin + kBlock);
    std::string text;
    text.reserve((end - begin) * 640);
    for (std::size_t i = begin; i < end; ++i) {
        if (i > 0)
            text += ',';
        appendRowJson(text, rows[i]);
    }
    return text;
}

} // namespace

void writeRowsJson(std::ostream& out, const std::vector<ScanRow>& rows)
{
    const std::size_t blocks = (rows.size() + kBlock - 1) / kBlock;
    auto& pool = WorkerPool::shared();
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(std::min(8u, pool.size()), blocks));
    out << '[';
    if (threads <= 1) {
        for (std::size_t b = 0; b < blocks; ++b)
            out << blockText(rows, b);
        out << ']';
        return;
    }

    // Block b waits in slot b % window; a block is begun only once the one
    // that used its slot before has been sent. A block no helper has begun
    // when it is due is made here, so the text is complete even when the
    // pool's threads are all busy elsewhere.
    const std::size_t window = std::size_t(threads) * 2;
    struct Slot {
        std::string text;
        bool ready = false;
    };
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0; // the next block to begin
    std::size_t sent = 0; // blocks written out
    std::exception_ptr failure;
    const std::function<void()> produce = [&] {
        for (;;) {
            std::size_t b;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= blocks || next < sent + window; });
                if (next >= blocks)
                    return;
                b = next++;
            }
            std::string text;
            try {
                text = blockText(rows, b);
            } catch (...) {
                std::lock_guard lock(mutex);
                failure = std::current_exception();
                next = blocks;
            }
            {
                std::lock_guard lock(mutex);
                slots[b % window].text = std::move(text);
                slots[b % window].ready = true;
            }
            changed.notify_all();
        }
    };
    WorkerPool::Group helpers(pool, threads, produce);
    // Helpers waiting for a free slot give up when this thread leaves early.
    struct Release {
        std::mutex& mutex;
        std::condition_variable& changed;
        std::size_t& next;
        std::size_t blocks;
        ~Release()
        {
            {
                std::lock_guard lock(mutex);
                next = blocks;
            }
            changed.notify_all();
        }
    } release{mutex, changed, next, blocks};
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string text;
        {
            std::unique_lock lock(mutex);
            if (next == b) {
                next = b + 1;
                lock.unlock();
                text = blockText(rows, b);
                lock.lock();
            } else {
                changed.wait(lock, [&] { return slots[b % window].ready || failure; });
                if (failure)
                    std::rethrow_exception(failure);
                text = std::move(slots[b % window].text);
                slots[b % window].ready = false;
            }
            sent = b + 1;
        }
        changed.notify_all();
        out << text;
    }
    helpers.wait();
    out << ']';
}

} // namespace dw::engine::jobs
