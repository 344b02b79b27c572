/*
 * Turns scroll bar requests, drags, wheel notches and arrow keys into new top rows and reference
 * points. Each function takes the current state and returns the next, bounding rows with
 * clampTopRow and lastTopRow from the view geometry. The step and paging functions return nothing
 * when no move is possible, so the caller can leave the view as it is.
 */
#include "core/viewmodel/viewinput.h"

#include "core/viewmodel/viewgeometry.h"

#include <algorithm>

namespace byzel {

Row topRowForScrollRequest(ScrollRequest request, Row topRow, int thumb, bool scaled,
                           Row scaledRange, Row totalRows, int visibleRows) {
    Offset row = topRow;
    switch (request) {
    case ScrollRequest::LineUp:
        row = topRow - 1;
        break;
    case ScrollRequest::LineDown:
        row = topRow + 1;
        break;
    case ScrollRequest::PageUp:
        row = topRow - visibleRows;
        break;
    case ScrollRequest::PageDown:
        row = topRow + visibleRows;
        break;
    case ScrollRequest::ThumbTrack:
        row = topRowForThumb(thumb, scaled, scaledRange, totalRows, visibleRows);
        break;
    case ScrollRequest::Top:
        row = 0;
        break;
    case ScrollRequest::Bottom:
        row = lastTopRow(totalRows, visibleRows);
        break;
    }
    // A file shorter than a page has a negative last top row; the list still starts at row 0.
    return clampTopRow(row, totalRows, visibleRows);
}

Row dragScrolledTopRow(Row topRow, int dy, int lineHeight, Row totalRows, int visibleRows) {
    if (lineHeight <= 0)
        return topRow;
    // The division truncates toward zero: a 40-pixel drag with 16-pixel lines moves two rows, a
    // 15-pixel drag none.
    return clampTopRow(topRow - dy / lineHeight, totalRows, visibleRows);
}

int dragScrolledRemarkStart(int remarkStart, int dy, int lineHeight, int markerCount) {
    if (lineHeight <= 0)
        return remarkStart;
    // With no markers markerCount - 1 is -1, and the max with 0 brings the start back to 0.
    return std::max(0, std::min(remarkStart - dy / lineHeight, markerCount - 1));
}

std::optional<Offset> wheelScrolled(Offset value, int step, bool backward, Offset maximum) {
    // Checking before the move tells a notch at the limit apart from one that the clamp below only
    // shortens.
    if (backward ? value <= 0 : value >= maximum)
        return std::nullopt;
    const Offset moved = backward ? value - step : value + step;
    return std::max<Offset>(0, std::min(moved, maximum));
}

std::optional<ReferenceStep> stepReferencePoint(StepDirection direction, Offset referencePoint,
                                                Row topRow, int visibleRows, Offset lastOffset) {
    const std::int64_t firstShown = static_cast<std::int64_t>(topRow) * 16;
    // Start of the last shown row: topRow 10 with 20 visible rows gives 29 * 16 = 464.
    const std::int64_t lastRowStart = (static_cast<std::int64_t>(topRow) + visibleRows) * 16 - 16;
    switch (direction) {
    case StepDirection::Left:
        if (referencePoint <= 0)
            return std::nullopt;
        return ReferenceStep{referencePoint - 1, topRow};
    case StepDirection::Right:
        if (referencePoint >= lastOffset)
            return std::nullopt;
        return ReferenceStep{referencePoint + 1, topRow};
    case StepDirection::Up: {
        if (referencePoint < 16)
            return std::nullopt;
        const Offset moved = referencePoint - 16;
        return ReferenceStep{moved, moved < firstShown ? topRow - 1 : topRow};
    }
    case StepDirection::Down: {
        // A point on the last row has no byte 16 further on; with lastOffset 100 only points up to
        // 84 may move down.
        if (referencePoint > lastOffset - 16)
            return std::nullopt;
        const Offset moved = referencePoint + 16;
        // The point moves one row, so passing the last shown row needs a scroll of one row only.
        return ReferenceStep{moved, moved > lastRowStart ? topRow + 1 : topRow};
    }
    }
    return std::nullopt;
}

std::optional<ReferenceStep> stepWithList(bool down, Offset referencePoint, Row topRow,
                                          Row totalRows, int visibleRows, Offset lastOffset) {
    if (down) {
        // A list at its last page may still move, ending one row past it; only a list already past
        // it stops here.
        if (referencePoint > lastOffset - 16 || topRow > lastTopRow(totalRows, visibleRows))
            return std::nullopt;
        return ReferenceStep{referencePoint + 16, topRow + 1};
    }
    if (referencePoint < 16 || topRow == 0)
        return std::nullopt;
    return ReferenceStep{referencePoint - 16, topRow - 1};
}

std::optional<ReferenceStep> pageWithList(bool down, Offset referencePoint, Row topRow,
                                          Row totalRows, int visibleRows, Offset lastOffset) {
    const int page = std::max(1, visibleRows);
    // Whole rows only, so the point keeps its column.
    const Offset pointRows =
        down ? std::min<Offset>(page, std::max<Offset>(0, lastOffset - referencePoint) / 16)
             : std::min<Offset>(page, referencePoint / 16);
    const Offset moved = referencePoint + (down ? 16 : -16) * pointRows;
    // Ctrl+Down may have left the list a row past its last page: paging on must not pull it
    // back.
    const Offset top = down ? std::max(topRow, clampTopRow(topRow + page, totalRows, visibleRows))
                            : std::min(topRow, clampTopRow(topRow - page, totalRows, visibleRows));
    // Nothing when neither the point nor the list moved, so a page key at both limits changes
    // nothing.
    if (moved == referencePoint && top == topRow)
        return std::nullopt;
    return ReferenceStep{moved, top};
}

std::array<Offset, 6> valueCheckSelection(Offset anchor, Offset p) {
    std::array<Offset, 6> slots{anchor, -1, -1, -1, -1, -1};
    // The slots follow the anchor toward p, five steps at most: anchor 10 and p 3 give 10, 9, 8,
    // 7, 6, 5.
    const Offset direction = p < anchor ? -1 : 1;
    const Offset distance = std::min<Offset>(p < anchor ? anchor - p : p - anchor, 5);
    for (Offset i = 1; i <= distance; ++i)
        slots[static_cast<size_t>(i)] = anchor + direction * i;
    return slots;
}

} // namespace byzel
