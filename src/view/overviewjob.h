#pragma once

#include "core/dumpfile/heldfile.h"
#include "core/tools/overview.h"

#include <atomic>
#include <span>
#include <thread>
#include <vector>

namespace byzel {

// Summarises the blocks of a file off the interface thread: a large file in two halves on two
// threads at once, each from its start on. The interface thread looks at the blocks done so
// far whenever it likes; destroying the job stops it and waits for its threads.
class OverviewJob {
public:
    OverviewJob(HeldFile file, OverviewGrid grid);
    ~OverviewJob();
    OverviewJob(const OverviewJob&) = delete;
    OverviewJob& operator=(const OverviewJob&) = delete;

    [[nodiscard]] const OverviewGrid& grid() const { return m_grid; }
    // Whether every block first .. end - 1 is summarised.
    [[nodiscard]] bool done(std::int64_t first, std::int64_t end) const;
    [[nodiscard]] std::int64_t blocksDone() const {
        return m_done[0].load(std::memory_order_acquire) +
               m_done[1].load(std::memory_order_acquire);
    }
    // Every block, once ended; summaries of blocks not done are empty.
    [[nodiscard]] std::span<const BlockSummary> blocks() const { return m_blocks; }
    // Whether the threads have ended: every block done, or the file could not be read to its
    // end.
    [[nodiscard]] bool ended() const { return m_running.load(std::memory_order_acquire) == 0; }

private:
    void run(int part, std::int64_t first, std::int64_t end, const std::stop_token& stop);

    HeldFile m_file;
    OverviewGrid m_grid;
    std::vector<BlockSummary> m_blocks;
    // Where the second half starts; the block count when there is only one part.
    std::int64_t m_middle;
    // Blocks done of each half, from its start on.
    std::atomic<std::int64_t> m_done[2] = {0, 0};
    std::atomic<int> m_running = 0;
    // Last, so that they are stopped and joined before the rest goes.
    std::jthread m_threads[2];
};

} // namespace byzel
