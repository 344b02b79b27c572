/*
 * Turns print settings into page arithmetic: paper names and size labels, conversion between
 * millimetres and pixels at a device's resolution, margin and font-size ranges, rows per page, the
 * pages a range prints and the preview sheet's rectangle. Each function is a calculation over its
 * arguments and the header's constants, and planPages takes a rows-per-page count such as
 * rowsPerPage gives.
 */
#include "core/print/pagelayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace byzel {
namespace {

// The platform's standard paper codes, as the dialog has always named them.
constexpr std::array<std::string_view, 41> kPaperNames{
    "Letter, 81/2x11ｲﾝﾁ",
    "LetterSmall, 81/2x11ｲﾝﾁ",
    "Tabloid, 11x17ｲﾝﾁ",
    "Ledger, 17x11ｲﾝﾁ",
    "Legal, 81/2x14ｲﾝﾁ",
    "Statement, 51/2x81/2ｲﾝﾁ",
    "Executive, 71/4x101/2ｲﾝﾁ",
    "A3ｼｰﾄ, 297x420mm",
    "A4ｼｰﾄ, 210x297mm",
    "A4smallｼｰﾄ, 210x297mm",
    "A5ｼｰﾄ, 148x210mm",
    "B4ｼｰﾄ, 250x354mm",
    "B5ｼｰﾄ, 182x257mm",
    "Folio, 81/2x13ｲﾝﾁ",
    "Quarto, 215x275mm",
    "10x14ｲﾝﾁｼｰﾄ",
    "11x17ｲﾝﾁｼｰﾄ",
    "Note, 81/2x11ｲﾝﾁ",
    "#9Envelope, 37/8x87/8ｲﾝﾁ",
    "#10Envelope, 41/8x91/2ｲﾝﾁ",
    "#11Envelope, 41/2x103/8ｲﾝﾁ",
    "#12Envelope, 43/4x11ｲﾝﾁ",
    "#14Envelope, 5x111/2ｲﾝﾁ",
    "Cｼｰﾄ, 17x22ｲﾝﾁ",
    "Dｼｰﾄ, 22x34ｲﾝﾁ",
    "Eｼｰﾄ, 34x44ｲﾝﾁ",
    "DLEnvelope, 110x220mm",
    "C5Envelope, 162x229mm",
    "C3Envelope, 324x458mm",
    "C4Envelope, 229x324mm",
    "C6Envelope, 114x162mm",
    "C65Envelope, 114x229mm",
    "B4Envelope, 250x353mm",
    "B5Envelope, 176x250mm",
    "B6Envelope, 176x125mm",
    "ItalyEnvelope, 110x230mm",
    "MonarchEnvelope, 37/8x71/2ｲﾝﾁ",
    "63/4Envelope, 35/8x61/2ｲﾝﾁ",
    "USStdFanfold, 147/8x11ｲﾝﾁ",
    "GermanStdFanfold, 81/2x12ｲﾝﾁ",
    "GermanLegalFanfold, 81/2x13ｲﾝﾁ",
};

constexpr double kMillimetresPerInch = 25.4;

} // namespace

std::string_view paperName(int code) {
    // Codes are 1-based, so code 1 is the first entry and 41 the last. Zero, negative numbers and
    // 42 or above all give the fallback name.
    if (code < 1 || code > static_cast<int>(kPaperNames.size()))
        return "その他";
    return kPaperNames[static_cast<size_t>(code - 1)];
}

int pixelsToMillimetres(double pixels, double dotsPerInch) {
    if (dotsPerInch <= 0)
        return 0;
    // Rounds to the nearest millimetre: 600 pixels at 300 dpi is 2 inches, or 50.8 mm, which gives
    // 51.
    return static_cast<int>(std::lround(pixels / dotsPerInch * kMillimetresPerInch));
}

int millimetresToPixels(double millimetres, double dotsPerInch) {
    // Truncates instead of rounding: 10 mm at 300 dpi is 118.11 pixels, which gives 118.
    return static_cast<int>(millimetres * dotsPerInch / kMillimetresPerInch);
}

std::string paperSizeLabel(int widthMm, int heightMm) {
    char text[48];
    std::snprintf(text, sizeof text, "%d X %dﾐﾘ", widthMm, heightMm);
    return text;
}

int clampMargin(int millimetres, MarginSide side) {
    // Bottom margins run from 15 to 50 mm and the other sides from 3 to 50. A typed 2 on the top
    // becomes 3, and 60 on the bottom becomes 50.
    return std::clamp(millimetres, minMargin(side), kMaxMargin);
}

int fontSizeIndex(int points) {
    const auto it = std::find(kPrintFontSizes.begin(), kPrintFontSizes.end(), points);
    return it == kPrintFontSizes.end() ? 0 : static_cast<int>(it - kPrintFontSizes.begin());
}

ExportRange rangeFromSetting(int value) {
    switch (value) {
    case 1:
        return ExportRange::WholeFile;
    case 2:
        return ExportRange::CurrentPage;
    default:
        return ExportRange::FollowingPages;
    }
}

int rowsPerPage(int height, int lineHeight) {
    if (lineHeight <= 0)
        return 1;
    // Two lines of the page go to the header and its rule: 1000 pixels of 20-pixel lines hold 50
    // lines, so 48 rows. A page too short for that still gets one row.
    return std::max(1, height / lineHeight - 2);
}

int printOrigin(int marginMm, double dotsPerInch, int unprintableEdge) {
    return std::max(millimetresToPixels(marginMm, dotsPerInch), unprintableEdge);
}

PrintPlan planPages(ExportRange range, int pageCount, int rowsPerPage, Offset topRow,
                    Offset totalRows) {
    rowsPerPage = std::max(1, rowsPerPage);
    PrintPlan plan{topRow, 1};
    switch (range) {
    case ExportRange::WholeFile:
        plan.firstRow = 0;
        // Ceiling division: 101 rows at 50 per page make 3 pages, and a file with no rows gives 0
        // pages.
        plan.pages = (totalRows + rowsPerPage - 1) / rowsPerPage;
        return plan;
    case ExportRange::CurrentPage:
        return plan;
    case ExportRange::FollowingPages:
        break;
    }
    // Pages past the last row of the data are not printed.
    const std::int64_t remaining = totalRows - topRow;
    const std::int64_t needed =
        std::max<std::int64_t>(1, (remaining + rowsPerPage - 1) / rowsPerPage);
    // The asked count, raised to at least 1, is cut to the pages the remaining rows need. From row
    // 90 of 100 at 50 per page only one page remains, so asking for 5 prints 1. A topRow at or
    // past the end still yields one page.
    plan.pages = std::min<std::int64_t>(std::max(1, pageCount), needed);
    return plan;
}

PageRect layOutPreview(int areaWidth, int areaHeight, int widthMm, int heightMm) {
    PageRect page;
    if (widthMm <= 0 || heightMm <= 0)
        return page;
    // Room for the shadow and a border around the sheet.
    constexpr int kBorder = 28;
    constexpr int kOffset = 16;
    if (widthMm < heightMm) {
        page.height = areaHeight - kBorder;
        // An upright sheet takes the area's height less the border, and its width is scaled to
        // match. For a 400-pixel-high area and 210 x 297 mm, this gives height 372 and width 263,
        // centred across the area.
        page.width = page.height * widthMm / heightMm;
        page.left = (areaWidth - page.width) / 2;
        page.top = kOffset;
    } else {
        page.width = areaWidth - kBorder;
        page.height = page.width * heightMm / widthMm;
        page.left = kOffset;
        page.top = (areaHeight - page.height) / 2;
    }
    return page;
}

} // namespace byzel
