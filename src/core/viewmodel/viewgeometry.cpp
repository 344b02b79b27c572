/*
 * Maps between bytes, markers and pixels of the dump view: rows of 16 bytes start two lines below
 * the top of the back buffer, each byte a three-character hexadecimal cell from the listing's hex
 * column, and client points are brought back to bytes or marker numbers by undoing that layout
 * with the horizontal scroll h. The same metrics drive the scaled scroll bar thumb, the choice of
 * the first remark entry to show, the repaint rectangles and where popups and context menus go.
 */
#include "core/viewmodel/viewgeometry.h"

#include "core/base/scaled.h"

#include <algorithm>
#include <limits>

namespace byzel {

PixelRect byteCellRect(Offset b, const CellMetrics& m, Offset topRow, int visibleRows,
                       ListingColumns columns) {
    const std::int64_t row = b / 16;
    const int column = static_cast<int>(b - row * 16);
    const std::int64_t line = row - topRow + 2;
    if (line < 2 || line > 2 + static_cast<std::int64_t>(visibleRows))
        return {};
    const int top = static_cast<int>(line) * m.lineHeight;
    // Each cell starts half a character left of its digits and is three characters wide, so
    // neighbouring cells meet in the gap between their digits.
    const int dx = -(m.charWidth / 2);
    const int hexColumn = columns.hexColumn();
    return {(3 * column + hexColumn) * m.charWidth + dx, top + m.descent,
            (3 * column + hexColumn + 3) * m.charWidth + dx, top + m.lineHeight + m.descent};
}

Offset offsetAtPoint(int x, int y, const CellMetrics& m, int h, Offset topRow, Offset lastOffset,
                     ListingColumns columns) {
    const int left = columns.hexColumn() * m.charWidth - h;
    if (x < left || x > columns.textColumn() * m.charWidth - h || y < 2 * m.lineHeight)
        return -1;
    // The right edge pixel belongs to the row's last cell, not to the next row's first.
    const int column = std::min((x - left) / m.charWidth, 3 * 16 - 1);
    const Row row = topRow + (y - 2 * m.lineHeight) / m.lineHeight;
    // A row past the last byte has nothing under the point; asking first keeps row * 16 within
    // 64 bits.
    if (row < 0 || row > lastOffset / 16)
        return -1;
    const Offset offset = row * 16 + column / 3;
    return offset <= lastOffset ? offset : -1;
}

int markerNumberAtPoint(int x, int y, const CellMetrics& m, int h, int visibleRows, int remarkStart,
                        int markerCount, ListingColumns columns) {
    if (x < columns.numberCellColumn() * m.charWidth - h ||
        x > columns.numberCellEnd() * m.charWidth - h)
        return -1;
    if (y < 2 * m.lineHeight || y > (2 + visibleRows) * m.lineHeight)
        return -1;
    // Each data line lists one entry from remarkStart on; the y check above also lets in the
    // bottom edge of the page.
    const int index = (y - 2 * m.lineHeight) / m.lineHeight + remarkStart;
    return index >= 0 && index < markerCount ? index : -1;
}

int contentWidth(int headerWidth, const CellMetrics& m, const MarkerTable& markers) {
    // The remark column gets room for 27 characters at least, each entry its text plus one, and
    // eight characters more are added.
    int longest = 27;
    for (const auto& r : markers.records())
        longest = std::max(longest, static_cast<int>(r.remarkText().size()) + 1);
    return headerWidth + (longest + 8) * m.charWidth;
}

Row clampTopRow(Row row, Row totalRows, int visibleRows) {
    return std::max<Row>(0, std::min(row, lastTopRow(totalRows, visibleRows)));
}

int thumbForTopRow(Row topRow, bool scaled, Row scaledRange) {
    if (!scaled)
        return static_cast<int>(topRow);
    // A range of zero or less leaves nothing to spread, so the thumb stays at 0.
    if (scaledRange <= 0)
        return 0;
    const Row row = std::clamp<Row>(topRow, 0, scaledRange);
    return static_cast<int>(scaledBy(row, kScrollSteps, scaledRange));
}

Row topRowForThumb(int thumb, bool scaled, Row scaledRange, Row totalRows, int visibleRows) {
    if (!scaled)
        return thumb;
    const int position = std::clamp(thumb, 0, kScrollSteps);
    // The min with lastTopRow keeps a thumb at the far end from opening a page past the last one.
    return std::min(scaledBy(std::max<Row>(scaledRange, 0), position, kScrollSteps),
                    lastTopRow(totalRows, visibleRows));
}

std::optional<int> syncRemarkColumn(const MarkerTable& markers, Row topRow, Row visibleRows) {
    const Offset first = topRow * 16;
    // The rows of a listing of the whole of the largest file end at the largest offset.
    const Row rows = std::min(visibleRows, (std::numeric_limits<Offset>::max() - first) / 16);
    const Offset last = first + rows * 16 - 1;
    // Table order, not position: the first listed marker starting on the page wins even when
    // another starts earlier on it.
    for (int i = 0; i < markers.count(); ++i)
        if (markers[i].start >= first && markers[i].start <= last)
            return i;
    return std::nullopt;
}

PixelRect repaintRect(RepaintRegion region, const CellMetrics& m, int headerWidth, int hpos,
                      int clientWidth, int clientHeight, ListingColumns columns) {
    switch (region) {
    case RepaintRegion::HexArea:
        // One character left of the hex column, so the half-character margins of the first cells
        // are repainted too, from below the header down.
        return {(columns.hexColumn() - 1) * m.charWidth - hpos, 2 * m.lineHeight,
                columns.textColumn() * m.charWidth - hpos, clientHeight};
    case RepaintRegion::DumpPart:
        return {0, 0, m.charWidth + headerWidth - hpos, clientHeight};
    case RepaintRegion::RemarkPart:
        return {headerWidth - hpos, 0, clientWidth, clientHeight};
    case RepaintRegion::WholeView:
        break;
    }
    return {0, 0, clientWidth, clientHeight};
}

PopupPlacement placePopup(int x, int y, int textWidth, int textHeight, int clientWidth,
                          int clientHeight) {
    int left = std::max(0, x + 10);
    int top = y + 10 + 9;
    if (left + textWidth > clientWidth)
        left = clientWidth - textWidth;
    if (top + textHeight > clientHeight)
        top = clientHeight - textHeight;
    // Placed 10 pixels right of and 19 below the press, moved back in when it would run past the
    // right or bottom edge; the box adds 3 pixels on each side of the text.
    return {left, top, {left - 3, top - 3, left + textWidth + 3, top + textHeight + 3}};
}

PixelRect contextMenuRect(int x, int y, int width, int height, const PixelRect& screen) {
    int left = x - width / 2;
    int top = y;
    // Flips above the click when the menu would run off below; the clamps then keep it on the
    // screen, the left and top edges winning when the menu is larger than the screen.
    if (top + height > screen.bottom)
        top = y - height;
    left = std::max(screen.left, std::min(left, screen.right - width));
    top = std::max(screen.top, std::min(top, screen.bottom - height));
    return {left, top, left + width, top + height};
}

} // namespace byzel
