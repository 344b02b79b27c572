#pragma once

#include "core/markers/markerrecord.h"

#include <cstdint>
#include <span>
#include <string>

namespace byzel {

// The dump file's size as the document information shows it: "1,234 bytes".
[[nodiscard]] std::string dumpSizeText(std::int64_t size);

// How much of the dump file the markers explain, as the document information shows it:
// "マーカが覆う割合 73.4% (734 / 1,000 bytes、隙間 3 箇所)".
[[nodiscard]] std::string coverageText(std::span<const MarkerRecord> markers, std::int64_t size);

} // namespace byzel
