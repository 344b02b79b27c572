/*
 * Hands a source's bytes to a scan without copying them where it can. scanBytes returns the bytes
 * where they lie when the source holds the whole range in memory, and otherwise fills the caller's
 * buffer by repeated reads. scanBlocks walks a range block by block through scanBytes, reusing one
 * buffer, and gives each block to the taker and then to the progress.
 */
#include "core/dumpfile/scanblocks.h"

#include "core/dumpfile/bytesource.h"

#include <algorithm>

namespace byzel {

std::span<const std::uint8_t> scanBytes(const ByteSource& source, std::int64_t offset,
                                        std::size_t length, std::vector<std::uint8_t>& buffer) {
    const auto wanted = static_cast<std::int64_t>(length);
    // A span shorter than asked for counts as none: the whole range must be in memory, or all of
    // it is read.
    if (const auto inMemory = source.bytesInMemory(offset, wanted);
        static_cast<std::int64_t>(inMemory.size()) == wanted)
        return inMemory;
    buffer.resize(length);
    // A reader may hand out less than asked for; only a read that brings nothing means the
    // data cannot be had.
    std::size_t filled = 0;
    while (filled < length) {
        const std::int64_t at = offset + static_cast<std::int64_t>(filled);
        const auto got = source.readAt(at, std::span(buffer).subspan(filled));
        if (got <= 0)
            return {};
        filled += static_cast<std::size_t>(got);
    }
    return std::span(buffer.data(), length);
}

ScanEnd scanBlocks(const ByteSource& source, std::int64_t first, std::int64_t end,
                   const std::function<bool(std::span<const std::uint8_t>)>& take,
                   const ProgressFn& progress) {
    // Bytes in memory need no buffer; only the progress wants them in pieces.
    const bool inMemory = !source.bytesInMemory(first, end - first).empty();
    // The size is chosen once for the whole range; read blocks of 262144 bytes split 600 KiB into
    // 256, 256 and 88 KiB.
    const std::int64_t block =
        inMemory ? kPassBlockSize : static_cast<std::int64_t>(kScanReadBlock);
    std::vector<std::uint8_t> buffer;
    // A range with first >= end runs no block and ends Complete without a call to take.
    for (std::int64_t at = first; at < end; at += block) {
        const auto length = static_cast<std::size_t>(std::min(block, end - at));
        const auto bytes = scanBytes(source, at, length, buffer);
        if (bytes.empty())
            return ScanEnd::ReadFailed;
        if (!take(bytes))
            return ScanEnd::Stopped;
        // Progress hears of bytes done since first: for first 0 and end 614400, the first read
        // block reports 262144 of 614400.
        if (progress && !progress(at + static_cast<std::int64_t>(length) - first, end - first))
            return ScanEnd::Stopped;
    }
    return ScanEnd::Complete;
}

} // namespace byzel
