#include "core/tools/overview.h"

#include "core/dumpfile/bytesource.h"
#include "core/tools/bytecounts.h"

#include <algorithm>
#include <cmath>

namespace byzel {
namespace {

// A block whose entropy reaches this share of the most its length allows is taken for
// compressed or encrypted data.
constexpr double kHighEntropyShare = 0.9;
// Text may hold a few other bytes (a stray control byte, a broken character).
constexpr double kTextShare = 0.9;
constexpr double kShiftJisTextShare = 0.95;

std::uint64_t sumOf(const ByteValueCounts& counts, int first, int last) {
    std::uint64_t sum = 0;
    for (int v = first; v <= last; ++v)
        sum += counts[static_cast<std::size_t>(v)];
    return sum;
}

bool looksLikeText(const ByteValueCounts& counts, std::uint64_t total, double entropy) {
    const auto share = [total](std::uint64_t n) {
        return static_cast<double>(n) / static_cast<double>(total);
    };
    const std::uint64_t ascii =
        sumOf(counts, 0x20, 0x7E) + counts['\t'] + counts['\n'] + counts['\r'];
    if (share(ascii) >= kTextShare)
        return true;
    // Shift-JIS: every double-byte character brings a lead byte, and its second byte is as
    // often a lead byte value as not, so leads make up at least half of the high bytes. Random
    // data holds too many bytes outside these ranges to pass, and a run of one high byte value
    // is no text.
    const std::uint64_t high = sumOf(counts, 0x81, 0xFC);
    const std::uint64_t leads = sumOf(counts, 0x81, 0x9F) + sumOf(counts, 0xE0, 0xFC);
    return share(ascii + high) >= kShiftJisTextShare && leads * 2 >= high && high > 0 &&
           entropy > 2;
}

} // namespace

std::string_view blockKindName(BlockKind kind) {
    switch (kind) {
    case BlockKind::Zero:
        return "zero";
    case BlockKind::Text:
        return "text";
    case BlockKind::HighEntropy:
        return "high-entropy";
    case BlockKind::Binary:
        break;
    }
    return "binary";
}

OverviewGrid overviewGrid(std::int64_t size, std::int64_t wantedBlocks) {
    OverviewGrid grid;
    grid.size = std::max<std::int64_t>(size, 0);
    const std::int64_t wanted = std::max<std::int64_t>(wantedBlocks, 1);
    const std::int64_t even = (grid.size + wanted - 1) / wanted;
    grid.blockLength = std::max(OverviewGrid::kMinBlockLength, (even + 15) / 16 * 16);
    grid.blockCount = (grid.size + grid.blockLength - 1) / grid.blockLength;
    return grid;
}

double shannonEntropy(const ByteValueCounts& counts) {
    std::uint64_t total = 0;
    for (const std::uint64_t n : counts)
        total += n;
    if (total == 0)
        return 0;
    double bits = 0;
    for (const std::uint64_t n : counts) {
        if (n == 0)
            continue;
        const double p = static_cast<double>(n) / static_cast<double>(total);
        bits -= p * std::log2(p);
    }
    // Rounding may leave a hair below zero for a block of one value.
    return std::clamp(bits, 0.0, 8.0);
}

BlockSummary summariseCounts(const ByteValueCounts& counts) {
    std::uint64_t total = 0;
    for (const std::uint64_t n : counts)
        total += n;
    const double entropy = shannonEntropy(counts);
    BlockSummary summary{static_cast<float>(entropy), BlockKind::Binary};
    if (total == 0 || counts[0] == total)
        summary.kind = BlockKind::Zero;
    else if (looksLikeText(counts, total, entropy))
        summary.kind = BlockKind::Text;
    else if (entropy >= kHighEntropyShare * std::min(8.0, std::log2(static_cast<double>(total))))
        summary.kind = BlockKind::HighEntropy;
    return summary;
}

ScanEnd summariseBlocks(const ByteSource& source, const OverviewGrid& grid,
                        std::span<BlockSummary> into, const ProgressFn& progress) {
    return summariseBlocks(source, grid, into, 0, grid.blockCount, progress);
}

ScanEnd summariseBlocks(const ByteSource& source, const OverviewGrid& grid,
                        std::span<BlockSummary> into, std::int64_t first, std::int64_t end,
                        const ProgressFn& progress) {
    end = std::min({end, grid.blockCount, static_cast<std::int64_t>(into.size())});
    first = std::clamp<std::int64_t>(first, 0, end);
    const std::int64_t blocks = end - first;
    std::int64_t block = first;
    std::int64_t left = blocks > 0 ? grid.endOf(first) - grid.firstOf(first) : 0;
    ByteValueCounts counts{};
    std::array<std::uint32_t, 256> pieceCounts{};
    bool stopped = false;
    const auto take = [&](std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(bytes.size())));
            pieceCounts.fill(0);
            countByteValues(bytes.first(n), pieceCounts);
            for (std::size_t v = 0; v < 256; ++v)
                counts[v] += pieceCounts[v];
            bytes = bytes.subspan(n);
            left -= static_cast<std::int64_t>(n);
            if (left > 0)
                continue;
            into[static_cast<std::size_t>(block)] = summariseCounts(counts);
            counts.fill(0);
            ++block;
            if (progress && !progress(block - first, blocks)) {
                stopped = true;
                return false;
            }
            if (block < end)
                left = grid.endOf(block) - grid.firstOf(block);
        }
        return true;
    };
    if (blocks == 0)
        return ScanEnd::Complete;
    const ScanEnd scan = scanBlocks(source, grid.firstOf(first), grid.endOf(end - 1), take, {});
    return stopped ? ScanEnd::Stopped : scan;
}

} // namespace byzel
