#pragma once

#include "core/markers/markerrecord.h"

#include <cstdint>
#include <string>

namespace byzel {

// Where a marker lies against the end of its dump file. Markers keep their offsets when a
// replace shrinks the file, so they may reach past its last byte or lie wholly beyond it.
enum class MarkerReach { InFile, PastEnd, WhollyPastEnd };
[[nodiscard]] MarkerReach markerReach(const MarkerRecord& marker, std::int64_t fileSize);

// What the user is told of a marker past the end (UTF-8), numbered as the list shows it:
// "マーカ№3 (00009C40-00009C4F) は、ファイルの終端より後にあります (ファイルサイズ 1,028 バイト)",
// or without the range and the size, short enough for the status bar; empty for a marker in
// the file.
[[nodiscard]] std::string markerPastEndText(int index, const MarkerRecord& marker,
                                            std::int64_t fileSize, bool withPlace = true);

} // namespace byzel
