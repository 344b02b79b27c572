/*
 * Tests the occurrence counter, which walks bytes as characters and counts them. A byte from 0x81
 * to 0x9F or 0xE0 to 0xFE takes the next byte along as one two-byte code. CR and LF are counted as
 * bytes but never as characters. Bytes reach the counter either through countOccurrences on a
 * MemorySource or directly through add calls followed by finish. characterTable then filters the
 * counted characters, orders them and cuts them to a capacity, and helper functions format codes,
 * counts and a 16 by 16 byte table as text. Randomised tests check the counter against plainWalk,
 * a simple walk written out in full, for any way of splitting the input into blocks.
 */
#include "core/tools/occurrences.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <random>

namespace byzel {
namespace {

using testing::MemorySource;

// Counts through countOccurrences and marks the test failed if it returns nothing. It then returns
// an empty counter so the checks that follow can still run.
OccurrenceCounter counted(std::string_view bytes) {
    auto counts = countOccurrences(MemorySource(bytes));
    EXPECT_TRUE(counts);
    return counts ? *counts : OccurrenceCounter();
}

// Reduces table rows to (code, count) pairs so that a whole table can be compared with a Rows
// literal in one EXPECT_EQ.
std::vector<std::pair<std::uint16_t, std::uint32_t>> rowsOf(const CharacterTable& table) {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> rows;
    for (const auto& r : table.rows)
        rows.emplace_back(r.code, r.count);
    return rows;
}

using Rows = std::vector<std::pair<std::uint16_t, std::uint32_t>>;

// "AAB\r\n" is five bytes. The byte counts include 0x0D and 0x0A, yet neither shows up as a
// character row, and the total is given in parentheses as "(5)".
TEST(Occurrences, LineBreaksAreBytesButNoCharacters) {
    const auto counts = counted("AAB\r\n");
    EXPECT_EQ(rowsOf(characterTable(counts, AllCharacters, 200)), (Rows{{'A', 2}, {'B', 1}}));
    EXPECT_EQ(rowsOf(characterTable(counts, LettersOnly, 200)), (Rows{{'A', 2}, {'B', 1}}));
    // Neither 'A' nor 'B' is a two-byte code, so the double-byte filter leaves no rows.
    EXPECT_TRUE(characterTable(counts, DoubleByteOnly, 200).rows.empty());
    EXPECT_EQ(counts.byteCounts()[0x41], 2);
    EXPECT_EQ(counts.byteCounts()[0x42], 1);
    EXPECT_EQ(counts.byteCounts()[0x0D], 1);
    EXPECT_EQ(counts.byteCounts()[0x0A], 1);
    EXPECT_EQ(totalText(counts.totalBytes()), "(5)");
}

TEST(Occurrences, LeadBytesTakeTheNextByteWhateverItIs) {
    // 0xB1 is half-width katakana; 0x82 0xA0 one character; 0x88 0x0D takes the CR along.
    const auto counts = counted("\xB1\x82\xA0\x88\x0D\x88\x9F\xE0");
    // Each count is 1, so the rows come in order of first occurrence. The final 0xE0 has no byte
    // after it and stays a single-byte code.
    EXPECT_EQ(rowsOf(characterTable(counts, AllCharacters, 200)),
              (Rows{{0xB1, 1}, {0x82A0, 1}, {0x880D, 1}, {0x889F, 1}, {0xE0, 1}}));
    EXPECT_EQ(rowsOf(characterTable(counts, SingleByteOnly, 200)), (Rows{{0xB1, 1}, {0xE0, 1}}));
    // Of the three two-byte codes, only 0x889F passes the kanji filter.
    EXPECT_EQ(rowsOf(characterTable(counts, KanjiOnly, 200)), (Rows{{0x889F, 1}}));
    // 0x82A0 is 33440 in decimal. codeText pads to four hex digits, so 0x41 becomes "0x0041".
    EXPECT_EQ(decimalText(0x82A0), "33440");
    EXPECT_EQ(codeText(0x82A0), "0x82A0");
    EXPECT_EQ(codeText(0x41), "0x0041");
    // Two-byte codes come out high byte first, and codes below 0x100 come out as one byte.
    EXPECT_EQ(characterBytes(0x82A0), "\x82\xA0");
    EXPECT_EQ(characterBytes(0xB1), "\xB1");
}

TEST(Occurrences, CharactersStraddlingBlocksAreCountedOnce) {
    OccurrenceCounter counter;
    const std::string_view data = "\x82\xA0\x82\xA0X";
    // Feeding one byte per add call splits each 0x82 0xA0 pair across calls, so a lead byte must
    // wait for the next block.
    for (char c : data)
        counter.add(std::span(reinterpret_cast<const std::uint8_t*>(&c), 1));
    counter.finish();
    EXPECT_EQ(rowsOf(characterTable(counter, AllCharacters, 200)), (Rows{{0x82A0, 2}, {'X', 1}}));
    EXPECT_EQ(counter.totalBytes(), 5);
}

// In "cabbcaddd", 'd' has 3 and 'c', 'a' and 'b' have 2 each. The tie is broken by first position
// (c at 0, a at 1, b at 4), not by code.
TEST(Occurrences, RowsByCountWithTiesInOrderOfFirstOccurrence) {
    const auto counts = counted("cabbcaddd");
    EXPECT_EQ(rowsOf(characterTable(counts, AllCharacters, 200)),
              (Rows{{'d', 3}, {'c', 2}, {'a', 2}, {'b', 2}}));
}

TEST(Occurrences, CapacityKeepsTheFirstCharactersWithTheirWholeCounts) {
    // 95 single-byte characters, then 150 distinct double-byte ones, then the first again.
    std::string data;
    // The loop adds 95 printable ASCII bytes and the next loop adds 150 distinct 0x89xx codes, 245
    // distinct characters in all against a capacity of 200.
    for (int c = 0x20; c < 0x7F; ++c)
        data += static_cast<char>(c);
    for (int t = 0x40; t < 0x40 + 150; ++t)
        data += std::string("\x89") + static_cast<char>(t);
    // The two extra spaces give ' ' a count of 3, which puts it first. Its count stays whole even
    // though its later occurrences come after the table is full.
    data += "  ";
    const auto counts = counted(data);
    const auto table = characterTable(counts, AllCharacters, 200);
    EXPECT_TRUE(table.full);
    ASSERT_EQ(table.rows.size(), 200u);
    EXPECT_EQ(table.rows[0].code, ' ');
    EXPECT_EQ(table.rows[0].count, 3u);
    // The first 200 characters met are the 95 single-byte ones and 105 double-byte ones, so the
    // last row kept is 0x8940 + 104.
    EXPECT_EQ(table.rows.back().code, 0x8940 + 104);
    // Exactly as many distinct characters as the capacity also fills the table.
    EXPECT_TRUE(characterTable(counted("ab"), AllCharacters, 2).full);
    EXPECT_FALSE(characterTable(counted("ab"), AllCharacters, 3).full);
}

TEST(Occurrences, LoneLeadByteAtTheEndIsASingleByteCharacter) {
    // A lead byte at the very end has no partner and is counted as the single-byte code 0x81.
    EXPECT_EQ(rowsOf(characterTable(counted("A\x81"), AllCharacters, 200)),
              (Rows{{'A', 1}, {0x81, 1}}));
}

TEST(Occurrences, UnknownFilterCountsNothing) {
    // 7 is none of the named filters, and with it the table holds no rows.
    EXPECT_TRUE(characterTable(counted("abc"), 7, 200).rows.empty());
}

TEST(Occurrences, CountTextIsRightAlignedInSix) {
    // Counts are padded to six characters but never cut, so seven digits come out whole.
    EXPECT_EQ(countText(2), "     2");
    EXPECT_EQ(countText(1234567), "1234567");
}

// The start of line n (0 for the header) of a code table text.
std::size_t lineStart(const std::string& text, int n) {
    // Lines end in CR LF, and skipping n of them gives the start of line n.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i)
        at = text.find("\r\n", at) + 2;
    return at;
}

TEST(Occurrences, CodeTableCellsAreGroupedAndRightAligned) {
    std::array<std::int64_t, 256> counts{};
    counts[0x41] = 999999;
    counts[0x0D] = 1;
    const std::string text = codeTableText(counts);
    EXPECT_EQ(text.substr(0, 5 + 18), "         0        1    ");
    EXPECT_EQ(text.substr(lineStart(text, 1), 5 + 9), " 0 : " + std::string(8, ' ') + "0");
    EXPECT_EQ(text.substr(lineStart(text, 1) + 5 + 13 * 9, 9), "        1");
    // 999999 is written with thousands commas as "999,999" and right-aligned in 9 characters.
    EXPECT_EQ(text.substr(lineStart(text, 5) + 5 + 9, 9), "  999,999");
    EXPECT_EQ(text.size(), 17 * 2 + 5 * 17 + 16 * 9 * 17);
}

TEST(Occurrences, CodeTableCellsWidenSoThatABlankPartsLargeCounts) {
    std::array<std::int64_t, 256> counts{};
    counts[0x00] = 1229001;
    counts[0x01] = 1228698;
    counts[0xFF] = 123456789;
    const std::string text = codeTableText(counts);
    // The widest count, 11 characters, and one blank in front of it.
    constexpr std::size_t width = 12;
    // 123,456,789 is 11 characters, so with one blank in front every cell becomes 12 wide.
    EXPECT_EQ(text.size(), 17 * 2 + 5 * 17 + 16 * width * 17);
    EXPECT_EQ(text.substr(0, 5 + 2 * width), "     " + std::string(5, ' ') + "0" +
                                                 std::string(6 + 5, ' ') + "1" +
                                                 std::string(6, ' '));
    EXPECT_EQ(text.substr(lineStart(text, 1), 5 + 3 * width),
              " 0 :    1,229,001   1,228,698" + std::string(width - 1, ' ') + "0");
    // 0xFF is the last cell of the last row and is followed by CR LF.
    EXPECT_EQ(text.substr(lineStart(text, 16) + 5 + 15 * width, width + 2), " 123,456,789\r\n");
}

TEST(Occurrences, StopsWhenProgressSaysSo) {
    // The source holds one byte more than kPassBlockSize. A progress function that always returns
    // false makes countOccurrences return nothing.
    MemorySource source(std::vector<std::uint8_t>(kPassBlockSize + 1, 'a'));
    EXPECT_FALSE(countOccurrences(source, [](std::int64_t, std::int64_t) { return false; }));
}

// The counting walk as plainly as it can be written: lead byte and whatever follows as one
// character, CR and LF skipped, characters listed as first met.
std::vector<std::pair<std::uint16_t, std::uint32_t>> plainWalk(const std::vector<std::uint8_t>& d) {
    // The linear search keeps the characters in the order they are first met.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> seen;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const int b = d[i];
        if (b == 0x0D || b == 0x0A)
            continue;
        std::uint16_t code = static_cast<std::uint16_t>(b);
        // d[++i] takes the next byte even when it is CR or LF. A lead byte in the last position
        // stays a single-byte code.
        if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE)) && i + 1 < d.size())
            code = static_cast<std::uint16_t>(b << 8 | d[++i]);
        auto it = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == code; });
        if (it == seen.end())
            seen.emplace_back(code, 1);
        else
            ++it->second;
    }
    return seen;
}

