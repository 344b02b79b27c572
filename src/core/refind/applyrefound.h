#pragma once

#include "core/markers/markerrecord.h"
#include "core/refind/fingerprint.h"
#include "core/refind/refind.h"
#include "core/ui/progress.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;
class MarkerTable;

// What taking the re-found markers did to the table.
struct RefoundApplied {
    // How many markers moved.
    std::size_t moved = 0;
    // The places in the results of the accepted moves that could not be made: other markers
    // hold bytes of the new range. Those markers stay where they were.
    std::vector<std::size_t> leftInPlace;
    // Per marker of the table as it is now: whether the re-find vouches for where it lies (found
    // at its old place, or found and taken there).
    std::vector<bool> placed;
};

// Moves the markers of the accepted results (accepted[i] for results[i]) to where they were
// found, all as one change of the table: a move is refused only when the table as it would be
// after all of them holds two markers sharing a byte, and then the moved marker goes back (of
// two moved ones, the one further on). Markers not found or not accepted stay where they are.
// The table is sorted again when anything moved.
RefoundApplied applyRefound(MarkerTable& markers, std::span<const RefoundMarker> results,
                            std::span<const bool> accepted);

// The fingerprint of markers over source, taken anew for the markers placed (placed[i], as
// applyRefound tells) and for those earlier holds no entry of; the others keep their entries
// in earlier, so that a marker the re-find left where it was is still looked for by the bytes it
// was laid on, and the bytes under it now are never taken for them. An entry whose bytes would
// lie past source's end is kept as one that is never found. Nothing when progress asked to stop
// or source could not be read.
[[nodiscard]] std::optional<DumpFingerprint>
refreshFingerprint(const ByteSource& source, std::span<const MarkerRecord> markers,
                   const std::vector<bool>& placed, const DumpFingerprint& earlier,
                   const ProgressFn& progress);

} // namespace byzel
