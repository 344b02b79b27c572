/*
 * Lays a marker from an inspector row through the same begin, stretch and finish steps a pen
 * gesture uses, then gives it the row's text as its remark.
 */
#include "core/tools/inspectmarker.h"

#include "core/markers/markerpen.h"
#include "core/text/sjis.h"

#include <algorithm>

namespace byzel {

int layInspectMarker(MarkerTable& markers, Offset offset, Offset lastOffset, const InspectRow& row,
                     ColorRef pen) {
    if (!row.filled || row.size <= 0 || offset < 0 || offset > lastOffset)
        return -1;
    // The marker covers row.size bytes from offset, clipped at lastOffset; a u32 row at lastOffset
    // - 1 covers two bytes.
    const Offset end = static_cast<Offset>(
        std::min<std::int64_t>(std::int64_t{offset} + row.size - 1, lastOffset));
    if (const int refused = beginLaying(markers, offset, lastOffset, pen); refused != 0)
        return refused;
    stretchLaying(markers, offset, end);
    if (const int refused = finishLaying(markers); refused != 0)
        return refused;
    // Characters with no CP932 form become "?", and the remark is cut between characters to
    // kMaxRemarkBytes.
    const std::string remark = utf8ToCp932Replacing(inspectRowText(row), "?").bytes;
    (void)markers.setRemark(markers.findAt(offset, lastOffset),
                            sjisPrefix(remark, kMaxRemarkBytes));
    return 0;
}

} // namespace byzel
