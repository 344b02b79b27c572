/*
 * Checks the page-layout helpers used for printing against numbers worked out by hand: paper names
 * by code, pixel and millimetre conversion, margin clamping, font-size lookup, the print range
 * setting, rows per page, the print origin, page planning and the preview rectangle.
 */
#include "core/print/pagelayout.h"

#include <gtest/gtest.h>

using namespace byzel;

TEST(PaperNames, TableCodesAndOthers) {
    EXPECT_EQ(paperName(9), "A4ｼｰﾄ, 210x297mm");
    EXPECT_EQ(paperName(1), "Letter, 81/2x11ｲﾝﾁ");
    EXPECT_EQ(paperName(41), "GermanLegalFanfold, 81/2x13ｲﾝﾁ");
    // Codes of 0 and below, and codes past the named ones such as 42, all fall back to one shared
    // name.
    for (int code : {0, -1, 42, 66, 256})
        EXPECT_EQ(paperName(code), "その他") << code;
}

TEST(PaperSize, PhysicalPixelsRoundToMillimetres) {
    // A4 at 600 dpi, as a printer reports it.
    EXPECT_EQ(pixelsToMillimetres(4960, 600), 210);
    // 4960 / 600 inches is 209.97 mm, which rounds to 210; 7016 gives 297.01 mm, which rounds to
    // 297.
    EXPECT_EQ(pixelsToMillimetres(7016, 600), 297);
    EXPECT_EQ(paperSizeLabel(210, 297), "210 X 297ﾐﾘ");
    // A dpi of zero gives 0 instead of dividing by zero.
    EXPECT_EQ(pixelsToMillimetres(100, 0), 0);
    // 25.4 mm is one inch, so it is 600 pixels at 600 dpi.
    EXPECT_EQ(millimetresToPixels(25.4, 600), 600);
}

TEST(Margins, TypedValuesAreBroughtIntoTheBoxRange) {
    // The range differs by side: Left is capped at 50, Bottom is raised to at least 15 while Top
    // is raised only to 3, and 14 is already within range for Right.
    EXPECT_EQ(clampMargin(70, MarginSide::Left), 50);
    EXPECT_EQ(clampMargin(2, MarginSide::Bottom), 15);
    EXPECT_EQ(clampMargin(2, MarginSide::Top), 3);
    EXPECT_EQ(clampMargin(14, MarginSide::Bottom), 15);
    EXPECT_EQ(clampMargin(14, MarginSide::Right), 14);
}

TEST(FontSizes, UnknownSizeSelectsTheFirstItem) {
    // fontSizeIndex returns a position in kPrintFontSizes, so each check reads the size back
    // through that table.
    EXPECT_EQ(kPrintFontSizes[static_cast<size_t>(fontSizeIndex(12))], 12);
    EXPECT_EQ(kPrintFontSizes[static_cast<size_t>(fontSizeIndex(36))], 36);
    EXPECT_EQ(fontSizeIndex(13), 0);
}

TEST(PrintRange, SettingValues) {
    EXPECT_EQ(rangeFromSetting(1), ExportRange::WholeFile);
    EXPECT_EQ(rangeFromSetting(2), ExportRange::CurrentPage);
    EXPECT_EQ(rangeFromSetting(3), ExportRange::FollowingPages);
    // Any setting other than 1 and 2 means the following pages, 0 included.
    EXPECT_EQ(rangeFromSetting(0), ExportRange::FollowingPages);
}

TEST(RowsPerPage, HeaderAndRuleTakeTwoLines) {
    // 520 / 10 gives 52 lines, and taking off the header and its rule leaves 50; 529 also floors
    // to 52 lines.
    EXPECT_EQ(rowsPerPage(520, 10), 50);
    EXPECT_EQ(rowsPerPage(529, 10), 50);
    // A page too small for any row still moves the listing on, and a broken font never
    // divides by zero.
    EXPECT_EQ(rowsPerPage(15, 10), 1);
    EXPECT_EQ(rowsPerPage(500, 0), 1);
}

TEST(PrintOrigin, MarginButNeverInsideTheUnprintableEdge) {
    // 10 mm at 600 dpi is 236.2 pixels, truncated to 236, which lies past the 50-pixel edge; 3 mm
    // is about 71 pixels, inside a 100-pixel edge, so the edge is used.
    EXPECT_EQ(printOrigin(10, 600, 50), 236);
    EXPECT_EQ(printOrigin(3, 600, 100), 100);
}

TEST(PlanPages, WholeFileCountsEveryRowFromTheStart) {
    // For the whole file the top row of 300 is ignored and counting starts at row 0, so 100 rows
    // at 50 a page need 2 pages and 101 rows need 3.
    EXPECT_EQ(planPages(ExportRange::WholeFile, 5, 50, 300, 100).pages, 2);
    EXPECT_EQ(planPages(ExportRange::WholeFile, 5, 50, 300, 100).firstRow, 0);
    EXPECT_EQ(planPages(ExportRange::WholeFile, 5, 50, 0, 101).pages, 3);
    EXPECT_EQ(planPages(ExportRange::WholeFile, 5, 50, 0, 1).pages, 1);
}

TEST(PlanPages, CurrentAndFollowingPagesStartAtTheTopRow) {
    const PrintPlan current = planPages(ExportRange::CurrentPage, 5, 50, 200, 10'000);
    EXPECT_EQ(current.firstRow, 200);
    EXPECT_EQ(current.pages, 1);
    // 120 rows left from row 200: three pages of 50, not ten.
    EXPECT_EQ(planPages(ExportRange::FollowingPages, 10, 50, 200, 320).pages, 3);
    // The page count asked for caps the plan at 4, although 9800 rows remain.
    EXPECT_EQ(planPages(ExportRange::FollowingPages, 4, 50, 200, 10'000).pages, 4);
    // Only row 319 is left, and it still takes one page.
    EXPECT_EQ(planPages(ExportRange::FollowingPages, 10, 50, 319, 320).pages, 1);
}

TEST(Preview, PortraitSheetFillsTheHeightAndIsCentred) {
    // The sheet's height gets 372 pixels starting 16 down, and its width is 372 * 210 / 297 = 263,
    // centred at (300 - 263) / 2 = 18.
    EXPECT_EQ(layOutPreview(300, 400, 210, 297), (PageRect{18, 16, 263, 372}));
}

TEST(Preview, LandscapeSheetFillsTheWidth) {
    const PageRect p = layOutPreview(400, 300, 297, 210);
    EXPECT_EQ(p.left, 16);
    EXPECT_EQ(p.width, 372);
    EXPECT_EQ(p.height, 372 * 210 / 297);
    EXPECT_EQ(p.top, (300 - p.height) / 2);
    // A sheet with no size gives an empty rectangle.
    EXPECT_EQ(layOutPreview(400, 300, 0, 0), PageRect{});
}
