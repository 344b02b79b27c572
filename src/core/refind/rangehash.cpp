/*
 * Hashes a byte range by feeding each block that scanBlocks reads into polyhash::append, which
 * carries the hash from one block into the next.
 */
#include "core/refind/rangehash.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/refind/polyhash.h"

namespace byzel {

std::optional<std::uint64_t> hashOfRange(const ByteSource& source, Offset first,
                                         std::int64_t length, const ProgressFn& progress) {
    // Compares against size minus first, so a huge length cannot overflow the sum.
    if (first < 0 || length < 0 || length > source.size() - first)
        return std::nullopt;
    std::uint64_t hash = 0;
    const ScanEnd end = scanBlocks(
        source, first, first + length,
        [&hash](std::span<const std::uint8_t> bytes) {
            hash = polyhash::append(hash, bytes);
            return true;
        },
        progress);
    return end == ScanEnd::Complete ? std::optional(hash) : std::nullopt;
}

} // namespace byzel
