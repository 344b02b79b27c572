#pragma once

#include "core/base/types.h"
#include "core/markers/markerrecord.h"
#include "core/refind/fingerprint.h"
#include "core/ui/progress.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;

enum class RefindOutcome {
    AtOldPlace, // its bytes are where they were
    Moved,      // its bytes were found shift bytes away
    Changed,    // its neighbourhood was found, but its own bytes differ
    NotFound,   // neither its bytes nor its neighbourhood are in the file
};

struct RefoundMarker {
    // The marker's place in the table re-found.
    std::size_t index = 0;
    RefindOutcome outcome = RefindOutcome::NotFound;
    // Where the marker now lies; its old range when not found.
    Offset start = 0;
    Offset end = 0;
    // How far it moved; 0 at its old place or not found.
    std::int64_t shift = 0;
};

// Looks for every marker of markers in source by its fingerprint, nearest to its old place
// first, keeping the order of markers that moved together; a marker whose own bytes cannot tell
// where it lies goes with the markers around it when they agree. One result per marker, in
// table order. Nothing when progress asked to stop or source could not be read.
[[nodiscard]] std::optional<std::vector<RefoundMarker>>
refindMarkers(const ByteSource& source, std::span<const MarkerRecord> markers,
              const DumpFingerprint& fingerprint, const ProgressFn& progress);

} // namespace byzel
