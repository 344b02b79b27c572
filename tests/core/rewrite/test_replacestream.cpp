/*
 * Tests replaceAllInStream. It reads a descriptor, replaces every non-overlapping occurrence of a
 * pattern, and hands the output to a ByteSink, or only counts when the sink is null.
 * replaceByWindow is a byte-at-a-time reference that a randomized test compares against. run()
 * writes the input to a temporary file, opens it read-only and gathers what the sink receives.
 * Other tests cover matches across large offsets and the limit on output size.
 */
#include "core/rewrite/replacestream.h"
#include "core/ui/progress.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <random>

namespace byzel {
namespace {

using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// The definition: a window of the last n bytes, read one byte at a time.
std::pair<std::int64_t, Bytes> replaceByWindow(const Bytes& in, const Bytes& pattern,
                                               const Bytes& replacement) {
    // The window holds the last n bytes read; the first n-1 are filled before the loop, and each
    // step reads one more into slot n-1.
    const std::size_t n = pattern.size();
    std::size_t next = 0;
    auto read = [&](std::uint8_t& b) {
        if (next >= in.size())
            return false;
        b = in[next++];
        return true;
    };
    Bytes out;
    std::int64_t count = 0;
    Bytes window(n);
    std::size_t filled = 0;
    while (filled < n - 1 && read(window[filled]))
        ++filled;
    // An input shorter than n-1 bytes cannot match and comes back unchanged with a count of 0.
    if (filled < n - 1)
        return {0, Bytes(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(filled))};
    for (;;) {
        // With no byte left, the n-1 held bytes are the tail and are written as they are.
        if (!read(window[n - 1])) {
            out.insert(out.end(), window.begin(),
                       window.begin() + static_cast<std::ptrdiff_t>(n - 1));
            return {count, out};
        }
        // On a match, the replacement is written and the whole window is dropped. Refilling from
        // after the match keeps occurrences from overlapping: in AA AA AA, only the first pair
        // counts.
        if (window == pattern) {
            ++count;
            out.insert(out.end(), replacement.begin(), replacement.end());
            std::size_t refill = 0;
            while (refill < n - 1 && read(window[refill]))
                ++refill;
            // The input ran out during the refill, so the partial window is the tail.
            if (refill < n - 1) {
                out.insert(out.end(), window.begin(),
                           window.begin() + static_cast<std::ptrdiff_t>(refill));
                return {count, out};
            }
            continue;
        }
        // All input has been read and the full window did not match. All n bytes must be written
        // here, because the read-failure branch would write only n-1.
        if (next == in.size()) {
            out.insert(out.end(), window.begin(), window.end());
            return {count, out};
        }
        // Emits the oldest byte and slides the window left, leaving slot n-1 for the next read.
        out.push_back(window[0]);
        std::rotate(window.begin(), window.begin() + 1, window.end());
    }
}

class ReplaceStreamTest : public ::testing::Test {
protected:
    // Runs the stream over a file holding in; returns the count and what was written.
    std::pair<ReplaceStreamResult, Bytes> run(const Bytes& in, const Bytes& pattern,
                                              const Bytes& replacement, bool writing = true) {
        const std::string path = tmp.write("in.bin", in);
        const int fd = ::open(path.c_str(), O_RDONLY);
        Bytes out;
        const ByteSink sink = [&](std::span<const std::uint8_t> b) {
            out.insert(out.end(), b.begin(), b.end());
            return true;
        };
        // A false writing passes a null sink, which makes the call count only; the input size is
        // given as the length to read.
        const auto r = replaceAllInStream(fd, writing ? &sink : nullptr, pattern, replacement,
                                          static_cast<std::int64_t>(in.size()), {});
        ::close(fd);
        return {r, out};
    }
    TempFolder tmp;
};

TEST_F(ReplaceStreamTest, OccurrencesDoNotOverlapAndTailBytesStay) {
    auto [r, out] = run({0xAA, 0xAA, 0xAA}, {0xAA, 0xAA}, {0xBB});
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(out, (Bytes{0xBB, 0xAA}));

    // An empty replacement deletes both 1,2 pairs, leaving 3,9.
    std::tie(r, out) = run({1, 2, 3, 1, 2, 9}, {1, 2}, {});
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(out, (Bytes{3, 9}));

    std::tie(r, out) = run({7, 1, 2}, {1, 2}, {5, 5, 5});
    EXPECT_EQ(out, (Bytes{7, 5, 5, 5}));

    // An input shorter than the pattern is passed through whole.
    std::tie(r, out) = run({1}, {1, 2}, {5});
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(out, Bytes{1});
}

TEST_F(ReplaceStreamTest, EqualsTheWindowDefinitionAndCountingFindsTheSame) {
    // The fixed seed makes failures repeat. Bytes limited to 0..2 and patterns of 1 to 4 bytes
    // give many matches and near misses.
    std::mt19937 random(11);
    for (int round = 0; round < 150; ++round) {
        Bytes in(random() % 200);
        for (auto& b : in)
            b = static_cast<std::uint8_t>(random() % 3);
        Bytes pattern(1 + random() % 4), replacement(random() % 5);
        for (auto& b : pattern)
            b = static_cast<std::uint8_t>(random() % 3);
        for (auto& b : replacement)
            b = static_cast<std::uint8_t>(random() % 3);
        const auto [count, expected] = replaceByWindow(in, pattern, replacement);
        const auto [r, out] = run(in, pattern, replacement);
        ASSERT_EQ(out, expected) << "round " << round;
        EXPECT_EQ(r.count, count);
        // Every occurrence changes the length by replacement size minus pattern size.
        EXPECT_EQ(out.size(), in.size() + static_cast<std::size_t>(count) * replacement.size() -
                                  static_cast<std::size_t>(count) * pattern.size());
        // Counting alone must find the same number as replacing.
        EXPECT_EQ(run(in, pattern, replacement, false).first.count, count);
    }
}

TEST_F(ReplaceStreamTest, OccurrencesAcrossReadBlocks) {
    // 9 MiB + 5 zero bytes. The three copies of 1,2,3 cross the 4 MiB mark, end on the 8 MiB mark,
    // and end on the last byte.
    Bytes in((9 << 20) + 5, 0);
    for (std::size_t at : {std::size_t{4 << 20} - 1, std::size_t{8 << 20} - 2, in.size() - 3})
        std::copy_n(Bytes{1, 2, 3}.begin(), 3, in.begin() + static_cast<std::ptrdiff_t>(at));
    const auto [r, out] = run(in, {1, 2, 3}, {9, 9, 9, 9});
    EXPECT_EQ(r.count, 3);
    // Each of the 3 occurrences adds one byte, and the 12 nines are 3 times 4.
    EXPECT_EQ(out.size(), in.size() + 3);
    EXPECT_EQ(std::count(out.begin(), out.end(), 9), 12);
}

TEST_F(ReplaceStreamTest, StopsAsSoonAsTheOutputIsKnownToGrowPastItsLimit) {
    const std::string path = tmp.write("in.bin", Bytes{1, 0, 1, 0, 1});
    const int fd = ::open(path.c_str(), O_RDONLY);
    // 5 bytes, each occurrence adds 2: 7, 9, 11.
    auto r = replaceAllInStream(fd, nullptr, Bytes{1}, Bytes{1, 1, 1}, 5, {}, 8);
    EXPECT_EQ(r.status, ReplaceStreamResult::Status::TooLarge);
    EXPECT_EQ(r.count, 2);
    // The stream read to the end, so the descriptor is rewound before each new run.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    // With a cap of 11, the three occurrences reach exactly 11, which is allowed.
    r = replaceAllInStream(fd, nullptr, Bytes{1}, Bytes{1, 1, 1}, 5, {}, 11);
    EXPECT_TRUE(r.done());
    EXPECT_EQ(r.count, 3);
    // At the largest size there is: INT64_MAX - 4, - 2 and INT64_MAX fit, the third does not.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    r = replaceAllInStream(fd, nullptr, Bytes{1}, Bytes{1, 1, 1}, kMax - 4, {});
    EXPECT_EQ(r.status, ReplaceStreamResult::Status::TooLarge);
    EXPECT_EQ(r.count, 3);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    // Starting from INT64_MAX - 6, three additions of 2 end at exactly INT64_MAX.
    r = replaceAllInStream(fd, nullptr, Bytes{1}, Bytes{1, 1, 1}, kMax - 6, {});
    EXPECT_TRUE(r.done());
    // Shrinking never grows past anything.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    // Deleting every 1 leaves 2 bytes, below the cap of 5.
    EXPECT_TRUE(replaceAllInStream(fd, nullptr, Bytes{1}, Bytes{}, 5, {}, 5).done());
    ::close(fd);
}

} // namespace
} // namespace byzel
