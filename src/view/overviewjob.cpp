/*
 * Runs one or two threads that summarise the grid's blocks into m_blocks, each publishing how many
 * blocks of its own range are done; done() reads those counts to tell whether a block range may be
 * read.
 */
#include "view/overviewjob.h"

#include "core/dumpfile/scanintwo.h"

namespace byzel {

OverviewJob::OverviewJob(HeldFile file, OverviewGrid grid)
    : m_file(std::move(file)), m_grid(grid),
      m_blocks(static_cast<std::size_t>(std::max<std::int64_t>(grid.blockCount, 0))),
      m_middle(worthScanningInTwo(grid.size) ? grid.blockCount / 2 : grid.blockCount) {
    const bool twoParts = m_middle < m_grid.blockCount;
    // Set before any thread starts, so ended() cannot see zero early.
    m_running = twoParts ? 2 : 1;
    m_threads[0] = std::jthread([this](const std::stop_token& stop) { run(0, 0, m_middle, stop); });
    if (twoParts)
        m_threads[1] = std::jthread(
            [this](const std::stop_token& stop) { run(1, m_middle, m_grid.blockCount, stop); });
}

OverviewJob::~OverviewJob() = default;

bool OverviewJob::done(std::int64_t first, std::int64_t end) const {
    if (end <= first)
        return true;
    if (end <= m_middle)
        return end <= m_done[0].load(std::memory_order_acquire);
    // Part 1 counts from m_middle: with middle 2048, blocks 2048..2099 are done once m_done[1]
    // reaches 52.
    return first >= m_middle && end - m_middle <= m_done[1].load(std::memory_order_acquire);
}

void OverviewJob::run(int part, std::int64_t first, std::int64_t end, const std::stop_token& stop) {
    try {
        // Returning false from the callback ends summarising once the jthread is asked to stop.
        summariseBlocks(m_file, m_grid, m_blocks, first, end, [&](std::int64_t done, std::int64_t) {
            // Each summary is written before the count that hands it to the interface thread.
            m_done[part].store(done, std::memory_order_release);
            return !stop.stop_requested();
        });
    } catch (const std::bad_alloc&) {
        // The blocks done so far still show; the rest stays blank.
    }
    m_running.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace byzel
