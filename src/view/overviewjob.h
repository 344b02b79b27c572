#pragma once

#include "core/dumpfile/heldfile.h"
#include "core/tools/overview.h"

#include <atomic>
#include <span>
#include <thread>
#include <vector>

namespace byzel {

// Summarises the blocks of a file on a thread of its own, from the file's start on. The
// interface thread looks at the blocks done so far whenever it likes; destroying the job stops
// it and waits for the thread.
class OverviewJob {
public:
    OverviewJob(HeldFile file, OverviewGrid grid);
    ~OverviewJob();
    OverviewJob(const OverviewJob&) = delete;
    OverviewJob& operator=(const OverviewJob&) = delete;

    [[nodiscard]] const OverviewGrid& grid() const { return m_grid; }
    // The blocks summarised so far, from the first on.
    [[nodiscard]] std::span<const BlockSummary> doneBlocks() const {
        return std::span(m_blocks).first(
            static_cast<std::size_t>(m_done.load(std::memory_order_acquire)));
    }
    // Whether the thread has ended: every block done, or the file could not be read to its end.
    [[nodiscard]] bool ended() const { return m_ended.load(std::memory_order_acquire); }

private:
    void run(const std::stop_token& stop);

    HeldFile m_file;
    OverviewGrid m_grid;
    std::vector<BlockSummary> m_blocks;
    std::atomic<std::int64_t> m_done = 0;
    std::atomic<bool> m_ended = false;
    // Last, so that it is stopped and joined before the rest goes.
    std::jthread m_thread;
};

} // namespace byzel
