#pragma once

#include "core/markers/markertable.h"
#include "core/tools/inspect.h"

namespace byzel {

// Lays a marker over the bytes an inspector row was read from, at offset on, in the pen colour,
// with the row's text ("u32 LE = 1,234") as its remark, cut to what a remark holds. It is
// refused as a pen gesture would be: 0 when laid, otherwise the message that tells why
// (msg::MarkerOverlap it would overlap a marker, msg::MarkerLimit the table is full); -1 for a row
// without bytes.
[[nodiscard]] int layInspectMarker(MarkerTable& markers, Offset offset, Offset lastOffset,
                                   const InspectRow& row, ColorRef pen);

} // namespace byzel
