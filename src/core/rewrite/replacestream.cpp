/*
 * Streams a file through fixed blocks of kBlock bytes and writes a changed copy to a sink.
 * replaceAllInStream searches each block and carries its last pattern-length-minus-one bytes into
 * the next block, so an occurrence split across two reads is still found. OutputBuffer gathers
 * small pieces into large sink calls. replaceInStreamAt copies each block, cutting out one byte
 * range and writing the replacement once. Both report progress after each block and stop when it
 * returns false.
 */
#include "core/rewrite/replacestream.h"

#include "core/dumpfile/filecopy.h"
#include "core/search/bytescan.h"
#include "core/ui/progress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace byzel {
namespace {

// 4 MiB per read.
constexpr std::size_t kBlock = 4 << 20;
// Pieces of 64 KiB or more bypass the buffer.
constexpr std::size_t kDirectRun = 64 << 10;

// Collects output and hands it to the sink in large pieces.
class OutputBuffer {
public:
    // A null sink makes every put and flush a no-op that succeeds, which is what the counting pass
    // relies on.
    explicit OutputBuffer(const ByteSink* sink) : m_sink(sink) {
        if (m_sink)
            m_bytes.reserve(kBlock + 64);
    }
    bool put(const std::uint8_t* data, std::size_t size) {
        if (!m_sink || size == 0)
            return true;
        // Long runs go out as they are; copying them would only cost time.
        if (size >= kDirectRun)
            return flush() && (*m_sink)(std::span(data, size));
        // A flush comes first when the new bytes would pass kBlock, so the buffer never holds more
        // than kBlock bytes.
        if (m_bytes.size() + size > kBlock && !flush())
            return false;
        m_bytes.insert(m_bytes.end(), data, data + size);
        return true;
    }
    bool flush() {
        if (!m_sink || m_bytes.empty())
            return true;
        // The buffer is cleared even when the sink fails.
        const bool ok = (*m_sink)(m_bytes);
        m_bytes.clear();
        return ok;
    }

private:
    const ByteSink* m_sink;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

ReplaceStreamResult replaceAllInStream(int input, const ByteSink* output,
                                       std::span<const std::uint8_t> pattern,
                                       std::span<const std::uint8_t> replacement,
                                       std::int64_t inputSize, const ProgressFn& progress,
                                       std::int64_t largestOutput) {
    using Status = ReplaceStreamResult::Status;
    ReplaceStreamResult result;
    const std::size_t n = pattern.size();
    // Each occurrence adds this much; every other byte of the input goes out once.
    const auto growth =
        static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(n);
    OutputBuffer out(output);
    // The bytes of the previous block that may still begin an occurrence lead the next one.
    // Left uninitialised: a short input touches only the pages it fills.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock + n);
    std::size_t carried = 0;
    std::int64_t consumed = 0;
    for (;;) {
        const long got = readSome(input, buffer.get() + carried, kBlock);
        if (got < 0) {
            result.status = Status::ReadFailed;
            return result;
        }
        if (got == 0)
            break;
        consumed += got;
        const std::size_t length = carried + static_cast<std::size_t>(got);
        const std::uint8_t* data = buffer.get();
        std::size_t pos = 0;
        // With an empty pattern no search runs, every byte passes through unchanged, and the count
        // stays 0.
        while (n > 0 && length - pos >= n) {
            const std::uint8_t* hit = findFirst(std::span(data + pos, length - pos), pattern);
            if (!hit)
                break;
            const auto at = static_cast<std::size_t>(hit - data);
            if (!out.put(data + pos, at - pos) ||
                !out.put(replacement.data(), replacement.size())) {
                result.status = Status::WriteFailed;
                return result;
            }
            ++result.count;
            // The limit is checked after each occurrence: with inputSize 100, largestOutput 110
            // and growth 3, (110 - 100) / 3 is 3, so the fourth occurrence stops the stream, since
            // it would make 112 bytes. The inputSize test keeps the division from working on a
            // negative room.
            if (growth > 0 && (inputSize > largestOutput ||
                               result.count > (largestOutput - inputSize) / growth)) {
                result.status = Status::TooLarge;
                return result;
            }
            // The search goes on after the occurrence, so occurrences never overlap.
            pos = at + n;
        }
        const std::size_t keep = n > 0 ? n - 1 : 0;
        // The last n - 1 bytes cannot hold a whole occurrence, so they are carried over rather
        // than written. When an occurrence ends inside them, the carry starts at pos instead: with
        // n 4, length 100 and pos 98, tail is 98 and 2 bytes are carried.
        const std::size_t tail = std::max(pos, length > keep ? length - keep : 0);
        if (!out.put(data + pos, tail - pos)) {
            result.status = Status::WriteFailed;
            return result;
        }
        std::memmove(buffer.get(), data + tail, length - tail);
        carried = length - tail;
        if (progress && !progress(consumed, inputSize)) {
            result.status = Status::Cancelled;
            return result;
        }
    }
    // At the end of the input, the carried bytes are too few to match and go out as they are.
    if (!out.put(buffer.get(), carried) || !out.flush())
        result.status = Status::WriteFailed;
    return result;
}

ReplaceStreamResult replaceInStreamAt(int input, const ByteSink& output, std::int64_t offset,
                                      std::size_t length, std::span<const std::uint8_t> replacement,
                                      std::int64_t inputSize, const ProgressFn& progress) {
    using Status = ReplaceStreamResult::Status;
    ReplaceStreamResult result;
    const std::int64_t replacedEnd = offset + static_cast<std::int64_t>(length);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock);
    // The bytes of [from, to) of the block that starts at position, where it holds any.
    const auto keep = [&](std::int64_t position, std::int64_t end, std::int64_t from,
                          std::int64_t to) {
        from = std::max(from, position);
        to = std::min(to, end);
        return from >= to || output(std::span(buffer.get() + (from - position),
                                              static_cast<std::size_t>(to - from)));
    };
    std::int64_t position = 0;
    for (;;) {
        const long got = readSome(input, buffer.get(), kBlock);
        if (got < 0) {
            result.status = Status::ReadFailed;
            return result;
        }
        if (got == 0)
            break;
        const std::int64_t end = position + got;
        bool written = keep(position, end, 0, offset);
        // The replacement is written once, in the first block that reaches past offset, after the
        // bytes before offset.
        if (written && result.count == 0 && end > offset) {
            written = output(replacement);
            result.count = 1;
        }
        // Next come the bytes from replacedEnd on that this block holds.
        if (!written || !keep(position, end, replacedEnd, INT64_MAX)) {
            result.status = Status::WriteFailed;
            return result;
        }
        position = end;
        if (progress && !progress(position, inputSize)) {
            result.status = Status::Cancelled;
            return result;
        }
    }
    // The input ended before the replaced range ended.
    if (position < replacedEnd)
        result.status = Status::ReadFailed;
    return result;
}

} // namespace byzel
