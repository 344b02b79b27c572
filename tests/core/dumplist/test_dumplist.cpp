#include "core/dumplist/dumplist.h"

#include "memorysource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <thread>

namespace byzel {
namespace {

using testing::MemorySource;
using Cells = std::vector<TextCell>;
constexpr auto B = TextCell::Blank, Y = TextCell::Byte, F = TextCell::PairFirst,
               S = TextCell::PairSecond;

struct Listing : DumpListTarget {
    void headerLines(std::string_view h, std::string_view r) override { header = h, rule = r; }
    bool row(const DumpRow& row) override {
        EXPECT_EQ(row.lineIndex, std::ssize(lines));
        lines.emplace_back(row.line);
        cells.emplace_back(row.cells.begin(), row.cells.end());
        entries.emplace_back(row.remarkEntry);
        return true;
    }
    std::string text(size_t k) const { return lines[k].substr(kTextColumn, kMaxTextCells); }
    std::string header, rule;
    std::vector<std::string> lines, entries;
    std::vector<Cells> cells;
};

Listing list(const ByteSource& source, Offset topRow = 0, int rowCount = 100,
             const MarkerTable& markers = {}, int remarkStart = 0, bool dumpOnly = false,
             bool remarksPastData = false) {
    Listing r;
    outputDumpList(source, markers, topRow, remarkStart, rowCount, r, dumpOnly, remarksPastData);
    return r;
}

std::string padded(std::string s, size_t width = kRowLineLength) {
    s.resize(width, ' ');
    return s;
}

TEST(DumpList, ShortLastRowIsPaddedAndEndsTheListing) {
    auto r = list(MemorySource("0123456789abcdefWXYZ"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1], padded(padded("00000010 57 58 59 5A ", kTextColumn) + "WXYZ"));
    EXPECT_EQ(r.cells[1], Cells({Y, Y, Y, Y, B, B, B, B, B, B, B, B, B, B, B, B, B}));
}

TEST(DumpList, TextCellsFollowTheLeadByteRules) {
    // 0x80 counts as a control byte and 0xF0 is no lead byte; after a lead byte anything is
    // placed unchanged, CR and LF included.
    auto r =
        list(MemorySource(std::string("\x80\x7F\xA0\xF0\r\n\x82\r\x9F\n\xEE\x41\xEF\x01 z", 16)));
    EXPECT_EQ(r.text(0), std::string(" \x7F\xA0\xF0  \x82\r\x9F\n\xEE\x41\xEF  z "));
    EXPECT_EQ(r.cells[0], Cells({B, Y, Y, Y, B, B, F, S, F, S, F, S, Y, B, Y, Y, B}));

    // A zero after a lead byte ends the column, but the bytes behind it still count: the lead
    // byte in the last position opens the next row.
    r = list(MemorySource(std::string("AB\x82\0CD\x81\x40"
                                      "EFGHIJK\x83\x40x",
                                      18)));
    EXPECT_EQ(r.text(0), "AB\x82" + std::string(14, ' '));
    EXPECT_EQ(r.cells[0], Cells({Y, Y, Y, B, B, B, B, B, B, B, B, B, B, B, B, B, B}));
    EXPECT_EQ(r.text(1), "\x83\x40x" + std::string(14, ' '));
    EXPECT_EQ(list(MemorySource("xy\x82")).cells[0][2], Y);
}

TEST(DumpList, LeadByteAtTheRowEndIsCarriedWithinOneListing) {
    const MemorySource source(std::string(15, 'a') + "\x82\xA0" + std::string(15, 'b'));
    auto r = list(source);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.text(0), std::string(15, 'a') + "  ");
    EXPECT_EQ(r.text(1), "\x82\xA0" + std::string(15, 'b'));
    EXPECT_EQ(r.cells[1], Cells({F, S, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y}));
    EXPECT_EQ(r.lines[1].substr(kTextColumn + 17), "  ");
    EXPECT_EQ(list(source, 1).text(0), "\xA0" + std::string(15, 'b') + " ");
    // The empty last row of a file ending in a lead byte shows that byte alone.
    r = list(MemorySource(std::string(15, 'a') + "\x82"));
    EXPECT_EQ(r.text(1), "\x82" + std::string(16, ' '));
    EXPECT_EQ(r.cells[1][0], Y);
}

TEST(DumpList, RemarkColumnListsMarkersFromItsStart) {
    const MemorySource source(std::string(100, 'q'));
    MarkerTable markers;
    for (int i = 0; i < 3; ++i)
        markers.append(i * 40, i * 40 + 1, kStandardColors[0]);
    ASSERT_TRUE(markers.setRemark(1, "\x83\x7d\x81\x5b\x83\x4a remark"));

    auto r = list(source, 0, 100, markers, 1);
    EXPECT_EQ(r.header, kFullHeader);
    EXPECT_EQ(r.rule, std::string(101, '-'));
    EXPECT_EQ(r.entries, (std::vector<std::string>{"    2 \x83\x7d\x81\x5b\x83\x4a remark",
                                                   "    3 ", "", "", "", "", ""}));
    EXPECT_EQ(list(source, 0, 100, markers, -1).entries[1], "    1 ");
    EXPECT_EQ(list(source, 0, 100, markers, 3).entries, std::vector<std::string>(7));

    r = list(source, 0, 100, markers, 0, true);
    EXPECT_EQ(r.header.size(), 76u);
    EXPECT_EQ(r.rule, std::string(74, '-'));
    EXPECT_EQ(r.entries, std::vector<std::string>(7));
}

TEST(DumpList, RemarksCanGoOnBelowTheLastRow) {
    // Two rows of data, five markers, a page of four lines.
    const MemorySource source(std::string(20, 'q'));
    MarkerTable markers;
    for (int i = 0; i < 5; ++i)
        markers.append(i * 4, i * 4 + 1, kStandardColors[0]);
    ASSERT_TRUE(markers.setRemark(3, "fourth"));

    auto r = list(source, 0, 4, markers, 0, false, true);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[2], std::string(kRowLineLength, ' '));
    EXPECT_EQ(r.cells[3], Cells(kMaxTextCells, B));
    EXPECT_EQ(r.entries, (std::vector<std::string>{"    1 ", "    2 ", "    3 ", "    4 fourth"}));
    // The column ends with the markers, and the listing with the data where nothing else asks
    // for more.
    EXPECT_EQ(list(source, 0, 100, markers, 3, false, true).entries,
              (std::vector<std::string>{"    4 fourth", "    5 "}));
    EXPECT_EQ(list(source, 0, 4, markers).lines.size(), 2u);
    EXPECT_EQ(list(source, 0, 4, markers, 0, true, true).lines.size(), 2u);
}

