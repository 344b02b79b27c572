/*
 * Computes the CRC-32 of the inclusive range first..last of a source: in one scan, or, for a range
 * worth it, as two halves scanned together whose CRCs are then joined. A stop or an incomplete
 * part gives no result.
 */
#include "core/dumpfile/rangecrc.h"

#include "core/base/crc32.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"

namespace byzel {

std::optional<std::uint32_t> crcOfRange(const ByteSource& source, Offset first, Offset last,
                                        const ProgressFn& progress) {
    if (first < 0 || last < first)
        return std::nullopt;
    // The CRC of each part, from its first byte on.
    const auto part = [&](std::int64_t from, std::int64_t to, std::uint32_t& crc) {
        // Each part starts from its own crc of 0 and feeds its blocks into it, so the halves share
        // no state while they run.
        return [&source, from, to, &crc](const ProgressFn& partProgress) {
            return scanBlocks(
                source, from, to,
                [&crc](std::span<const std::uint8_t> bytes) {
                    crc = crc32(crc, bytes.size(), bytes.data());
                    return true;
                },
                partProgress);
        };
    };
    const std::int64_t end = std::int64_t{last} + 1;
    std::uint32_t crc = 0;
    if (!worthScanningInTwo(end - first))
        return part(first, end, crc)(progress) == ScanEnd::Complete ? std::optional(crc)
                                                                    : std::nullopt;
    const std::int64_t middle = first + (end - first) / 2;
    std::uint32_t secondCrc = 0;
    const TwoPartEnds ends =
        scanInTwo(part(first, middle, crc), part(middle, end, secondCrc), end - first, progress);
    if (ends.stopped || ends.own != ScanEnd::Complete || ends.helper != ScanEnd::Complete)
        return std::nullopt;
    // The first half's CRC is extended by the second's over end - middle bytes; for first 0 and
    // last 9, middle is 5 and the second half is 5 bytes.
    return crc32Joined(crc, secondCrc, end - middle);
}

} // namespace byzel
