#pragma once

#include "core/dumpfile/scanblocks.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <functional>

namespace byzel {

// One part of a scan; it reports its own bytes done to the progress it is given.
using PartScan = std::function<ScanEnd(const ProgressFn& progress)>;

// Whether a scan of length bytes goes faster in two parts at once: the range is long enough
// that a second thread pays, and the processor has a second core for it. Reading and looking at
// the bytes is then no longer bounded by one core's share of the memory's speed.
[[nodiscard]] bool worthScanningInTwo(std::int64_t length);

struct TwoPartEnds {
    ScanEnd own = ScanEnd::Complete;
    ScanEnd helper = ScanEnd::Complete;
    // The progress asked to stop: whatever the parts found counts for nothing.
    bool stopped = false;
};

// Runs own on this thread and helper on a thread of its own, at once. own is the part whose
// result counts first: should it end other than Complete (found what it looked for, failed,
// stopped), helper is stopped at its next block. progress hears of the bytes both parts have
// done, of total, on this thread only, and stops both; it goes on hearing while this thread
// waits for the helper.
TwoPartEnds scanInTwo(const PartScan& own, const PartScan& helper, std::int64_t total,
                      const ProgressFn& progress);

} // namespace byzel