TEST(DumpList, ListingReadsOnlyItsRows) {
    MemorySource source(std::vector<std::uint8_t>(0x10000, 0x41));
    auto r = list(source, 100, 60);
    ASSERT_EQ(r.lines.size(), 60u);
    EXPECT_EQ(r.lines[0].substr(0, 9), "00000640 ");
    EXPECT_EQ(source.bytesRead(), 60u * 16);

    // Past the data only the address; past any possible dump file nothing at all.
    EXPECT_EQ(list(source, 0x5000, 60).lines, std::vector<std::string>{padded("00050000")});
    EXPECT_EQ(list(source, kMaxRow, 60).lines[0], padded("7FFFFFFFFFFFFFF0", kMaxRowLineLength));
    EXPECT_TRUE(list(source, kMaxRow + 1, 60).lines.empty());

    // A reader that hands out little at a time still delivers every row.
    source.limitReads(100);
    EXPECT_EQ(list(source, 0, 5000).lines.size(), 0x10000u / 16 + 1);
}

// The text column of each row as plainly as it can be written, byte after byte: a lead byte
// (0x81-0x9F, 0xE0-0xEE) and the byte after it, whatever that is, are a pair; a pair whose lead
// byte ends a row is shown in the next; a zero placed as second byte ends its row's column, its
// lead byte standing alone; other bytes whose low seven bits are below 0x20 are blanks; a lead
// byte that ends the data stands alone.
class PlainColumns {
public:
    std::pair<std::string, Cells> next(std::span<const std::uint8_t> row) {
        const auto isLead = [](int b) {
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEE);
        };
        std::string text(kMaxTextCells, ' ');
        Cells cells(kMaxTextCells, B);
        std::size_t cell = 0;
        bool second = false;
        if (m_carried) {
            text[cell] = static_cast<char>(*m_carried);
            cells[cell++] = F;
            second = true;
            m_carried.reset();
        }
        std::optional<std::size_t> zero;
        for (std::size_t i = 0; i < row.size(); ++i, ++cell) {
            const std::uint8_t b = row[i];
            if (second) {
                text[cell] = static_cast<char>(b);
                cells[cell] = S;
                second = false;
                if (b == 0 && !zero)
                    zero = cell;
            } else if (isLead(b)) {
                text[cell] = static_cast<char>(b);
                cells[cell] = F;
                second = true;
            } else if ((b & 0x7F) >= 0x20) {
                text[cell] = static_cast<char>(b);
                cells[cell] = Y;
            }
        }
        if (second && row.size() == 16) {
            m_carried = row.back();
            text[cell - 1] = ' ';
            cells[cell - 1] = B;
        } else if (second) {
            cells[cell - 1] = Y;
        }
        if (zero) {
            cells[*zero - 1] = Y;
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(*zero), text.end(), ' ');
            std::fill(cells.begin() + static_cast<std::ptrdiff_t>(*zero), cells.end(), B);
        }
        return {text, cells};
    }

