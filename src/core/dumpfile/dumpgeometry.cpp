/*
 * Works out how many data rows a view shows and what range its vertical scroll bar takes.
 */
#include "core/dumpfile/dumpgeometry.h"

#include <algorithm>

namespace byzel {

std::int32_t visibleRowsFor(int clientHeight, int lineHeight) {
    if (lineHeight <= 0)
        return 0;
    // For example, client height 330 with line height 16 gives (330 - 10) / 16 - 2 = 18 rows.
    return std::max((clientHeight - 10) / lineHeight - 2, 0);
}

VerticalScrollRange verticalScrollRange(Row totalRows, int visibleRows) {
    VerticalScrollRange range;
    range.realMaximum = std::max<Row>(totalRows - visibleRows, 0);
    range.scaled = range.realMaximum > kScrollPositionLimit;
    range.maximum =
        range.scaled ? kScrollPositionLimit : static_cast<std::int32_t>(range.realMaximum);
    return range;
}

} // namespace byzel
