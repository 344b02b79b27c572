/*
 * Checks the five status-bar panes built from a marker file path, a reference offset and a number:
 * the path, the offset's one-based row and column in 16-byte rows, its hex and decimal address,
 * and the number.
 */
#include "core/viewmodel/statuspanes.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

TEST(StatusPanes, ReferencePointAsRowColumnAndAddress) {
    // 0x1234 / 16 = 291 gives row 292, and 0x1234 % 16 = 4 gives column 5.
    auto panes = statusPaneTexts("/w/data.mkg", 0x1234, 12);
    EXPECT_EQ(panes[0], (PaneText{"/w/data.mkg", PaneAlignment::Left}));
    EXPECT_EQ(panes[1], (PaneText{"292行", PaneAlignment::Right}));
    EXPECT_EQ(panes[2], (PaneText{"5列", PaneAlignment::Right}));
    EXPECT_EQ(panes[3], (PaneText{"00001234 (4660)", PaneAlignment::Centre}));
    EXPECT_EQ(panes[4], (PaneText{"12", PaneAlignment::Right}));

    panes = statusPaneTexts("", 0, 0);
    EXPECT_EQ(panes[0].text, "[マーカファイル名未定義]");
    EXPECT_EQ(panes[1].text, "1行");
    EXPECT_EQ(panes[2].text, "1列");
    EXPECT_EQ(panes[3].text, "00000000 (0)");
    EXPECT_EQ(statusPaneTexts("", 0x7FFFFFFE, 0)[3].text, "7FFFFFFE (2147483646)");
}

TEST(StatusPanes, ReferencePointPastTwoGibibytesKeepsEveryDigit) {
    auto panes = statusPaneTexts("", 0x80000000, 0);
    EXPECT_EQ(panes[1].text, "134217729行");
    EXPECT_EQ(panes[3].text, "80000000 (2147483648)");
    // The address pads to eight hex digits and grows to nine here rather than dropping its top
    // digit.
    panes = statusPaneTexts("", 0x10000000F, 0);
    EXPECT_EQ(panes[1].text, "268435457行");
    EXPECT_EQ(panes[2].text, "16列");
    EXPECT_EQ(panes[3].text, "10000000F (4294967311)");
    panes = statusPaneTexts("", 0x7FFFFFFFFFFFFFFE, 0);
    EXPECT_EQ(panes[1].text, "576460752303423488行");
    EXPECT_EQ(panes[3].text, "7FFFFFFFFFFFFFFE (9223372036854775806)");
}

} // namespace
} // namespace byzel
