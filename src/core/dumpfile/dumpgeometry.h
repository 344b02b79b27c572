#pragma once

#include "core/base/listingcolumns.h"
#include "core/base/types.h"

#include <cstdint>
#include <limits>

namespace byzel {

// The largest position a vertical scroll bar takes; longer files scroll in scaled steps.
inline constexpr std::int32_t kScrollPositionLimit = 0x7FFF;
// Offsets are 64-bit signed: no dump file, nor any file a rewrite makes, is larger than this.
inline constexpr std::int64_t kLargestDumpFileSize = std::numeric_limits<std::int64_t>::max();

// Whether size bytes that grow by growth (shrink, when negative) stay within largest; no sum
// that could overflow is formed.
[[nodiscard]] constexpr bool grownSizeFits(std::int64_t size, std::int64_t growth,
                                           std::int64_t largest = kLargestDumpFileSize) {
    return growth <= 0 || size <= largest - growth;
}

// size - 1: -1 for an empty file.
[[nodiscard]] constexpr Offset lastOffsetFor(std::int64_t size) {
    return static_cast<Offset>(size - 1);
}

// size / 16 + 1: a size that is a multiple of 16 ends with an empty row, and an empty file
// still has its one row.
[[nodiscard]] constexpr Row totalRowsFor(std::int64_t size) {
    return size / kBytesPerRow + 1;
}

// Data rows that fit in a view of the given client height: room for the header and rule lines
// and a margin is taken off. Never negative.
[[nodiscard]] std::int32_t visibleRowsFor(int clientHeight, int lineHeight);

struct VerticalScrollRange {
    // The scroll bar's range is 0..maximum.
    std::int32_t maximum = 0;
    // Whether positions stand for fractions of realMaximum rather than rows.
    bool scaled = false;
    // Largest top row: total rows - visible rows, not below 0.
    Row realMaximum = 0;

    friend bool operator==(const VerticalScrollRange&, const VerticalScrollRange&) = default;
};

[[nodiscard]] VerticalScrollRange verticalScrollRange(Row totalRows, int visibleRows);

} // namespace byzel
