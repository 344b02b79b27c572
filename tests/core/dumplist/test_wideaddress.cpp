/*
 * Tests that the dump listing widens its address column once the address of the data's last row
 * needs more than eight hex digits, and that every later column, the header and the rule move
 * right with it. The `Lines` target collects what `outputDumpList` emits. The tests write bytes
 * into a `HugeSource` near 2 GiB, 4 GiB and the largest 64-bit size, then compare the rows, remark
 * entries and column layout. They also check that a long listing composed on two threads gives the
 * same rows as one thread, and that a text export writes the wide layout with CRLF line ends.
 */
#include "core/dumplist/dumpexport.h"
#include "core/dumplist/dumplist.h"
#include "core/dumplist/dumplistfile.h"
#include "core/markers/markertable.h"
#include "hugesource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace byzel {
namespace {

using testing::HugeSource;

// The 31-bit and 32-bit offset boundaries, and the largest size a signed 64-bit offset allows,
// which needs sixteen address digits.
constexpr std::int64_t k2G = std::int64_t{1} << 31;
constexpr std::int64_t k4G = std::int64_t{1} << 32;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Header and rule are kept as given. `columns` is overwritten on each row, so after a listing it
// holds the layout of the last row emitted.
struct Lines : DumpListTarget {
    void headerLines(std::string_view h, std::string_view r) override { header = h, rule = r; }
    bool row(const DumpRow& row) override {
        columns = row.columns;
        lines.emplace_back(row.line);
        entries.emplace_back(row.remarkEntry);
        return true;
    }
    std::string header, rule;
    ListingColumns columns;
    std::vector<std::string> lines, entries;
};

// Lists `rows` rows from `topRow` of the source into a fresh `Lines`, with no markers unless
// given.
Lines list(const ByteSource& source, Row topRow, Row rows, const MarkerTable& markers = {},
           bool dumpOnly = false, bool remarksPastData = false) {
    Lines r;
    outputDumpList(source, markers, topRow, 0, rows, r, dumpOnly, remarksPastData);
    return r;
}

// `resize` pads with spaces or cuts to the width, so `padded("ab", 4)` gives "ab  " and a longer
// string is shortened.
std::string padded(std::string s, int width) {
    s.resize(static_cast<size_t>(width), ' ');
    return s;
}
// Pads to a whole row's width for the layout, e.g. 77 characters for nine digits.
std::string padded(std::string s, ListingColumns columns) {
    return padded(std::move(s), columns.rowLineLength());
}

TEST(WideAddress, DigitsFollowTheLastRowOfTheData) {
    EXPECT_EQ(ListingColumns::forDataSize(0).addressDigits, 8);
    EXPECT_EQ(ListingColumns::forDataSize(k2G).addressDigits, 8);
    // The digits follow the address of the last row, not the size. Size 4 GiB - 1 ends on row
    // FFFFFFF0, which is still eight digits.
    EXPECT_EQ(ListingColumns::forDataSize(k4G - 1).addressDigits, 8);
    // A size of exactly 4 GiB ends with an empty row at 100000000.
    EXPECT_EQ(ListingColumns::forDataSize(k4G).addressDigits, 9);
    // 2^36 bytes end with an empty row at 1000000000, which has ten digits. `kLargest` ends on row
    // 7FFFFFFFFFFFFFF0, which has sixteen.
    EXPECT_EQ(ListingColumns::forDataSize(std::int64_t{1} << 36).addressDigits, 10);
    EXPECT_EQ(ListingColumns::forDataSize(kLargest).addressDigits, 16);

    // For nine digits the hex cells start at 10 (nine digits and a space) and the text at 58 (10 +
    // 16 cells × 3). The number cell starts where the row ends at 77, and the remark text starts
    // six places on, at 83.
    const ListingColumns nine{9};
    EXPECT_EQ(nine.rowLineLength(), 77);
    EXPECT_EQ(nine.hexColumn(), 10);
    EXPECT_EQ(nine.textColumn(), 58);
    EXPECT_EQ(nine.numberCellColumn(), 77);
    EXPECT_EQ(nine.remarkTextColumn(), 83);
}

TEST(WideAddress, RowsAroundTheOldLimitsKeepEightDigits) {
    // A source of 4 GiB - 1 bytes keeps the eight-digit layout, so rows around 2 GiB must look as
    // they always did.
    HugeSource source(k4G - 1);
    source.put(k2G - 1, "A");
    source.put(k2G, "BC");
    // Row k2G/16 - 1 is 7FFFFFF0, whose last cell holds the byte at k2G - 1.
    const Lines r = list(source, k2G / 16 - 1, 2);
    ASSERT_EQ(r.lines.size(), 2u);
    // 57 characters cover eight digits, a space and 16 cells of three characters.
    EXPECT_EQ(r.lines[0].substr(0, 57), "7FFFFFF0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                        "41 ");
    // Zero bytes show as blanks in the text, so only the last place holds 'A'.
    EXPECT_EQ(r.lines[0].substr(kTextColumn, 16), std::string(15, ' ') + "A");
    EXPECT_EQ(r.lines[1].substr(0, 15), "80000000 42 43 ");
    EXPECT_EQ(r.header, kFullHeader);
    EXPECT_EQ(r.rule, kFullRule);

    // The last row of a file just short of 4 GiB.
    const Lines last = list(source, k4G / 16 - 1, 5);
    // Five rows are asked for, but only row FFFFFFF0 exists.
    ASSERT_EQ(last.lines.size(), 1u);
    EXPECT_EQ(last.lines[0].substr(0, 9), "FFFFFFF0 ");
    // 76 is the eight-digit row length, one less than the 77 of nine digits.
    EXPECT_EQ(last.lines[0].size(), 76u);
}

TEST(WideAddress, ANineDigitListingMovesEveryColumnRight) {
    // 4 GiB + 20 bytes end on row 100000010, which gives the nine-digit layout.
    HugeSource source(k4G + 20);
    source.put(k4G, "Hi\x82\xA0");
    source.put(k4G + 15, "\x88");
    source.put(k4G + 16, "\x9F");
    MarkerTable markers;
    markers.append(0, 3, kStandardColors[0]);
    ASSERT_TRUE(markers.setRemark(0, "first"));
    const ListingColumns nine{9};

    // Starting one row below 4 GiB, the three rows are 0FFFFFFF0, 100000000 and 100000010.
    const Lines r = list(source, k4G / 16 - 1, 3, markers);
    EXPECT_EQ(r.header,
              "  address 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  [     text     ]  "
              "  No  < Remark of marker > ");
    EXPECT_EQ(r.rule, std::string(102, '-'));
    EXPECT_EQ(r.columns, nine);
    ASSERT_EQ(r.lines.size(), 3u);
    // Rows below 4 GiB are zero-padded to the nine digits of the layout.
    EXPECT_EQ(r.lines[0].substr(0, 13), "0FFFFFFF0 00 ");
    EXPECT_EQ(r.entries[0], "    1 first");
    // Address, hexadecimal cells and the text column one place further right, and the
    // double-byte character across the row end carried into the next row's text column.
    EXPECT_EQ(r.lines[1], padded(padded("100000000 48 69 82 A0 00 00 00 00 00 00 00 00 00 00 00 88",
                                        ListingColumns{9}.textColumn() - 1) +
                                     " Hi\x82\xA0",
                                 nine));
    // Row 100000010 holds 9F and the three zero bytes that end the data. Row 100000000 leaves the
    // place of its last byte 88 blank, and the pair 88 9F is drawn together at this row's first
    // text place.
    EXPECT_EQ(r.lines[2],
              padded(padded("100000010 9F 00 00 00 ", nine.textColumn() - 1) + " \x88\x9F", nine));

    // Dump-only output cuts the header and rule at the same places, one column further on.
    const Lines dumpOnly = list(source, 0, 1, markers, true);
    // The eight-digit dump header gets one leading space for the extra digit.
    EXPECT_EQ(dumpOnly.header, " " + std::string(kDumpHeader));
    EXPECT_EQ(dumpOnly.rule, std::string(75, '-'));
    // Row 0 is also printed with nine digits, because the layout follows the data size and not the
    // row.
    EXPECT_EQ(dumpOnly.lines[0].substr(0, 10), "000000000 ");

    // Below the data the remark column goes on after blank lines as wide as the rows.
    markers.append(k4G + 16, k4G + 16, kStandardColors[1]);
    // Starting at row 100000010, the one data row is followed by a blank line carrying the entry
    // for the new second marker. Two lines come back although three were asked for.
    const Lines below = list(source, k4G / 16 + 1, 3, markers, false, true);
    ASSERT_EQ(below.lines.size(), 2u);
    EXPECT_EQ(below.lines[1], std::string(77, ' '));
    // No remark was set for marker 2, so its entry has only the number cell.
    EXPECT_EQ(below.entries[1], "    2 ");
}

TEST(WideAddress, TheLastRowsOfTheLargestFileHaveSixteenDigits) {
    // With size 2^63 - 1, the last row 7FFFFFFFFFFFFFF0 holds 15 bytes, F0 through FE. 'Y' and 'Z'
    // fall in its cells 0D and 0E.
    HugeSource source(kLargest);
    source.put(kLargest - 2, "YZ");
    // Asking for ten rows from `kMaxRow` - 1 yields two, so `kMaxRow` is the row holding the last
    // byte.
    const Lines r = list(source, kMaxRow - 1, 10);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.columns, kWidestColumns);
    EXPECT_EQ(r.lines[0].substr(0, 17), "7FFFFFFFFFFFFFE0 ");
    EXPECT_EQ(r.lines[1].substr(0, 62),
              "7FFFFFFFFFFFFFF0 00 00 00 00 00 00 00 00 00 00 00 00 00 59 5A ");
    // Sixteen digits make the row seven places longer than nine digits: 77 + 7 = 84.
    EXPECT_EQ(r.lines[1].size(), 84u);
    // "address" is right-aligned in the sixteen-character address column.
    EXPECT_EQ(r.header.substr(0, 17), std::string(9, ' ') + "address ");
    // Past the highest row nothing is listed.
    EXPECT_TRUE(list(source, kMaxRow + 1, 10).lines.empty());
}

TEST(WideAddress, ALongListingAcross4GiBIsTheSameOnTwoThreads) {
    // A target that takes rows from any thread gets a long listing composed in chunks on two;
    // the rows are compared by a digest, as they would fill too much memory.
    struct Gathered : DumpListTarget {
        // Each row's bytes are folded into a 64-bit xor-and-multiply hash in arrival order, so any
        // change in content or order of the rows changes the digest.
        void headerLines(std::string_view, std::string_view) override {}
        [[nodiscard]] bool takesRowsFromAnyThread() const override { return anyThread; }
        bool row(const DumpRow& row) override {
            for (const char c : row.line)
                digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
            ++rows;
            last = row.line;
            return true;
        }
        bool anyThread = true;
        std::uint64_t digest = 0xCBF29CE484222325ULL;
        Row rows = 0;
        std::string last;
    };
    HugeSource source(k4G + (std::int64_t{10} << 20));
    // A stride of 4093 (13 more than a multiple of 16) makes the 0x81 bytes cycle through all
    // sixteen cell positions over the run.
    for (std::int64_t at = k4G - (12 << 20); at < source.size(); at += 4093)
        source.put(at, "\x81");
    // The listing starts 12 MiB below 4 GiB and covers the 22 MiB of data that reach the end of
    // the source.
    const Row top = (k4G - (12 << 20)) / 16;
    // The data fill exactly 22 MiB / 16 rows, and a size that is a multiple of 16 adds an empty
    // row at 100A00000. So two of the three extra rows asked for do not exist, hence `rows` - 2
    // below.
    const Row rows = (22 << 20) / 16 + 3;
    Gathered two;
    outputDumpList(source, {}, top, 0, rows, two, true);
    Gathered one;
    one.anyThread = false;
    outputDumpList(source, {}, top, 0, rows, one, true);
    EXPECT_EQ(two.rows, rows - 2);
    EXPECT_EQ(one.rows, rows - 2);
    EXPECT_EQ(two.digest, one.digest);
    EXPECT_EQ(two.last.substr(0, 10), "100A00000 ");
}

TEST(WideAddress, ExportWritesTheWideListing) {
    namespace fs = std::filesystem;
    // `mkdtemp` replaces the XXXXXX in place and creates a unique directory, so `dir` must be a
    // writable buffer.
    std::string dir = (fs::temp_directory_path() / "byzel-wide-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/list.txt";
    // 4 GiB + 19 bytes put the three letters on row 100000010, the last one.
    HugeSource source(k4G + 16 + 3);
    source.put(k4G + 16, "abc");
    MarkerTable markers;

    // The current page gives the two rows from `topRow`. Following pages go on to the third row as
    // well.
    for (const ExportRange range : {ExportRange::CurrentPage, ExportRange::FollowingPages}) {
        DumpListFile file;
        ASSERT_TRUE(file.open(path));
        // Reset on each pass, since it is passed as a non-const `Offset`.
        Offset topRow = k4G / 16 - 1;
        ASSERT_TRUE(writeDumpListText(file, range, 3, 2, false, {source, markers, 0}, topRow));
        std::stringstream text;
        // The file is read back in binary mode so that the CRLF line ends are compared as written.
        text << std::ifstream(path, std::ios::binary).rdbuf();
        const std::string expected =
            "  address 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  [     text     ]    No  "
            "< Remark of marker > \r\n" +
            std::string(102, '-') + "\r\n" +
            padded("0FFFFFFF0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", ListingColumns{9}) +
            "\r\n" +
            padded("100000000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", ListingColumns{9}) +
            "\r\n" +
            (range == ExportRange::CurrentPage
                 ? ""
                 : padded(padded("100000010 61 62 63 ", 58) + "abc", ListingColumns{9}) + "\r\n");
        EXPECT_EQ(text.str(), expected);
    }
    // Removes the directory together with the list file written into it.
    fs::remove_all(dir);
}

} // namespace
} // namespace byzel
