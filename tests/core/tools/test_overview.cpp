#include "core/tools/overview.h"
#include "memorysource.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>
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

BlockKind kindOf(std::string_view bytes) {
    return summariseBytes(
               std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        .kind;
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
    EXPECT_EQ(kindOf(std::string(4096, '\0')), BlockKind::Zero);
    EXPECT_EQ(kindOf(english), BlockKind::Text);
    EXPECT_EQ(kindOf(japanese), BlockKind::Text);
    EXPECT_EQ(kindOf(randomBytes(4096, 1)), BlockKind::HighEntropy);
    // Short random blocks cannot reach 8 bits, and are still told as such.
    EXPECT_EQ(kindOf(randomBytes(64, 2)), BlockKind::HighEntropy);

    // A table of small numbers, and a run of one high byte value: neither text nor random.
    std::string table;
    for (int i = 0; i < 1024; ++i)
        table += std::string{static_cast<char>(i & 0x0F), 0, static_cast<char>(i >> 8), 0};
    EXPECT_EQ(kindOf(table), BlockKind::Binary);
    EXPECT_EQ(kindOf(std::string(512, '\x90')), BlockKind::Binary);
    EXPECT_EQ(kindOf(std::string(512, '\xFF')), BlockKind::Binary);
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

namespace byzel {
namespace {

// The kinds of the blocks of bytes in a grid of at most wantedBlocks blocks.
std::vector<BlockKind> kindsOf(std::string_view bytes, std::int64_t wantedBlocks) {
    testing::MemorySource source(bytes);
    const OverviewGrid grid = overviewGrid(source.size(), wantedBlocks);
    std::vector<BlockSummary> blocks(static_cast<std::size_t>(grid.blockCount));
    EXPECT_EQ(summariseBlocks(source, grid, blocks, {}), ScanEnd::Complete);
    std::vector<BlockKind> kinds;
    for (const BlockSummary& b : blocks)
        kinds.push_back(b.kind);
    return kinds;
}

bool anyHighEntropy(std::string_view bytes, std::int64_t wantedBlocks) {
    const auto kinds = kindsOf(bytes, wantedBlocks);
    return std::count(kinds.begin(), kinds.end(), BlockKind::HighEntropy) > 0;
}

// Little-endian 16-bit stereo frames of two tones, with some noise, as a WAV file's data chunk
// holds a recording.
std::string stereoTone(int frames, double left, double right, double noise) {
    std::mt19937 random(9);
    std::normal_distribution<double> hiss(0, noise);
    std::string bytes;
    for (int i = 0; i < frames; ++i)
        for (const double hz : {left, right}) {
            const double v = 20000 * std::sin(2 * M_PI * hz * i / 44100) + hiss(random);
            const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v)));
            bytes += static_cast<char>(s & 0xFF);
            bytes += static_cast<char>(s >> 8);
        }
    return bytes;
}

// The grids the strip (4096 blocks, 64 bytes each for a short file) and byzel-cli (64 by
// default) lay over a file.
constexpr std::int64_t kStripBlocks = 4096, kCliBlocks = 64;

TEST(Overview, SoundCountersAndRepeatsAreNotTakenForCompressedData) {
    for (const double noise : {0.0, 2000.0}) {
        const std::string tone = stereoTone(44100, 440, 660, noise);
        EXPECT_FALSE(anyHighEntropy(tone, kStripBlocks)) << noise;
        EXPECT_FALSE(anyHighEntropy(tone, kCliBlocks)) << noise;
        EXPECT_FALSE(anyHighEntropy(tone, 1)) << noise;
    }
    // 8-bit mono samples of a tone, as the sample work's WAV file holds them.
    std::string tone8;
    for (int i = 0; i < 8000; ++i)
        tone8 += static_cast<char>(128 + std::lround(100 * std::sin(2 * M_PI * 440 * i / 8000)));
    EXPECT_FALSE(anyHighEntropy(tone8, kStripBlocks));

    std::string counting, numbers;
    for (int i = 0; i < 64; ++i)
        counting += static_cast<char>(i);
    for (std::uint32_t i = 0; i < 1024; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            numbers += static_cast<char>((i * 40503u + 0x12345678u) >> shift);
    EXPECT_EQ(kindOf(counting), BlockKind::Binary) << "64 bytes of 6 bits each";
    EXPECT_EQ(kindOf(numbers), BlockKind::Binary);
    // Random records, over and over: as many values as random bytes, yet nothing new.
    EXPECT_EQ(kindOf(repeated(randomBytes(1000, 4), 16000)), BlockKind::Binary);
}

TEST(Overview, DeflatedAndRandomBytesAreHighEntropyInBlocksOfAnyLength) {
    // Words in no order, as text is to a compressor.
    const std::array<std::string_view, 8> words = {
        "marker ", "file ",  "offset ", "header\n", "record ", "\x83\x74\x83\x40\x83\x43\x83\x8B ",
        "byte ",   "table, "};
    std::mt19937 random(3);
    std::string text;
    while (text.size() < (1 << 20))
        text += std::string(words[random() % words.size()]) + std::to_string(random() % 1000);
    std::string deflated(text.size(), '\0');
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
    deflated.resize(libdeflate_deflate_compress(compressor, text.data(), text.size(),
                                                deflated.data(), deflated.size()));
    libdeflate_free_compressor(compressor);
    ASSERT_GT(deflated.size(), 64u << 10);
    // Past the code lengths at the stream's start, which are no random bytes.
    deflated.erase(0, 1024);
    for (const std::int64_t blocks : {kStripBlocks, kCliBlocks, std::int64_t{1}}) {
        const auto kinds = kindsOf(deflated, blocks);
        // Among thousands of blocks of 64 bytes, one may by chance pass for Shift-JIS text.
        EXPECT_LE(kinds.size() - static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(),
                                                                     BlockKind::HighEntropy)),
                  kinds.size() / 1000)
            << blocks;
    }
    // A few dozen random bytes, as many in a row as the strip of a short file sees.
    int dense = 0;
    for (unsigned seed = 0; seed < 200; ++seed)
        dense += kindOf(randomBytes(64, seed)) == BlockKind::HighEntropy;
    EXPECT_EQ(dense, 200);
    // Too few bytes to tell.
    EXPECT_EQ(kindOf(randomBytes(16, 1)), BlockKind::Binary);
}

#ifdef BYZEL_SAMPLE_DIR
TEST(Overview, TheSampleWorksSoundIsNoCompressedData) {
    const auto wav = testing::TempFolder::read(std::string(BYZEL_SAMPLE_DIR) + "/sample.wav");
    const std::string bytes(wav.begin(), wav.end());
    ASSERT_GT(bytes.size(), 240u);
    EXPECT_FALSE(anyHighEntropy(bytes, kStripBlocks));
    EXPECT_FALSE(anyHighEntropy(bytes, kCliBlocks));
    // Its 240 samples alone.
    EXPECT_FALSE(anyHighEntropy(bytes.substr(bytes.size() - 240), kStripBlocks));
}
#endif

} // namespace
} // namespace byzel
