#include "core/viewmodel/viewgeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace byzel {
namespace {

constexpr CellMetrics kMetrics{8, 16, 3};
constexpr ListingColumns kNine{9};
constexpr Offset k4G = Offset{1} << 32;
constexpr Offset kLargest = std::numeric_limits<Offset>::max();

TEST(WideColumns, CellsAndHitsMoveRightWithTheAddress) {
    // Row 0x10000000 (offset 4 GiB) on top; byte 4 GiB + 5 in its first line.
    const Row top = k4G / 16;
    EXPECT_EQ(byteCellRect(k4G + 5, kMetrics, top, 30, kNine),
              (PixelRect{(3 * 5 + 10) * 8 - 4, 2 * 16 + 3, (3 * 5 + 13) * 8 - 4, 3 * 16 + 3}));
    EXPECT_EQ(byteCellRect(k4G + 5, kMetrics, top, 30, kNine).left,
              byteCellRect(5, kMetrics, 0, 30).left + 8);

    const int h = 24;
    const int left = 10 * 8 - h;
    const int line = 2 * 16;
    const Offset last = k4G + 0xFF;
    EXPECT_EQ(offsetAtPoint(left, line, kMetrics, h, top, last, kNine), k4G);
    // The ninth digit of the address is no cell.
    EXPECT_EQ(offsetAtPoint(left - 1, line, kMetrics, h, top, last, kNine), -1);
    // The row's right edge is one column further on, and the rows below count on past 2^32.
    EXPECT_EQ(offsetAtPoint(58 * 8 - h, line + 3 * 16, kMetrics, h, top, last, kNine), k4G + 0x3F);
    EXPECT_EQ(offsetAtPoint(58 * 8 - h + 1, line, kMetrics, h, top, last, kNine), -1);
    EXPECT_EQ(offsetAtPoint(left, line + 16 * 16, kMetrics, h, top, last, kNine), -1);

    // The number cells and the parts of the view follow.
    EXPECT_EQ(markerNumberAtPoint(77 * 8, line, kMetrics, 0, 30, 0, 3, kNine), 0);
    EXPECT_EQ(markerNumberAtPoint(77 * 8 - 1, line, kMetrics, 0, 30, 0, 3, kNine), -1);
    EXPECT_EQ(markerNumberAtPoint(82 * 8, line, kMetrics, 0, 30, 0, 3, kNine), 0);
    EXPECT_EQ(markerNumberAtPoint(82 * 8 + 1, line, kMetrics, 0, 30, 0, 3, kNine), -1);
    EXPECT_TRUE(inDumpPart(77 * 8 - 1, kMetrics, 0, kNine));
    EXPECT_FALSE(inDumpPart(77 * 8, kMetrics, 0, kNine));
    EXPECT_FALSE(inRemarkTextArea(82 * 8, kMetrics, 0, kNine));
    EXPECT_TRUE(inRemarkTextArea(82 * 8 + 1, kMetrics, 0, kNine));
    EXPECT_EQ(repaintRect(RepaintRegion::HexArea, kMetrics, 77 * 8, h, 900, 600, kNine),
              (PixelRect{9 * 8 - h, 2 * 16, 58 * 8 - h, 600}));
}

TEST(WideColumns, TheLastRowsOfTheLargestFile) {
    const Row top = kLargest / 16 - 1;
    const Offset last = kLargest - 1;
    const int line = 2 * 16;
    const int left = kWidestColumns.hexColumn() * 8;
    EXPECT_EQ(offsetAtPoint(left, line + 16, kMetrics, 0, top, last, kWidestColumns),
              kLargest - 15);
    // Its last byte is hit; the cell after it and rows past it are nothing, with no overflow.
    EXPECT_EQ(offsetAtPoint(left + 14 * 24, line + 16, kMetrics, 0, top, last, kWidestColumns),
              last);
    EXPECT_EQ(offsetAtPoint(left + 15 * 24, line + 16, kMetrics, 0, top, last, kWidestColumns), -1);
    EXPECT_EQ(offsetAtPoint(left, line + 10 * 16, kMetrics, 0, top, last, kWidestColumns), -1);
    EXPECT_FALSE(byteCellRect(last, kMetrics, top, 30, kWidestColumns).isEmpty());
}

} // namespace
} // namespace byzel
