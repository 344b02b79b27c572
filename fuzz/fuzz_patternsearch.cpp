// Runs the pattern search against its plain definition: from the start position, one position
// at a time in the direction asked, compare the whole pattern byte for byte; positions too
// close to the end for the whole pattern are passed over, matches may overlap, and the search
// never wraps. Both the search over bytes in memory and the one over a reader that hands out
// short reads must agree with it, and the listing of every match must give the matches found
// one after another from the start. Some inputs are placed just past a filler, so that the
// blocks the search works in end inside them.
#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/search/patternsearch.h"
#include "fuzzinput.h"
#include "memorysource.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace byzel;
using fuzz::require;

// The plain search, one start at a time, over bytes whose first `run` all hold `fill`. A start
// whose whole pattern lies in the run matches exactly when the pattern is nothing but that
// byte, which is settled once for all of them rather than compared millions of times over;
// every other start is compared byte by byte.
class PlainSearch {
public:
    PlainSearch(std::span<const std::uint8_t> bytes, std::size_t run, std::uint8_t fill,
                std::span<const std::uint8_t> pattern)
        : m_bytes(bytes), m_pattern(pattern), m_size(static_cast<std::int64_t>(bytes.size())),
          m_n(static_cast<std::int64_t>(pattern.size())), m_run(static_cast<std::int64_t>(run)),
          m_patternIsFill(std::all_of(pattern.begin(), pattern.end(),
                                      [fill](std::uint8_t b) { return b == fill; })) {}

    [[nodiscard]] std::optional<Offset> find(std::int64_t start, SearchDirection direction) const {
        if (direction == SearchDirection::Down) {
            std::int64_t i = std::max<std::int64_t>(start, 0);
            if (inRun(i)) {
                if (m_patternIsFill)
                    return static_cast<Offset>(i);
                i = m_run - m_n + 1;
            }
            for (; i + m_n <= m_size; ++i) {
                if (matchesAt(i))
                    return static_cast<Offset>(i);
            }
        } else {
            for (std::int64_t i = start; i >= 0; --i) {
                if (inRun(i))
                    return m_patternIsFill ? std::optional(static_cast<Offset>(i)) : std::nullopt;
                if (matchesAt(i))
                    return static_cast<Offset>(i);
            }
        }
        return std::nullopt;
    }

private:
    [[nodiscard]] bool inRun(std::int64_t i) const { return i + m_n <= m_run; }
    [[nodiscard]] bool matchesAt(std::int64_t i) const {
        return i + m_n <= m_size &&
               std::memcmp(m_bytes.data() + i, m_pattern.data(), m_pattern.size()) == 0;
    }

    std::span<const std::uint8_t> m_bytes;
    std::span<const std::uint8_t> m_pattern;
    std::int64_t m_size;
    std::int64_t m_n;
    std::int64_t m_run;
    bool m_patternIsFill;
};

// Fillers end a little short of the first block boundary of the search that gets them, so
// that the input's bytes straddle it: the search over bytes in memory goes in chunks of 4 MiB,
// the one over a reader in blocks of kScanReadBlock. Each search gets a filler of its own
// block's length and no longer, since a run of the pattern's byte is as many matches to list.
constexpr std::size_t kMemoryChunk = 4 << 20;

// Where the input's own bytes were placed after the filler, and the place to start from, just
// before them to just past their end.
struct Placed {
    std::size_t filler = 0;
    std::int64_t start = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in({data, size});
    const std::uint8_t mode = in.byte();
    const std::size_t patternLength = 1 + in.byte() % 12;
    const auto startWord = static_cast<std::int32_t>(in.word());
    const std::size_t readLimit = 1 + in.byte();
    const auto pattern = in.bytes(patternLength);
    const auto tail = in.rest();
    if (pattern.size() < patternLength)
        return 0;

    const auto direction = (mode & 1) != 0 ? SearchDirection::Up : SearchDirection::Down;
    // The filler is the pattern's first byte, or another: a run of it sends the search down its
    // slow path.
    const std::uint8_t fill = (mode & 4) != 0 ? pattern[0] : static_cast<std::uint8_t>(~pattern[0]);
    const auto place = [&](std::size_t block, std::vector<std::uint8_t>& bytes) {
        Placed p;
        if ((mode & 2) != 0)
            p.filler = block - (mode >> 3);
        bytes.assign(p.filler, fill);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const auto span = static_cast<std::int64_t>(tail.size()) + 4;
        p.start = static_cast<std::int64_t>(p.filler) - 2 + startWord % span;
        return p;
    };
    std::int64_t lastDone = -1;
    std::int64_t dataSize = 0;
    const ProgressFn progress = [&](std::int64_t done, std::int64_t total) {
        require(done > lastDone && total == dataSize);
        lastDone = done;
        return true;
    };

    // Kept from input to input, so that its pages are not cleared anew each time.
    static std::vector<std::uint8_t> memoryBytes;
    const Placed inMemory = place(kMemoryChunk, memoryBytes);
    dataSize = static_cast<std::int64_t>(memoryBytes.size());
    const auto expected =
        PlainSearch(memoryBytes, inMemory.filler, fill, pattern).find(inMemory.start, direction);
    require(findPattern(std::span<const std::uint8_t>(memoryBytes), pattern,
                        static_cast<Offset>(inMemory.start), direction, progress) == expected);

    std::vector<std::uint8_t> readBytes;
    const Placed read = place(kScanReadBlock, readBytes);
    dataSize = static_cast<std::int64_t>(readBytes.size());
    lastDone = -1;
    testing::MemorySource source(std::move(readBytes));
    // Reads of a few bytes each over the whole filler would only make the run slow.
    source.limitReads(read.filler > 0 ? readLimit * 4096 : readLimit);
    const PlainSearch plain(source.bytes(), read.filler, fill, pattern);
    require(findPattern(source, pattern, static_cast<Offset>(read.start), direction, progress) ==
            plain.find(read.start, direction));

    // Every match, each the next one the plain search finds, and no other.
    auto next = plain.find(0, SearchDirection::Down);
    const auto list = [&](Offset at) {
        require(next == at);
        next = plain.find(at + 1, SearchDirection::Down);
        return true;
    };
    require(forEachMatch(source, pattern, list) == ScanEnd::Complete && !next);
    return 0;
}
