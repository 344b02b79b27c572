#pragma once

#include "core/ui/progress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;

// Scans read a source that cannot hand out its bytes in memory in blocks of this size: small
// enough that a block is still in the processor's cache when the scan looks at it, large enough
// that the reads cost little.
inline constexpr std::size_t kScanReadBlock = 256 << 10;

// The bytes offset .. offset + length - 1 of source: where the source holds them in memory, the
// bytes where they lie; otherwise read into buffer. Empty when they cannot all be had.
[[nodiscard]] std::span<const std::uint8_t> scanBytes(const ByteSource& source, std::int64_t offset,
                                                      std::size_t length,
                                                      std::vector<std::uint8_t>& buffer);

enum class ScanEnd {
    Complete,   // every position was looked at
    Stopped,    // the caller or the progress asked to stop
    ReadFailed, // the source could not be read to its end
};

// Hands the bytes first .. end - 1 of source to take, in order and in blocks, and reports the
// bytes done after each block. take returning false stops the scan.
ScanEnd scanBlocks(const ByteSource& source, std::int64_t first, std::int64_t end,
                   const std::function<bool(std::span<const std::uint8_t>)>& take,
                   const ProgressFn& progress);

} // namespace byzel
