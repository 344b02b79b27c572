/*
 * Moves the console's search hit and scroll position. searchPattern runs findPattern through the
 * pass runner from searchStartFor's offset, and gotoOffset jumps a distance past the reference
 * point. Both write the new hit into Work and scroll through topRowShowing into ViewState.
 */
#include "core/search/consolenavigation.h"

#include "core/ui/progress.h"
#include "core/ui/uiport.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"

#include <algorithm>
#include <optional>

namespace byzel {

Row topRowShowing(Offset offset, Row topRow, int visibleRows, Row totalRows) {
    const std::int64_t pageStart = static_cast<std::int64_t>(topRow) * 16;
    const std::int64_t pageEnd = (static_cast<std::int64_t>(topRow) + visibleRows) * 16;
    // Rows are 16 bytes, and the page end is inclusive. Example: topRow 10 with 20 visible rows
    // covers 160 to 480, so offset 480 keeps row 10 while offset 490 moves to row 30, clamped to
    // the last page.
    if (offset >= pageStart && offset <= pageEnd)
        return topRow;
    return std::clamp<Offset>(offset / 16, 0, std::max<Offset>(totalRows - visibleRows, 0));
}

Offset searchStartFor(const SearchHit& hit, Offset referencePoint, SearchDirection direction) {
    if (!hit.exists())
        return referencePoint;
    // Starting one byte past or before the hit keeps a repeated search from finding the same hit
    // again. Going up from a hit at 0 gives -1, for which candidates yields no range.
    return direction == SearchDirection::Down ? hit.start + 1 : hit.start - 1;
}

SearchOutcome searchPattern(Work& work, ViewState& view, std::span<const std::uint8_t> pattern,
                            SearchDirection direction, const PassRunner& runner, UiPort& ui) {
    const Offset start = searchStartFor(work.searchHit(), view.referencePoint, direction);
    std::optional<Offset> found;
    const bool ran = runner([&](const ProgressFn& progress) {
        found = findPattern(work.dump(), pattern, start, direction, progress);
        return true;
    });
    if (!ran)
        return SearchOutcome::Cancelled;
    if (!found) {
        showMessage(ui, msg::NotFound, {}, BoxStyle::Information);
        return SearchOutcome::NotFound;
    }
    work.searchHit() = {*found, static_cast<int>(pattern.size())};
    view.topRow = topRowShowing(*found, view.topRow, view.visibleRows, work.dump().totalRows());
    return SearchOutcome::Found;
}

bool gotoOffset(Work& work, ViewState& view, std::int64_t distance, UiPort& ui) {
    // Compared as the distance to the end, so that no distance the boxes hold can overflow.
    if (distance > work.dump().lastOffset() - view.referencePoint) {
        work.searchHit() = {};
        showMessage(ui, msg::OffsetPastEnd, {}, BoxStyle::Error);
        return false;
    }
    const Offset at = view.referencePoint + distance;
    work.searchHit() = {at, 1};
    view.topRow = topRowShowing(at, view.topRow, view.visibleRows, work.dump().totalRows());
    return true;
}

} // namespace byzel
