#pragma once

#include "core/base/types.h"
#include "core/search/patternsearch.h"

#include <cstdint>
#include <span>

namespace byzel {

class UiPort;
class Work;
struct SearchHit;
struct ViewState;

// The top row after a jump to offset: unchanged while the offset lies on the page, otherwise
// the offset's row, kept within the last page.
[[nodiscard]] Row topRowShowing(Offset offset, Row topRow, int visibleRows, Row totalRows);
// Where a search begins: next to the current hit, or at the reference point without one.
[[nodiscard]] Offset searchStartFor(const SearchHit& hit, Offset referencePoint,
                                    SearchDirection direction);

enum class SearchOutcome { Found, NotFound, Cancelled };

// Searches the dump data for the pattern from the search start. A find becomes the search hit
// and is scrolled into view; nothing found shows msg::NotFound and keeps the previous hit; a
// cancelled search changes nothing.
SearchOutcome searchPattern(Work& work, ViewState& view, std::span<const std::uint8_t> pattern,
                            SearchDirection direction, const PassRunner& runner, UiPort& ui);

// Makes the byte distance bytes after the reference point the search hit (one byte long) and
// scrolls to it. Beyond the end of the file: msg::OffsetPastEnd and no search hit.
bool gotoOffset(Work& work, ViewState& view, std::int64_t distance, UiPort& ui);

} // namespace byzel