// Lead bytes, line breaks and plain bytes in runs, as text and binary data mix them; now and
// then a long run of lead bytes, whose pairs are told apart only by counting from its start.
std::vector<std::uint8_t> mixedData(std::mt19937& random, std::size_t size) {
    // The pool mixes the edges of both lead ranges, CR, LF and plain bytes. About one byte in
    // three is drawn fully at random instead.
    const std::uint8_t pool[] = {0x81, 0x9F, 0xE0, 0xFE, 0x88, 0x0D,
                                 0x0A, 'A',  0x00, 0xFF, 0xA0, 0x40};
    std::vector<std::uint8_t> data;
    while (data.size() < size) {
        // About one step in 50 inserts a run of 0 to 199 bytes of 0xE0 or 0xE1. Both are lead
        // bytes, so how the run pairs up depends on counting from its start.
        if (random() % 50 == 0) {
            data.insert(data.end(), random() % 200, static_cast<std::uint8_t>(0xE0 + random() % 2));
            continue;
        }
        data.push_back(random() % 3 == 0 ? static_cast<std::uint8_t>(random())
                                         : pool[random() % std::size(pool)]);
    }
    // A run can overshoot the wanted size, and resize trims the data back to it.
    data.resize(size);
    return data;
}

TEST(Occurrences, AgreesWithThePlainWalkOnMixedDataInAnyBlocks) {
    std::mt19937 random(42);
    for (int round = 0; round < 60; ++round) {
        // Rounds 0 to 39 use up to 5000 bytes and rounds 40 to 59 up to 700000.
        const std::size_t size = round < 40 ? 1 + random() % 5000 : 1 + random() % 700000;
        const std::vector<std::uint8_t> data = mixedData(random, size);
        // Blocks of a few bytes, of a few hundred, or large ones that end anywhere.
        const std::size_t largest = std::array<std::size_t, 3>{7, 300, 400000}[round % 3];
        OccurrenceCounter counter;
        for (std::size_t at = 0; at < data.size();) {
            // random() % largest can be 0, so empty add calls are exercised too. min keeps each
            // block inside the data.
            const std::size_t n = std::min<std::size_t>(data.size() - at, random() % largest);
            counter.add(std::span(data.data() + at, n));
            at += n;
        }
        counter.finish();
        Rows rows;
        // Rebuilds (code, count) rows in first-occurrence order so they can be compared with
        // plainWalk directly.
        for (const std::uint16_t code : counter.firstOccurrences())
            rows.emplace_back(code, counter.countOf(code));
        EXPECT_EQ(rows, plainWalk(data)) << "round " << round;
        std::array<std::int64_t, 256> bytes{};
        for (const std::uint8_t b : data)
            ++bytes[b];
        EXPECT_EQ(counter.byteCounts(), bytes) << "round " << round;
        EXPECT_EQ(counter.totalBytes(), static_cast<std::int64_t>(data.size()));
    }
}

