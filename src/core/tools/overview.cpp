#include "core/tools/overview.h"

#include "core/dumpfile/bytesource.h"
#include "core/text/sjis.h"
#include "core/tools/bytecounts.h"
#include "core/tools/packeddata.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace byzel {
namespace {

// Compressed or encrypted data spreads its byte values at least this evenly: its entropy
// reaches this share of the most a block of its length can have.
constexpr double kHighEntropyShare = 0.9;
// What of a long block is looked at in order: a few runs spread over it, so that the judgement
// of a long block costs no more than that of a short one.
constexpr std::int64_t kSampleRuns = 4;
constexpr std::int64_t kSampleRunLength = 2048;
// Text may hold a few other bytes (a stray control byte, a broken character).
constexpr double kTextShare = 0.9;
constexpr double kShiftJisTextShare = 0.95;

std::uint64_t sumOf(const ByteValueCounts& counts, int first, int last) {
    std::uint64_t sum = 0;
    for (int v = first; v <= last; ++v)
        sum += counts[static_cast<std::size_t>(v)];
    return sum;
}

// Whether the lead bytes of sample are followed by second bytes of double-byte characters, as
// in Shift-JIS text, but for a few (where the runs of a sample meet). Random bytes may fall into
// the ranges of text in a short block, but seldom pair up.
bool leadBytesPairUp(std::span<const std::uint8_t> sample) {
    std::size_t pairs = 0, broken = 0;
    for (std::size_t i = 0; i + 1 < sample.size(); ++i) {
        if (!isCp932LeadByte(sample[i]))
            continue;
        const std::uint8_t second = sample[++i];
        ++pairs;
        broken += second < 0x40 || second == 0x7F || second > 0xFC;
    }
    return broken * 20 <= pairs;
}

bool looksLikeText(const ByteValueCounts& counts, std::uint64_t total, double entropy,
                   std::span<const std::uint8_t> sample) {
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
           entropy > 2 && leadBytesPairUp(sample);
}

// The runs of a block's bytes that its judgement looks at in their order: the whole block when
// it is short.
class BlockSample {
public:
    void start(std::int64_t blockLength) {
        m_bytes.clear();
        if (blockLength <= kSampleRuns * kSampleRunLength) {
            m_runCount = 1;
            m_runStarts[0] = 0;
            m_runLength = blockLength;
            return;
        }
        m_runCount = kSampleRuns;
        m_runLength = kSampleRunLength;
        // Starts on whole rows, so that the lanes of 16-bit and 32-bit values go on from one
        // run to the next.
        for (std::int64_t run = 0; run < kSampleRuns; ++run)
            m_runStarts[static_cast<std::size_t>(run)] =
                run * (blockLength - kSampleRunLength) / (kSampleRuns - 1) / 16 * 16;
    }
    // Takes what of bytes, which lie at offset at in the block, falls into the runs.
    void take(std::int64_t at, std::span<const std::uint8_t> bytes) {
        const std::int64_t end = at + static_cast<std::int64_t>(bytes.size());
        for (std::int64_t run = 0; run < m_runCount; ++run) {
            const std::int64_t first = std::max(at, m_runStarts[static_cast<std::size_t>(run)]);
            const std::int64_t last =
                std::min(end, m_runStarts[static_cast<std::size_t>(run)] + m_runLength);
            if (first < last)
                m_bytes.insert(m_bytes.end(), bytes.begin() + (first - at),
                               bytes.begin() + (last - at));
        }
    }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    std::array<std::int64_t, kSampleRuns> m_runStarts{};
    std::int64_t m_runCount = 0;
    std::int64_t m_runLength = 0;
    std::vector<std::uint8_t> m_bytes;
};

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

BlockSummary summariseBlock(const ByteValueCounts& counts, std::span<const std::uint8_t> sample,
                            PackedDataCheck& check) {
    std::uint64_t total = 0;
    for (const std::uint64_t n : counts)
        total += n;
    const double entropy = shannonEntropy(counts);
    BlockSummary summary{static_cast<float>(entropy), BlockKind::Binary};
    if (total == 0 || counts[0] == total)
        summary.kind = BlockKind::Zero;
    else if (looksLikeText(counts, total, entropy, sample))
        summary.kind = BlockKind::Text;
    else if (entropy >= kHighEntropyShare * std::min(8.0, std::log2(static_cast<double>(total))) &&
             check.leavesNothingToPredict(sample))
        summary.kind = BlockKind::HighEntropy;
    return summary;
}

BlockSummary summariseBytes(std::span<const std::uint8_t> bytes) {
    ByteValueCounts counts{};
    for (const std::uint8_t b : bytes)
        ++counts[b];
    PackedDataCheck check;
    return summariseBlock(counts, bytes, check);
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
    if (blocks == 0)
        return ScanEnd::Complete;
    ByteValueCounts counts{};
    std::array<std::uint32_t, 256> pieceCounts{};
    BlockSample sample;
    sample.start(left);
    PackedDataCheck check;
    bool stopped = false;
    const auto take = [&](std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(bytes.size())));
            pieceCounts.fill(0);
            countByteValues(bytes.first(n), pieceCounts);
            for (std::size_t v = 0; v < 256; ++v)
                counts[v] += pieceCounts[v];
            sample.take(grid.endOf(block) - grid.firstOf(block) - left, bytes.first(n));
            bytes = bytes.subspan(n);
            left -= static_cast<std::int64_t>(n);
            if (left > 0)
                continue;
            into[static_cast<std::size_t>(block)] = summariseBlock(counts, sample.bytes(), check);
            counts.fill(0);
            ++block;
            if (progress && !progress(block - first, blocks)) {
                stopped = true;
                return false;
            }
            if (block < end) {
                left = grid.endOf(block) - grid.firstOf(block);
                sample.start(left);
            }
        }
        return true;
    };
    const ScanEnd scan = scanBlocks(source, grid.firstOf(first), grid.endOf(end - 1), take, {});
    return stopped ? ScanEnd::Stopped : scan;
}

} // namespace byzel
