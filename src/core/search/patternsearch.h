#pragma once

#include "core/base/types.h"
#include "core/dumpfile/scanblocks.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace byzel {

class ByteSource;

enum class SearchDirection { Up, Down };

// Where the pattern first lies starting at start and going in direction: downward the lowest
// position >= start, upward the highest position <= start at which the whole pattern is found.
// Positions too close to the end for the whole pattern are passed over; matches may overlap.
// Nothing when there is none or the progress asked to stop. A start below 0 finds nothing
// upward and starts at 0 downward.
[[nodiscard]] std::optional<Offset> findPattern(std::span<const std::uint8_t> data,
                                                std::span<const std::uint8_t> pattern, Offset start,
                                                SearchDirection direction,
                                                const ProgressFn& progress);
// The same over a source: where it holds its bytes in memory they are searched where they lie,
// otherwise read in blocks.
[[nodiscard]] std::optional<Offset> findPattern(const ByteSource& source,
                                                std::span<const std::uint8_t> pattern, Offset start,
                                                SearchDirection direction,
                                                const ProgressFn& progress);

// Calls found with every position at which the whole pattern lies in source, lowest first,
// overlapping matches included (AA AA in AA AA AA gives 0 and 1). The source is read once, in
// blocks, whatever the number of matches. found returning false stops the scan.
ScanEnd forEachMatch(const ByteSource& source, std::span<const std::uint8_t> pattern,
                     const std::function<bool(Offset)>& found, const ProgressFn& progress = {});

} // namespace byzel
