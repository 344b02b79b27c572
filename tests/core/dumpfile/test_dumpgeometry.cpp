/*
 * Tests the size arithmetic of the dump view: the last offset and row count for a file size, how
 * many rows fit a pixel height, and the vertical scroll range. That range caps its maximum at
 * 0x7FFF and marks itself scaled when the real maximum, rows less visible rows, is larger.
 */
#include "core/dumpfile/dumpgeometry.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

TEST(DumpGeometry, LastOffsetAndRowsFollowTheSize) {
    struct Case {
        std::int64_t size;
        Offset lastOffset;
        Row rows;
    };
    // Rows are size / 16 + 1, so a full last row adds an empty one: 15 bytes give 1 row, 16 give
    // 2, and the largest int64 size still gives 0x800000000000000 rows without overflow.
    for (auto c : {Case{0, -1, 1}, Case{1, 0, 1}, Case{15, 14, 1}, Case{16, 15, 2}, Case{32, 31, 3},
                   Case{(std::int64_t{1} << 31) - 1, 0x7FFFFFFE, 0x8000000},
                   Case{0x100000010, 0x10000000F, 0x10000002},
                   Case{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFE, 0x800000000000000}}) {
        EXPECT_EQ(lastOffsetFor(c.size), c.lastOffset) << c.size;
        EXPECT_EQ(totalRowsFor(c.size), c.rows) << c.size;
    }
}

TEST(DumpGeometry, VisibleRowsLeaveRoomForHeaderAndMargin) {
    EXPECT_EQ(visibleRowsFor(500, 16), 28); // 490 / 16 = 30, less header and rule
    // (58 - 10) / 16 is 3, less 2 for header and rule, is 1; 20 gives 0 rather than a negative
    // count, as does a zero row height.
    EXPECT_EQ(visibleRowsFor(58, 16), 1);
    EXPECT_EQ(visibleRowsFor(20, 16), 0);
    EXPECT_EQ(visibleRowsFor(0, 16), 0);
    EXPECT_EQ(visibleRowsFor(500, 0), 0);
}

TEST(DumpGeometry, ScrollRangeScalesPastTheLargestPosition) {
    const std::int32_t visible = 30;
    EXPECT_EQ(verticalScrollRange(visible + 0x7FFF, visible),
              (VerticalScrollRange{0x7FFF, false, 0x7FFF}));
    EXPECT_EQ(verticalScrollRange(visible + 0x8000, visible),
              (VerticalScrollRange{0x7FFF, true, 0x8000}));
    // 65536 rows less 30 visible is 65506, above 0x7FFF, so the range is scaled.
    EXPECT_EQ(verticalScrollRange(65536, visible), (VerticalScrollRange{32767, true, 65506}));
    // A file of 16 x (0x7FFF + visible + 1) bytes.
    EXPECT_TRUE(verticalScrollRange(totalRowsFor(16LL * (0x7FFF + visible + 1)), visible).scaled);
    // Rows past the 32-bit range keep the whole last top row.
    EXPECT_EQ(verticalScrollRange(totalRowsFor(std::int64_t{1} << 40), visible),
              (VerticalScrollRange{0x7FFF, true, (std::int64_t{1} << 36) + 1 - visible}));
    EXPECT_EQ(verticalScrollRange(totalRowsFor(0x7FFFFFFFFFFFFFFF), visible).realMaximum,
              0x800000000000000 - visible);
    // A file shorter than the view does not scroll.
    EXPECT_EQ(verticalScrollRange(3, visible), (VerticalScrollRange{0, false, 0}));
}

} // namespace
} // namespace byzel