TEST(Occurrences, BytesInMemoryAndBytesReadCountTheSame) {
    std::mt19937 random(5);
    MemorySource read(mixedData(random, 3 * kPassBlockSize + 11));
    // Both sources hold the same bytes. One hands out its memory directly, and the other is read
    // with reads limited to 100000.
    MemorySource mapped(read.bytes());
    mapped.handOutMemory();
    read.limitReads(100000);
    const auto viaReads = countOccurrences(read);
    const auto inMemory = countOccurrences(mapped);
    ASSERT_TRUE(viaReads && inMemory);
    EXPECT_EQ(viaReads->firstOccurrences(), inMemory->firstOccurrences());
    EXPECT_EQ(viaReads->byteCounts(), inMemory->byteCounts());
    for (const std::uint16_t code : inMemory->firstOccurrences())
        EXPECT_EQ(viaReads->countOf(code), inMemory->countOf(code));
}

TEST(Occurrences, ALargeFileCountedInTwoPartsCountsAsOne) {
    std::mt19937 random(8);
    // Draws 40 MiB of mixed data.
    auto data = mixedData(random, 40 << 20);
    for (const bool leadsAroundTheMiddle : {false, true}) {
        if (leadsAroundTheMiddle) {
            // No place to split near the middle but long before it: counted in one part.
            std::fill(data.begin() + (19 << 20), data.begin() + (21 << 20), 0x81);
        }
        // A single add of all the data serves as the reference count.
        OccurrenceCounter whole;
        whole.add(data);
        whole.finish();
        const auto parts = countOccurrences(MemorySource(data));
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->firstOccurrences(), whole.firstOccurrences());
        EXPECT_EQ(parts->byteCounts(), whole.byteCounts());
        EXPECT_EQ(parts->totalBytes(), whole.totalBytes());
        for (const std::uint16_t code : whole.firstOccurrences())
            ASSERT_EQ(parts->countOf(code), whole.countOf(code)) << code;
    }
    // Characters met first in the second part keep their place after those of the first.
    std::vector<std::uint8_t> late(32 << 20, 'a');
    // Bytes 1 and 2 form the pair 0x8141, so the pair at 30 MiB adds a second occurrence of it.
    late[1] = 0x81;
    late[2] = 0x41;
    late[(20 << 20) + 1] = 'b';
    late[(20 << 20) + 3] = 0x82;
    late[(20 << 20) + 4] = 0xA0;
    late[(30 << 20)] = 0x81;
    late[(30 << 20) + 1] = 0x41;
    const auto counts = countOccurrences(MemorySource(late));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->firstOccurrences(), (std::vector<std::uint16_t>{'a', 0x8141, 'b', 0x82A0}));
    EXPECT_EQ(counts->countOf(0x8141), 2u);
    // Seven bytes are not 'a': the two pairs, the 'b' and the 0x82A0 pair.
    EXPECT_EQ(counts->countOf('a'), (32u << 20) - 7);
}

} // namespace
} // namespace byzel
