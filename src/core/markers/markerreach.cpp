/*
 * Classifies a marker against the length of its dump file and builds the notice shown for one that
 * reaches past the end. markerPastEndText asks markerReach first and returns an empty string for a
 * marker inside the file. Otherwise it picks the message for the wholly-past or partly-past case.
 * It then puts together either a short form or one that includes the hex range and the grouped
 * file size.
 */
#include "core/markers/markerreach.h"

#include "core/text/messages.h"
#include "core/text/thousands.h"

#include <algorithm>
#include <cstdio>

namespace byzel {

// Example with fileSize 100: 90-99 is InFile, 90-120 is PastEnd and 100-120 is WhollyPastEnd.
// Because only min and max are compared, 120-90 classifies the same as 90-120.
MarkerReach markerReach(const MarkerRecord& marker, std::int64_t fileSize) {
    // A range read backwards from a foreign file counts by its bytes, whichever way it runs.
    if (std::min(marker.start, marker.end) >= fileSize)
        return MarkerReach::WhollyPastEnd;
    if (std::max(marker.start, marker.end) >= fileSize)
        return MarkerReach::PastEnd;
    return MarkerReach::InFile;
}

std::string markerPastEndText(int index, const MarkerRecord& marker, std::int64_t fileSize,
                              bool withPlace) {
    const MarkerReach reach = markerReach(marker, fileSize);
    if (reach == MarkerReach::InFile)
        return {};
    const int id = reach == MarkerReach::WhollyPastEnd ? msg::MarkerPastEnd : msg::MarkerOverEnd;
    // The list numbers markers from 1, so index 2 is shown as №3.
    const std::string number = "マーカ№" + std::to_string(index + 1);
    if (!withPlace)
        return number + " " + std::string(stringText(id));
    // 64 bytes holds two 16-digit hex fields plus the brackets, dash and spaces, so snprintf never
    // cuts the range.
    char range[64];
    std::snprintf(range, sizeof range, " (%08llX-%08llX) ",
                  static_cast<unsigned long long>(marker.start),
                  static_cast<unsigned long long>(marker.end));
    // A negative size is shown as 0 before the thousands are grouped.
    return number + range + std::string(stringText(id)) + " (ファイルサイズ " +
           groupThousands(std::to_string(std::max<std::int64_t>(fileSize, 0))) + " バイト)";
}

} // namespace byzel
