#pragma once

#include "core/markers/markerrecord.h"

#include <string_view>

namespace byzel {

// Puts text (UTF-8), or only its first line, into the marker's remark as Shift-JIS: characters
// Shift-JIS cannot hold become "?", and what does not fit is cut at a character boundary.
void setKsyRemark(MarkerRecord& marker, std::string_view text, bool firstLineOnly = false);

} // namespace byzel
