#include "core/search/patternsearch.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"
#include "core/search/bytescan.h"
#include "core/ui/progress.h"

#include <algorithm>
#include <cstring>
#include <string.h>
#include <utility>
#include <vector>

namespace byzel {
namespace {

// Work between two looks at the progress over bytes in memory: small enough to stop at once
// when cancelled, large enough that the look costs nothing. Bytes that have to be read come in
// blocks that stay in the processor's cache.
constexpr std::int64_t kChunk = 4 << 20;
constexpr auto kReadChunk = static_cast<std::int64_t>(kScanReadBlock);

constexpr std::int64_t kNone = -1;

constexpr std::size_t kFirstBackWindow = 256;

// First start in [0, candidates) where the pattern lies; the data holds candidates - 1 + n
// bytes.
std::int64_t firstIn(const std::uint8_t* data, std::int64_t candidates,
                     std::span<const std::uint8_t> pattern) {
    const auto length = static_cast<std::size_t>(candidates) + pattern.size() - 1;
    const std::uint8_t* hit = findFirst(std::span(data, length), pattern);
    return hit ? hit - data : kNone;
}

// Last start in [0, candidates) where the pattern lies; the data holds candidates - 1 + n
// bytes. Looks for the pattern's first byte from the back, then compares the rest; where that
// byte keeps turning up in vain, every place is compared.
std::int64_t lastIn(const std::uint8_t* data, std::int64_t candidates,
                    std::span<const std::uint8_t> pattern) {
    auto remaining = static_cast<std::size_t>(candidates);
    std::size_t missesLeft = remaining / 64 + 16;
    // memrchr over windows that start small and double while the byte does not turn up:
    // checked builds look at the whole range of every call, so near misses one after the other
    // in a single long range would take quadratic time there.
    std::size_t window = kFirstBackWindow;
    while (remaining > 0 && missesLeft > 0) {
        const std::size_t from = remaining > window ? remaining - window : 0;
        const void* hit = ::memrchr(data + from, pattern[0], remaining - from);
        if (!hit) {
            remaining = from;
            window *= 2;
            continue;
        }
        window = kFirstBackWindow;
        const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
        if (std::memcmp(data + at + 1, pattern.data() + 1, pattern.size() - 1) == 0)
            return static_cast<std::int64_t>(at);
        remaining = at;
        --missesLeft;
    }
    while (remaining > 0) {
        --remaining;
        if (std::memcmp(data + remaining, pattern.data(), pattern.size()) == 0)
            return static_cast<std::int64_t>(remaining);
    }
    return kNone;
}

// Looks at the candidate starts low .. high for the pattern, from low upward or from high
// downward, a chunk at a time; fetch(first, count) yields the bytes for the candidates first ..
// first + count - 1. Stopped with the hit when found, Stopped without one when the progress
// (told of the candidates done, of total) asked so.
template <typename Fetch>
ScanEnd walk(std::int64_t low, std::int64_t high, std::span<const std::uint8_t> pattern,
             SearchDirection direction, std::int64_t chunk, Fetch fetch, const ProgressFn& progress,
             std::int64_t total, std::optional<Offset>& hit) {
    if (direction == SearchDirection::Down) {
        for (std::int64_t first = low; first <= high; first += chunk) {
            const std::int64_t count = std::min(chunk, high - first + 1);
            const std::uint8_t* bytes = fetch(first, count);
            if (!bytes)
                return ScanEnd::ReadFailed;
            if (auto at = firstIn(bytes, count, pattern); at != kNone) {
                hit = static_cast<Offset>(first + at);
                return ScanEnd::Stopped;
            }
            if (progress && !progress(first + count - low, total))
                return ScanEnd::Stopped;
        }
        return ScanEnd::Complete;
    }
    for (std::int64_t end = high + 1; end > low; end -= chunk) {
        const std::int64_t first = std::max(end - chunk, low);
        const std::uint8_t* bytes = fetch(first, end - first);
        if (!bytes)
            return ScanEnd::ReadFailed;
        if (auto at = lastIn(bytes, end - first, pattern); at != kNone) {
            hit = static_cast<Offset>(first + at);
            return ScanEnd::Stopped;
        }
        if (progress && !progress(high + 1 - first, total))
            return ScanEnd::Stopped;
    }
    return ScanEnd::Complete;
}

// The candidate starts of a search from start in direction: a pattern must fit whole.
std::optional<std::pair<std::int64_t, std::int64_t>>
candidates(std::int64_t size, std::size_t patternLength, Offset start, SearchDirection direction) {
    const std::int64_t lastStart = size - static_cast<std::int64_t>(patternLength);
    const std::int64_t low =
        direction == SearchDirection::Down ? std::max<std::int64_t>(start, 0) : 0;
    const std::int64_t high =
        direction == SearchDirection::Down ? lastStart : std::min<std::int64_t>(start, lastStart);
    if (patternLength == 0 || low > high)
        return std::nullopt;
    return std::pair(low, high);
}

} // namespace

std::optional<Offset> findPattern(std::span<const std::uint8_t> data,
                                  std::span<const std::uint8_t> pattern, Offset start,
                                  SearchDirection direction, const ProgressFn& progress) {
    const auto size = static_cast<std::int64_t>(data.size());
    const auto range = candidates(size, pattern.size(), start, direction);
    std::optional<Offset> hit;
    if (range)
        (void)walk(
            range->first, range->second, pattern, direction, kChunk,
            [&](std::int64_t first, std::int64_t) { return data.data() + first; }, progress, size,
            hit);
    return hit;
}

std::optional<Offset> findPattern(const ByteSource& source, std::span<const std::uint8_t> pattern,
                                  Offset start, SearchDirection direction,
                                  const ProgressFn& progress) {
    const std::int64_t size = source.size();
    const auto range = candidates(size, pattern.size(), start, direction);
    if (!range)
        return std::nullopt;
    const std::int64_t chunk = source.bytesInMemory(0, size).empty() ? kReadChunk : kChunk;
    // The search of the candidates low .. high, with a buffer of its own.
    const auto part = [&](std::int64_t low, std::int64_t high, std::optional<Offset>& hit) {
        return [&, low, high](const ProgressFn& partProgress) {
            std::vector<std::uint8_t> buffer;
            const auto fetch = [&](std::int64_t first, std::int64_t count) -> const std::uint8_t* {
                const auto length = static_cast<std::size_t>(count) + pattern.size() - 1;
                const auto bytes = scanBytes(source, first, length, buffer);
                return bytes.empty() ? nullptr : bytes.data();
            };
            return walk(low, high, pattern, direction, chunk, fetch, partProgress, size, hit);
        };
    };
    const auto [low, high] = *range;
    std::optional<Offset> nearer;
    if (!worthScanningInTwo(high - low + 1)) {
        (void)part(low, high, nearer)(progress);
        return nearer;
    }
    // This thread takes the half where the search begins: a match there comes first.
    const std::int64_t middle = low + (high - low + 1) / 2;
    const bool down = direction == SearchDirection::Down;
    std::optional<Offset> farther;
    const TwoPartEnds ends =
        scanInTwo(down ? part(low, middle - 1, nearer) : part(middle, high, nearer),
                  down ? part(middle, high, farther) : part(low, middle - 1, farther),
                  high - low + 1, progress);
    if (ends.stopped || (!nearer && ends.own != ScanEnd::Complete))
        return std::nullopt;
    return nearer ? nearer : farther;
}

ScanEnd forEachMatch(const ByteSource& source, std::span<const std::uint8_t> pattern,
                     const std::function<bool(Offset)>& found, const ProgressFn& progress) {
    const auto n = static_cast<std::int64_t>(pattern.size());
    const std::int64_t lastStart = source.size() - n;
    const std::int64_t chunk = source.bytesInMemory(0, source.size()).empty() ? kReadChunk : kChunk;
    std::vector<std::uint8_t> buffer;
    // Each block holds the candidate starts first .. first + count - 1 and the bytes a match at
    // the last of them takes.
    for (std::int64_t first = 0; n > 0 && first <= lastStart; first += chunk) {
        const std::int64_t count = std::min(chunk, lastStart - first + 1);
        const auto block =
            scanBytes(source, first, static_cast<std::size_t>(count + n - 1), buffer);
        if (block.empty())
            return ScanEnd::ReadFailed;
        const std::uint8_t* const end = block.data() + block.size();
        for (const std::uint8_t* hit = findFirst(block, pattern); hit;
             hit = findFirst(std::span(hit + 1, end), pattern))
            if (!found(static_cast<Offset>(first + (hit - block.data()))))
                return ScanEnd::Stopped;
        if (progress && !progress(first + count, source.size()))
            return ScanEnd::Stopped;
    }
    return ScanEnd::Complete;
}

} // namespace byzel
