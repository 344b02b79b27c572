/*
 * Tests search, range CRC, the binary editor's write and occurrence counting at offsets and counts
 * past 2 GiB and 4 GiB. For each boundary, openStraddling makes a sparse file of boundary + 64
 * bytes with kPattern at boundary - 2 and opens it through the rig's flow. TearDown unlinks the
 * last one made. The counting test uses no file.
 */
#include "core/base/crc32.h"
#include "core/dumpfile/rangecrc.h"
#include "core/dumpfile/uniquefd.h"
#include "core/rewrite/dumprewriter.h"
#include "core/search/patternsearch.h"
#include "core/tools/crcreport.h"
#include "core/tools/occurrences.h"
#include "tempfolder.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace byzel {
namespace {

using testing::TempFolder;
using testing::WorkflowRig;
using Bytes = std::vector<std::uint8_t>;

// 2^31 and 2^32, the points where signed and unsigned 32-bit offsets wrap.
constexpr Offset k2G = Offset{1} << 31;
constexpr Offset k4G = Offset{1} << 32;
// Each pattern straddles one of the offsets where 32-bit arithmetic breaks.
constexpr Offset kBoundaries[] = {k2G - 1, k2G, k4G, k4G + 15};
const Bytes kPattern{0xDE, 0xAD, 0xBE, 0xEF};

// A sparse dump file read where it lies, reaching a little past a boundary, with the pattern
// straddling it: its first two bytes before the boundary, its last two from it on.
class BigOffsetsTest : public ::testing::Test, protected WorkflowRig {
protected:
    void openStraddling(Offset boundary) {
        path = tmp.path("big.bin");
        size = boundary + 64;
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        // ftruncate sets the size without writing, so the zeros cost no disk space.
        ASSERT_EQ(::ftruncate(fd.get(), size), 0);
        ASSERT_EQ(::pwrite(fd.get(), kPattern.data(), kPattern.size(), boundary - 2), 4);
        // The file is closed before the flow opens it.
        fd.reset();
        ASSERT_TRUE(flow.openAsNewWork(path));
    }
    void TearDown() override { ::unlink(path.c_str()); }

    std::string path;
    std::int64_t size = 0;
};

TEST_F(BigOffsetsTest, SearchFindsAPatternAcrossEachBoundaryBothWays) {
    for (const Offset b : kBoundaries) {
        SCOPED_TRACE(b);
        openStraddling(b);
        // Searching down from before the copy, or from its first byte, finds it. Searching up from
        // after it finds it too. Searching down from b - 1 finds nothing, as the only copy starts
        // at b - 2.
        EXPECT_EQ(findPattern(work.dump(), kPattern, b - 40, SearchDirection::Down, {}), b - 2);
        EXPECT_EQ(findPattern(work.dump(), kPattern, b - 2, SearchDirection::Down, {}), b - 2);
        EXPECT_EQ(findPattern(work.dump(), kPattern, b + 40, SearchDirection::Up, {}), b - 2);
        EXPECT_EQ(findPattern(work.dump(), kPattern, b - 1, SearchDirection::Down, {}),
                  std::nullopt);
    }
}

TEST_F(BigOffsetsTest, CrcOfARangeAcrossEachBoundaryAndItsReport) {
    const std::uint32_t expected = crc32(0, kPattern.size(), kPattern.data());
    for (const Offset b : kBoundaries) {
        openStraddling(b);
        // The inclusive range b - 2 .. b + 1 is exactly the four pattern bytes, so its CRC equals
        // the pattern's.
        EXPECT_EQ(crcOfRange(work.dump(), b - 2, b + 1), expected) << b;
    }
    // k4G + 13 is 0x10000000D, which needs nine hex digits; addresses below 2^32 keep eight.
    EXPECT_EQ(crcReportText(k4G + 13, k4G + 16, expected),
              "Address:\t10000000D - 100000010\nCRC:\t" + groupedCrc(expected) + "\n");
    EXPECT_EQ(crcReportText(0x0A, 0x12, expected).substr(0, 29), "Address:\t0000000A - 00000012\n")
        << "eight digits as before";
}

TEST_F(BigOffsetsTest, TheBinaryEditorWritesPastFourGibibytes) {
    openStraddling(k4G + 15);
    DumpRewriter rewriter{work, flow, ui, folder, runPassHere};
    // Overwrites the pattern's last two bytes past 4 GiB, and the size stays the same.
    ASSERT_TRUE(rewriter.writeAt(k4G + 15, Bytes{0x99, 0x98}, "u16 LE"));
    Bytes there(4);
    ASSERT_EQ(work.dump().readAt(k4G + 13, there), 4);
    EXPECT_EQ(there, (Bytes{0xDE, 0xAD, 0x99, 0x98}));
    EXPECT_EQ(work.dump().size(), size);
}

TEST(BigCounts, CountsPastFourGibiOccurrencesDoNotWrap) {
    // 4 GiB + 1 MiB of zeros and one pair, without a file: only the counting is looked at.
    const Bytes zeros(1 << 20, 0);
    // 4097 MiB of zeros is 4296015872, which is 1048576 more than 2^32, so a 32-bit count would
    // wrap.
    OccurrenceCounter counter;
    for (int i = 0; i < 4097; ++i)
        counter.add(zeros);
    // A single two-byte pair, counted once under 0x82A0.
    counter.add(Bytes{0x82, 0xA0});
    counter.finish();
    constexpr std::int64_t kZeros = std::int64_t{4097} << 20;
    EXPECT_EQ(counter.countOf(0), kZeros);
    EXPECT_EQ(counter.countOf(0x82A0), 1);
    EXPECT_EQ(counter.byteCounts()[0], kZeros);
    EXPECT_EQ(countText(kZeros), "4296015872");
}

} // namespace
} // namespace byzel
