/*
 * Checks the CRC-32 routines and the range report built on them. crc32 takes a running value, a
 * length and a pointer, so a result fed back in continues the checksum, and crc32Joined combines
 * two separately computed checksums given the length of the second piece. crcOfRange reads an
 * inclusive first..last range from a MemorySource, both through short reads and through handed-out
 * memory. It returns nullopt when the range runs backward or past the data, or when the progress
 * callback returns false. crcReportText, groupedCrc and showCrcReport turn a result into the text
 * the user sees.
 */
#include "core/base/crc32.h"
#include "core/dumpfile/rangecrc.h"
#include "core/text/messages.h"
#include "core/tools/crcreport.h"
#include "memorysource.h"
#include "scriptedui.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace byzel {
namespace {

using testing::MemorySource;

// Starts from 0, the value crc32 also returns for no bytes, so the result is the checksum of the
// text alone.
std::uint32_t crcOf(std::string_view text) {
    return crc32(0, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
}

TEST(Crc32, CheckValueAndContinuation) {
    // The standard CRC-32 check value for these nine digits; a wrong polynomial, reflection or
    // final xor would change it.
    EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(crcOf(""), 0u);
    EXPECT_EQ(crcOf("a"), 0xE8B7BE43u);
    // Feeding a result back in continues the checksum over further bytes.
    const std::string_view digits = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(digits.data());
    // Splitting after four bytes and passing the first result in as the starting value must give
    // the one-pass value.
    EXPECT_EQ(crc32(crc32(0, 4, bytes), 5, bytes + 4), 0xCBF43926u);
}

TEST(CrcReport, RangeIsReadWholeInBlocksAndAcrossShortReads) {
    // Three whole blocks plus 17 bytes, so the range ends on a partial block; iota makes each byte
    // its offset modulo 256, so a misplaced byte changes the checksum.
    std::vector<std::uint8_t> data(3 * kPassBlockSize + 17);
    std::iota(data.begin(), data.end(), std::uint8_t{0});
    MemorySource source(data);
    // Caps each read at a third of a block, so the range arrives in short reads.
    source.limitReads(kPassBlockSize / 3);
    // Ranges include both ends, so 5..last covers size - 5 bytes.
    const Offset last = static_cast<Offset>(data.size() - 1);
    // A range ending at the last byte of the data is read to its end.
    EXPECT_EQ(crcOfRange(source, 5, last), crc32(0, data.size() - 5, data.data() + 5));
    // First equal to last is a range of one byte.
    EXPECT_EQ(crcOfRange(source, 7, 7), crc32(0, 1, data.data() + 7));
    // Past the end of the data fewer bytes arrive: no value at all.
    EXPECT_EQ(crcOfRange(source, 5, last + 1), std::nullopt);
    // The same where the bytes lie in memory.
    source.handOutMemory();
    EXPECT_EQ(crcOfRange(source, 5, last), crc32(0, data.size() - 5, data.data() + 5));
    EXPECT_EQ(crcOfRange(source, 5, last + 1), std::nullopt);
}

TEST(Crc32, JoinedPiecesGiveTheCrcOfTheWhole) {
    // A fixed seed keeps the data and the fifty split points the same on every run.
    std::mt19937 random(9);
    std::vector<std::uint8_t> data(100000);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random());
    for (int round = 0; round < 50; ++round) {
        // The split can be 0 or the full size, so an empty first or second piece comes up too.
        const std::size_t split = random() % (data.size() + 1);
        const auto first = crc32(0, split, data.data());
        const auto second = crc32(0, data.size() - split, data.data() + split);
        // crc32Joined needs only the two checksums and the length of the second piece.
        EXPECT_EQ(crc32Joined(first, second, static_cast<std::int64_t>(data.size() - split)),
                  crc32(0, data.size(), data.data()))
            << "split at " << split;
    }
}

TEST(CrcReport, ALargeRangeIsCheckedInTwoPartsAtOnce) {
    // 40 MiB of random bytes, large enough to be checked in two parts.
    std::vector<std::uint8_t> data(40 << 20);
    std::mt19937 random(3);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random());
    MemorySource read(data);
    MemorySource mapped(data);
    mapped.handOutMemory();
    for (const auto& [first, last] :
         {std::pair<Offset, Offset>{0, (40 << 20) - 1}, {12345, (33 << 20) + 7}}) {
        const auto expected =
            crc32(0, static_cast<std::size_t>(last - first + 1), data.data() + first);
        EXPECT_EQ(crcOfRange(read, first, last), expected);
        EXPECT_EQ(crcOfRange(mapped, first, last), expected);
    }
    // The progress hears of both parts, more each time, and stops them.
    std::int64_t heard = 0;
    // The callback sees done grow on every call against the full 40 MiB total; returning false
    // once 8 MiB are done makes the whole call give nullopt.
    EXPECT_EQ(crcOfRange(read, 0, (40 << 20) - 1,
                         [&](std::int64_t done, std::int64_t total) {
                             EXPECT_GT(done, heard);
                             EXPECT_EQ(total, std::int64_t{40} << 20);
                             heard = done;
                             return done < (8 << 20);
                         }),
              std::nullopt);
}

TEST(CrcReport, RefusesRangesThatDoNotRunForward) {
    EXPECT_TRUE(crcRangeValid(3, 3));
    EXPECT_FALSE(crcRangeValid(4, 3));
    EXPECT_FALSE(crcRangeValid(0, -1));
    MemorySource source(std::string_view("123456789"));
    EXPECT_EQ(crcOfRange(source, 4, 3), std::nullopt);
}

TEST(CrcReport, StopsWhenProgressSaysSo) {
    // The callback returns true on its first call and false on its second; exactly two calls show
    // the work stops at the first false.
    MemorySource source(std::vector<std::uint8_t>(2 * kPassBlockSize + 1));
    int reports = 0;
    EXPECT_EQ(crcOfRange(source, 0, 2 * kPassBlockSize,
                         [&](std::int64_t, std::int64_t) { return ++reports < 2; }),
              std::nullopt);
    EXPECT_EQ(reports, 2);
}

TEST(CrcReport, ReportTextShowsEightDigitAddressesAndPairs) {
    MemorySource source(std::string_view("..........123456789"));
    const auto crc = crcOfRange(source, 10, 18);
    ASSERT_TRUE(crc);
    // Addresses print as eight uppercase hex digits, the CRC as four byte pairs, high byte first.
    EXPECT_EQ(crcReportText(10, 18, *crc), "Address:\t0000000A - 00000012\nCRC:\tCB F4 39 26\n");
    EXPECT_EQ(groupedCrc(0x0000A0FF), "00 00 A0 FF");

    testing::ScriptedUi ui;
    // One information box whose text is the report, a rule line and a closing sentence.
    showCrcReport(ui, 0, 0, 0xCBF43926);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].id, msg::CrcReport);
    EXPECT_EQ(ui.shown()[0].style, BoxStyle::Information);
    EXPECT_EQ(ui.shown()[0].text, "Address:\t00000000 - 00000000\nCRC:\tCB F4 39 26\n"
                                  "--------------------------\nCRC値は、以上のとおりです");
}

} // namespace
} // namespace byzel