private:
    std::optional<std::uint8_t> m_carried;
};

std::vector<std::pair<std::string, Cells>> plainColumns(const std::vector<std::uint8_t>& data) {
    std::vector<std::pair<std::string, Cells>> rows;
    PlainColumns plain;
    for (std::size_t first = 0;; first += 16) {
        const std::size_t n = std::min<std::size_t>(16, data.size() - first);
        rows.push_back(plain.next(std::span(data.data() + first, n)));
        if (n < 16)
            return rows;
    }
}

TEST(DumpList, TextColumnsEqualThePlainWalkOnMixedData) {
    std::mt19937 random(17);
    // Lead bytes of both ranges and near them, zeros, controls and plain bytes; now and then a
    // long run of lead bytes, whose pairs are told apart only by counting from its start.
    const std::uint8_t pool[] = {0x81, 0x9F, 0xE0, 0xEE, 0xEF, 0x80, 0xA0, 0x00,
                                 0x0D, 0x7F, 'A',  0x1F, 0x9F, 0x88, 0xFF};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> data;
        const std::size_t size = random() % 1200;
        while (data.size() < size) {
            if (random() % 40 == 0)
                data.insert(data.end(), random() % 40,
                            static_cast<std::uint8_t>(0x81 + random() % 2));
            else
                data.push_back(random() % 4 == 0 ? static_cast<std::uint8_t>(random())
                                                 : pool[random() % std::size(pool)]);
        }
        data.resize(size);
        const auto expected = plainColumns(data);
        const Listing r = list(MemorySource(data), 0, 1000);
        ASSERT_EQ(r.lines.size(), expected.size()) << "round " << round;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(r.text(k), expected[k].first) << "round " << round << ", row " << k;
            EXPECT_EQ(r.cells[k], expected[k].second) << "round " << round << ", row " << k;
        }
    }
}

