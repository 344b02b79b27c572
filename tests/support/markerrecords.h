#pragma once

#include "core/markerfile/markerfile.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace byzel::testing {

// A marker over start..end whose remark holds these bytes as they are.
inline MarkerRecord marker(Offset start, Offset end, std::string_view remark,
                           ColorRef color = 0xB0B0FF) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = color;
    std::memcpy(r.remark.data(), remark.data(), remark.size());
    return r;
}

// The bytes of a marker file with these contents.
inline std::vector<std::uint8_t> imageOf(const MarkerFileContents& c) {
    return encodeMarkerFile(c.header, c.records);
}

} // namespace byzel::testing
