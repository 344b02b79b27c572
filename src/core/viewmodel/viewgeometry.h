#pragma once

#include "core/base/listingcolumns.h"
#include "core/base/types.h"
#include "core/markers/markertable.h"

#include <cstdint>
#include <optional>

namespace byzel {

// Where things are on the dump view, in pixels, as pure functions of the font metrics and the
// scroll state, so the widget, the printed page and the tests agree.

// Origin of all text lines on the back buffer.
inline constexpr int kTextOrigin = 3;
// Largest position of a vertical scroll bar; longer files scroll in scaled steps.
inline constexpr int kScrollSteps = 0x7FFF;

struct CellMetrics {
    int charWidth = 8;
    int lineHeight = 16;
    int descent = 3;
};

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The columns are those of the listing shown (ListingColumns::forDataSize of the dump file).

// The hexadecimal cell of byte b in back-buffer pixels, about half a character wider than its
// two digits on each side; empty when its row is not among rows topRow .. topRow + visibleRows.
[[nodiscard]] PixelRect byteCellRect(Offset b, const CellMetrics& m, Offset topRow, int visibleRows,
                                     ListingColumns columns = kNarrowColumns);

// Byte under a client point, or -1. h is the horizontal scroll position.
[[nodiscard]] Offset offsetAtPoint(int x, int y, const CellMetrics& m, int h, Offset topRow,
                                   Offset lastOffset, ListingColumns columns = kNarrowColumns);
// Index of the marker whose number cell is under a client point, or -1.
[[nodiscard]] int markerNumberAtPoint(int x, int y, const CellMetrics& m, int h, int visibleRows,
                                      int remarkStart, int markerCount,
                                      ListingColumns columns = kNarrowColumns);
// Whether a client point lies in the dump part (left of the remark column).
[[nodiscard]] inline bool inDumpPart(int x, const CellMetrics& m, int h,
                                     ListingColumns columns = kNarrowColumns) {
    return x < columns.numberCellColumn() * m.charWidth - h;
}
// Whether a client point lies right of the number cells, over the remark texts.
[[nodiscard]] inline bool inRemarkTextArea(int x, const CellMetrics& m, int h,
                                           ListingColumns columns = kNarrowColumns) {
    return x > columns.numberCellEnd() * m.charWidth - h;
}

// Width of everything the view can show: the dump list plus the longest remark entry.
[[nodiscard]] int contentWidth(int headerWidth, const CellMetrics& m, const MarkerTable& markers);

// The largest top row: the last page starts there (never below 0 for the callers that clamp).
[[nodiscard]] inline Row lastTopRow(Row totalRows, int visibleRows) {
    return totalRows - visibleRows;
}
// A top row brought into 0 .. lastTopRow.
[[nodiscard]] Row clampTopRow(Row row, Row totalRows, int visibleRows);

// Thumb of the vertical scroll bar for a top row. With scaled scrolling the rows 0 ..
// scaledRange are spread over the positions 0 .. 32767, truncating: row 0 is position 0 and only
// the last page's row reaches 32767.
[[nodiscard]] int thumbForTopRow(Row topRow, bool scaled, Row scaledRange);
// Top row for a dragged thumb position: position 0 is row 0 and 32767 the last page, with the
// rows in between truncated to the position's share of scaledRange.
[[nodiscard]] Row topRowForThumb(int thumb, bool scaled, Row scaledRange, Row totalRows,
                                 int visibleRows);

// First marker, in table order, that starts on the shown rows; nothing when none does.
[[nodiscard]] std::optional<int> syncRemarkColumn(const MarkerTable& markers, Row topRow,
                                                  Row visibleRows);

// The parts of the view a repaint brings to the screen. The numbers are the callers' codes.
enum class RepaintRegion : int { WholeView = 0, HexArea = 1, DumpPart = 2, RemarkPart = 3 };
// Client rectangle of a region for a client area of w x h pixels, scrolled by hpos pixels.
// headerWidth is the pixel width of the dump header, one character per column of a row line.
[[nodiscard]] PixelRect repaintRect(RepaintRegion region, const CellMetrics& m, int headerWidth,
                                    int hpos, int clientWidth, int clientHeight,
                                    ListingColumns columns = kNarrowColumns);

// Where the popup box goes for a press at (x, y): text at (left, top), box grown by 3 pixels.
struct PopupPlacement {
    int textLeft;
    int textTop;
    PixelRect box;
};
[[nodiscard]] PopupPlacement placePopup(int x, int y, int textWidth, int textHeight,
                                        int clientWidth, int clientHeight);

// Where the view's context menu of width x height opens for a click at (x, y), in screen
// pixels: centred on the click horizontally, its top at the click, or its bottom there when it
// would run off the screen's area below; always within that area as far as it fits.
[[nodiscard]] PixelRect contextMenuRect(int x, int y, int width, int height,
                                        const PixelRect& screen);

} // namespace byzel
