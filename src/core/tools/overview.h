#pragma once

#include "core/dumpfile/scanblocks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace byzel {

class ByteSource;

// What a block of the file looks like at a glance.
enum class BlockKind : std::uint8_t {
    Zero,        // nothing but zero bytes: padding, unused room
    Text,        // printable ASCII or Shift-JIS text with line breaks and tabs
    HighEntropy, // nothing in it can be predicted: compressed or encrypted
    Binary,      // anything else: code, tables, headers
};

// Short English name of the kind, as byzel-cli prints it.
[[nodiscard]] std::string_view blockKindName(BlockKind kind);

// The file cut into blocks of equal length, the last one perhaps shorter. Blocks are whole rows
// of the dump list (a multiple of 16 bytes), and never shorter than kMinBlockLength bytes, so
// that their entropy still says something.
struct OverviewGrid {
    static constexpr std::int64_t kMinBlockLength = 64;

    std::int64_t size = 0;
    std::int64_t blockLength = kMinBlockLength;
    std::int64_t blockCount = 0;

    [[nodiscard]] std::int64_t firstOf(std::int64_t block) const { return block * blockLength; }
    [[nodiscard]] std::int64_t endOf(std::int64_t block) const {
        return std::min(size, (block + 1) * blockLength);
    }
    [[nodiscard]] std::int64_t blockAt(std::int64_t offset) const { return offset / blockLength; }
};

// At most wantedBlocks blocks (at least one) over a file of size bytes.
[[nodiscard]] OverviewGrid overviewGrid(std::int64_t size, std::int64_t wantedBlocks);

struct BlockSummary {
    // Shannon entropy of the block's byte values in bits per byte, 0 to 8.
    float entropy = 0;
    BlockKind kind = BlockKind::Binary;
};

using ByteValueCounts = std::array<std::uint64_t, 256>;
class PackedDataCheck;

// Bits per byte: 0 when one value makes up the whole, 8 when all 256 occur equally often.
[[nodiscard]] double shannonEntropy(const ByteValueCounts& counts);
// A block from the counts of all its byte values and a sample of its bytes in their order (the
// whole block when it is short): it is high-entropy only when its values are spread about as
// evenly as its length allows and the sample leaves nothing to predict.
[[nodiscard]] BlockSummary summariseBlock(const ByteValueCounts& counts,
                                          std::span<const std::uint8_t> sample,
                                          PackedDataCheck& check);
// The same for a block held whole.
[[nodiscard]] BlockSummary summariseBytes(std::span<const std::uint8_t> bytes);

// Fills into (one entry per block of grid) from source, in order. progress is told the blocks
// done of all after each block that ends, and stops the scan by returning false; the blocks
// before that are filled.
ScanEnd summariseBlocks(const ByteSource& source, const OverviewGrid& grid,
                        std::span<BlockSummary> into, const ProgressFn& progress);
// The same for the blocks first .. end - 1 alone (into still holds one entry per block of the
// grid); progress is told the blocks done of these. Two ranges may be summarised at once.
ScanEnd summariseBlocks(const ByteSource& source, const OverviewGrid& grid,
                        std::span<BlockSummary> into, std::int64_t first, std::int64_t end,
                        const ProgressFn& progress);

} // namespace byzel
