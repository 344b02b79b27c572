#pragma once

#include "core/markers/markerrecord.h"
#include "core/types.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace byzel {

class ByteSource;

struct KsyLaying {
    // One marker per field laid, in offset order: remark its doc, else the path of ids
    // ("header.flags"), in Shift-JIS; coloured by nesting depth.
    std::vector<MarkerRecord> markers;
    // What the description uses that could not be evaluated, by name, each a line of UTF-8;
    // the fields it concerns were left out and the rest laid.
    std::vector<std::string> notes;
};

// Why a description could not be laid at all, as a line of UTF-8.
struct KsyRefusal {
    std::string reason;
};

// Reads a Kaitai Struct description (YAML, UTF-8) and lays its fields over source from
// offset at.
[[nodiscard]] std::variant<KsyLaying, KsyRefusal>
layKsyDescription(std::string_view description, const ByteSource& source, Offset at);

} // namespace byzel
