#include "core/tools/overview.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace byzel {
namespace {

using testing::MemorySource;

ByteValueCounts countsOf(std::string_view bytes) {
    ByteValueCounts counts{};
    for (const char c : bytes)
        ++counts[static_cast<std::uint8_t>(c)];
    return counts;
}

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string repeated(std::string_view piece, std::size_t n) {
    std::string text;
    while (text.size() < n)
        text += piece;
    text.resize(n);
    return text;
}

TEST(Overview, EntropyRunsFromOneValueToAllValuesEquallyOften) {
    EXPECT_EQ(shannonEntropy(countsOf(std::string(4096, 'x'))), 0.0);
    ByteValueCounts even{};
    even.fill(16);
    EXPECT_DOUBLE_EQ(shannonEntropy(even), 8.0);
    EXPECT_DOUBLE_EQ(shannonEntropy(countsOf("abab")), 1.0);
    EXPECT_EQ(shannonEntropy(ByteValueCounts{}), 0.0);
}

TEST(Overview, BlocksAreToldApartByKind) {
    const std::string english =
        repeated("The quick brown fox jumps over the lazy dog.\r\n\tAnd again, 42 times!\n", 4096);
    // "テキストです。日本語の文章。" in Shift-JIS, with ASCII between.
    const std::string japanese = repeated("\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xC5\x82\xB7\x81"
                                          "\x42\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD"
                                          "\x81\x42 ok\r\n",
                                          4096);
    EXPECT_EQ(summariseCounts(countsOf(std::string(4096, '\0'))).kind, BlockKind::Zero);
    EXPECT_EQ(summariseCounts(countsOf(english)).kind, BlockKind::Text);
    EXPECT_EQ(summariseCounts(countsOf(japanese)).kind, BlockKind::Text);
    EXPECT_EQ(summariseCounts(countsOf(randomBytes(4096, 1))).kind, BlockKind::HighEntropy);
    // Short random blocks cannot reach 8 bits, and are still told as such.
    EXPECT_EQ(summariseCounts(countsOf(randomBytes(64, 2))).kind, BlockKind::HighEntropy);

    // A table of small numbers, and a run of one high byte value: neither text nor random.
    std::string table;
    for (int i = 0; i < 1024; ++i)
        table += std::string{static_cast<char>(i & 0x0F), 0, static_cast<char>(i >> 8), 0};
    EXPECT_EQ(summariseCounts(countsOf(table)).kind, BlockKind::Binary);
    EXPECT_EQ(summariseCounts(countsOf(std::string(512, '\x90'))).kind, BlockKind::Binary);
    EXPECT_EQ(summariseCounts(countsOf(std::string(512, '\xFF'))).kind, BlockKind::Binary);
}

TEST(Overview, GridCoversTheFileWithBlocksOfUsefulLength) {
    const OverviewGrid big = overviewGrid(std::int64_t{1} << 30, 4096);
    EXPECT_EQ(big.blockLength, 256 << 10);
    EXPECT_EQ(big.blockCount, 4096);

    // Sizes that do not divide: blocks are whole rows, the last one is shorter, and no block
    // is past the end.
    const OverviewGrid odd = overviewGrid(1000, 7);
    EXPECT_EQ(odd.blockLength, 144);
    EXPECT_EQ(odd.blockCount, 7);
    EXPECT_EQ(odd.endOf(6), 1000);
    EXPECT_EQ(odd.blockAt(999), 6);

    // A small file gets fewer, longer blocks; an empty one none.
    const OverviewGrid small = overviewGrid(100, 4096);
    EXPECT_EQ(small.blockLength, OverviewGrid::kMinBlockLength);
    EXPECT_EQ(small.blockCount, 2);
    EXPECT_EQ(overviewGrid(0, 16).blockCount, 0);
    EXPECT_EQ(overviewGrid(10, 0).blockCount, 1);
}

TEST(Overview, SummariesFollowTheFileWhateverTheReadsHandOut) {
    // Text, then zeros, then random bytes, in blocks that straddle the reads.
    const std::string bytes =
        repeated("hello, world\n", 3072) + std::string(3072, '\0') + randomBytes(3072, 3);
    for (const bool inMemory : {false, true}) {
        MemorySource source(bytes);
        source.limitReads(1000); // reads that end inside blocks
        if (inMemory)
            source.handOutMemory();
        const OverviewGrid grid = overviewGrid(source.size(), 9);
        std::vector<BlockSummary> blocks(static_cast<std::size_t>(grid.blockCount));
        std::vector<std::int64_t> told;
        ASSERT_EQ(summariseBlocks(source, grid, blocks,
                                  [&](std::int64_t done, std::int64_t total) {
                                      told.push_back(done);
                                      EXPECT_EQ(total, 9);
                                      return true;
                                  }),
                  ScanEnd::Complete);
        EXPECT_EQ(told, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(blocks[b].kind, BlockKind::Text) << b;
            EXPECT_EQ(blocks[b + 3].kind, BlockKind::Zero) << b;
            EXPECT_EQ(blocks[b + 6].kind, BlockKind::HighEntropy) << b;
        }
        EXPECT_EQ(blocks[3].entropy, 0.0f);
        EXPECT_GT(blocks[8].entropy, 7.5f);
    }
}

TEST(Overview, StoppedOrUnreadableScansSaySo) {
    MemorySource source(std::string(1000, 'a'));
    const OverviewGrid grid = overviewGrid(source.size(), 10);
    std::vector<BlockSummary> blocks(static_cast<std::size_t>(grid.blockCount));
    EXPECT_EQ(summariseBlocks(source, grid, blocks,
                              [](std::int64_t done, std::int64_t) { return done < 3; }),
              ScanEnd::Stopped);

    // The source ends short of the size the grid was made for.
    const OverviewGrid tooLong = overviewGrid(2000, 10);
    std::vector<BlockSummary> more(static_cast<std::size_t>(tooLong.blockCount));
    EXPECT_EQ(summariseBlocks(source, tooLong, more, {}), ScanEnd::ReadFailed);
}

} // namespace
} // namespace byzel

