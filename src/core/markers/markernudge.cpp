#include "core/markers/markernudge.h"

namespace byzel {

bool nudgeMarker(MarkerTable& markers, int index, MarkerNudge nudge, Offset lastOffset) {
    if (index < 0 || index >= markers.count())
        return false;
    const MarkerRecord& r = markers[index];
    // Whether a range ending at end leaves no byte free before next. Neighbours read from a
    // foreign file may end at the largest offset: one past it is never counted.
    const auto noRoom = [](Offset end, Offset next) { return end >= next || end + 1 == next; };
    Offset start = r.start;
    Offset end = r.end;
    switch (nudge) {
    case MarkerNudge::StartEarlier:
        if (index == 0 ? start <= 0 : noRoom(markers[index - 1].end, start))
            return false;
        --start;
        break;
    case MarkerNudge::StartLater:
        if (start >= end)
            return false;
        ++start;
        break;
    case MarkerNudge::EndEarlier:
        if (end <= start)
            return false;
        --end;
        break;
    case MarkerNudge::EndLater:
        if (index == markers.count() - 1 ? end >= lastOffset
                                         : noRoom(end, markers[index + 1].start))
            return false;
        ++end;
        break;
    }
    if (!holdableRange(start, end))
        return false;
    markers.setRange(index, start, end);
    return true;
}

} // namespace byzel
