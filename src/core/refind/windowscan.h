#pragma once

#include "core/base/types.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;

// The width of the windows a scan looks for: the neighbourhood a fingerprint keeps.
inline constexpr std::int64_t kWindowWidth = 16;
// How many places on either side of its reference a lookout keeps.
inline constexpr std::size_t kNearestKept = 4;

// A window of kWindowWidth bytes, known by its polynomial hash, looked for near reference.
struct WindowLookout {
    std::uint64_t hash = 0;
    Offset reference = 0;
};

struct WindowSightings {
    // Per lookout, where its window starts: the kNearestKept places nearest before its
    // reference and the kNearestKept nearest from it on, in no particular order.
    std::vector<std::vector<Offset>> nearest;
    // Per lookout, how often its window occurs in the whole source.
    std::vector<std::int64_t> count;
};

// Looks for every lookout's window in one pass over source (in two parts at once when that
// pays). Nothing when progress asked to stop or source could not be read to its end.
[[nodiscard]] std::optional<WindowSightings> findWindows(const ByteSource& source,
                                                         std::span<const WindowLookout> lookouts,
                                                         const ProgressFn& progress);

} // namespace byzel