namespace byzel {
namespace {

TEST(Overview, RangesOfBlocksSummariseAsTheWholeDoes) {
    std::string bytes(10000, 'q');
    for (std::size_t i = 5000; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7919 % 251);
    testing::MemorySource source(bytes);
    const OverviewGrid grid = overviewGrid(source.size(), 10);
    std::vector<BlockSummary> whole(static_cast<std::size_t>(grid.blockCount));
    ASSERT_EQ(summariseBlocks(source, grid, whole, {}), ScanEnd::Complete);
    std::vector<BlockSummary> halves(whole.size());
    std::vector<std::int64_t> told;
    ASSERT_EQ(summariseBlocks(source, grid, halves, 4, grid.blockCount,
                              [&](std::int64_t done, std::int64_t total) {
                                  told.push_back(done * 100 + total);
                                  return true;
                              }),
              ScanEnd::Complete);
    EXPECT_EQ(told.front(), 100 + (grid.blockCount - 4));
    ASSERT_EQ(summariseBlocks(source, grid, halves, 0, 4, {}), ScanEnd::Complete);
    for (std::size_t b = 0; b < whole.size(); ++b) {
        EXPECT_EQ(halves[b].entropy, whole[b].entropy) << b;
        EXPECT_EQ(halves[b].kind, whole[b].kind) << b;
    }
    // Ranges past the grid or backwards hold nothing.
    EXPECT_EQ(summariseBlocks(source, grid, halves, 8, 4, {}), ScanEnd::Complete);
    EXPECT_EQ(summariseBlocks(source, grid, halves, 20, 30, {}), ScanEnd::Complete);
}

} // namespace
} // namespace byzel