// Checks every row of a listing as it comes: address, bytes, text column and remark entry.
struct CheckedListing : DumpListTarget {
    CheckedListing(const std::vector<std::uint8_t>& bytes, Offset first, int stopAt = -1,
                   bool fromAnyThread = true)
        : data(bytes), top(first), stopAfter(stopAt), anyThread(fromAnyThread) {}
    void headerLines(std::string_view, std::string_view) override {}
    [[nodiscard]] bool takesRowsFromAnyThread() const override { return anyThread; }
    bool row(const DumpRow& row) override {
        if (std::this_thread::get_id() != starter)
            ++rowsFromElsewhere;
        const std::size_t first = static_cast<std::size_t>(top + rows) * 16;
        const auto bytes =
            std::span(data).subspan(first, std::min<std::size_t>(16, data.size() - first));
        char expected[32];
        std::snprintf(expected, sizeof expected, "%07X0 ", static_cast<unsigned>(top + rows));
        std::string hex = expected;
        for (const std::uint8_t b : bytes) {
            std::snprintf(expected, sizeof expected, "%02X ", b);
            hex += expected;
        }
        const auto [text, cells] = plain.next(bytes);
        const bool right = row.lineIndex == rows && row.byteCount == std::ssize(bytes) &&
                           row.line.substr(0, hex.size()) == hex &&
                           row.line.substr(kTextColumn, kMaxTextCells) == text &&
                           Cells(row.cells.begin(), row.cells.end()) == cells;
        if (!right && wrongRows++ < 3)
            ADD_FAILURE() << "row " << rows << ": " << row.line;
        if (row.hasRemarkEntry())
            entries.emplace_back(row.remarkEntry);
        ++rows;
        return rows != stopAfter;
    }
    const std::vector<std::uint8_t>& data;
    Offset top;
    int stopAfter;
    bool anyThread;
    std::thread::id starter = std::this_thread::get_id();
    int rowsFromElsewhere = 0;
    PlainColumns plain;
    int rows = 0;
    int wrongRows = 0;
    std::vector<std::string> entries;
};

TEST(DumpList, ALongListingIsComposedOnTwoThreadsAndListsEveryRowAsShort) {
    // Long enough to be composed in chunks on two threads; runs of lead bytes end where chunks
    // of rows begin, so that a chunk composed ahead must be put right for the byte carried in.
    std::mt19937 random(21);
    std::vector<std::uint8_t> data(18 << 20);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x82 : random());
    constexpr std::size_t kChunkBytes = 8192 * 16;
    for (std::size_t at = kChunkBytes; at < data.size(); at += kChunkBytes) {
        const std::size_t run = 1 + (at / kChunkBytes) % 40;
        std::fill(data.begin() + static_cast<std::ptrdiff_t>(at - run),
                  data.begin() + static_cast<std::ptrdiff_t>(at + run % 3), 0x81);
        data[at + 5] = 0;
    }
    data.resize(data.size() - 7);
    MarkerTable markers;
    markers.append(0, 3, kStandardColors[0]);
    markers.append(40, 41, kStandardColors[1]);
    MemorySource source(data);
    source.limitReads(50000);

    const int rows = static_cast<int>(data.size() / 16 + 1);
    CheckedListing whole(data, 0);
    outputDumpList(source, markers, 0, 0, rows + 5, whole, false);
    EXPECT_EQ(whole.rows, rows);
    EXPECT_EQ(whole.wrongRows, 0);
    EXPECT_EQ(whole.entries, (std::vector<std::string>{"    1 ", "    2 "}));

    // From a row on, and stopped by the target half way.
    CheckedListing part(data, 12345, 700000);
    outputDumpList(source, markers, 12345, 0, rows, part, true);
    EXPECT_EQ(part.rows, 700000);
    EXPECT_EQ(part.wrongRows, 0);
    EXPECT_TRUE(part.entries.empty());

    // A target that must hear of every row on its own thread does so.
    CheckedListing own(data, 0, -1, false);
    outputDumpList(source, markers, 0, 0, rows, own, false);
    EXPECT_EQ(own.rows, rows);
    EXPECT_EQ(own.wrongRows, 0);
    EXPECT_EQ(own.rowsFromElsewhere, 0);
}

} // namespace
} // namespace byzel
