#pragma once

#include "core/base/types.h"
#include "core/markers/markerrecord.h"
#include "core/structure/ksylimits.h"
#include "core/structure/ksytext.h"
#include "core/structure/ksyyaml.h"
#include "core/ui/progress.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace byzel {

class ByteSource;

struct KsyLayOptions {
    // Lay on past a field whose bytes differ from its contents or fail its valid check, where
    // a parser of the description stops (the difference is noted). Off, laying stops there.
    bool pastMismatch = false;
    KsyLimits limits;
};

struct KsyLaying {
    // One marker per field laid, in offset order: remark its doc, else the path of ids
    // ("header.flags"), in Shift-JIS; coloured by nesting depth.
    std::vector<MarkerRecord> markers;
    // What the description uses that could not be evaluated, and where laying stopped and why,
    // one line each; the fields a note concerns were left out and the rest laid.
    std::vector<KsyText> notes;
    // Where laying stopped because the file's bytes differ from what the description demands
    // (also among the notes); nothing after that field was laid.
    std::optional<KsyText> mismatch;
};

// Reads a Kaitai Struct description (YAML, UTF-8) and lays its fields over source from offset
// at, within options.limits. Progress is told in bytes of the source laid over; when it returns
// false the work stops and nothing comes back.
[[nodiscard]] std::variant<KsyLaying, KsyRefusal, KsyCancelled>
layKsyDescription(std::string_view description, const ByteSource& source, Offset at,
                  const KsyLayOptions& options = {}, const ProgressFn& progress = {});

} // namespace byzel
