#include "view/overviewjob.h"

namespace byzel {

OverviewJob::OverviewJob(HeldFile file, OverviewGrid grid)
    : m_file(std::move(file)), m_grid(grid),
      m_blocks(static_cast<std::size_t>(std::max<std::int64_t>(grid.blockCount, 0))),
      m_thread([this](const std::stop_token& stop) { run(stop); }) {}

OverviewJob::~OverviewJob() = default;

void OverviewJob::run(const std::stop_token& stop) {
    try {
        summariseBlocks(m_file, m_grid, m_blocks, [&](std::int64_t done, std::int64_t) {
            // Each summary is written before the count that hands it to the interface thread.
            m_done.store(done, std::memory_order_release);
            return !stop.stop_requested();
        });
    } catch (const std::bad_alloc&) {
        // The blocks done so far still show; the rest stays blank.
    }
    m_ended.store(true, std::memory_order_release);
}

} // namespace byzel
