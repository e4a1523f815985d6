#include "jobs/rows_text.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())),
                                                    blocks));
    out << '[';
    const auto alone = [&] {
        for (std::size_t b = 0; b < blocks; ++b)
            out << blockText(rows, b);
        out << ']';
    };
    if (threads <= 1)
        return alone();

    // Block b waits in slot b % window; a block is begun only once the one
    // that used its slot before has been sent.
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
    const auto produce = [&] {
        for (;;) {
            std::size_t b;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= blocks || next < sent + window; });
                if (next >= blocks)
                    return;
                b = next++;
            }
            std::string text = blockText(rows, b);
            {
                std::lock_guard lock(mutex);
                slots[b % window].text = std::move(text);
                slots[b % window].ready = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        try {
            pool.emplace_back(produce);
        } catch (const std::system_error&) {
            break; // fewer threads do the same work
        }
    }
    if (pool.empty())
        return alone();
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string text;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[b % window].ready; });
            text = std::move(slots[b % window].text);
            slots[b % window].ready = false;
            sent = b + 1;
        }
        changed.notify_all();
        out << text;
    }
    for (auto& t : pool)
        t.join();
    out << ']';
}

} // namespace dw::engine::jobs
