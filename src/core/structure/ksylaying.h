#pragma once

#include "core/markers/markerrecord.h"
#include "core/structure/ksyimport.h"
#include "core/ui/progress.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace byzel {

class ByteSource;
class MarkerTable;
class Work;

// How the markers laid from a description went into a table that may already hold markers.
struct KsyMerge {
    int laid = 0;
    // Fields left out because they share a byte with a marker already in the table (or with
    // one laid before them from the same description).
    int overlapping = 0;
    // Fields left out because the table was full.
    int overCapacity = 0;
};

// Adds the laid markers the table can take without two markers sharing a byte, up to its
// capacity, and keeps the table sorted by start. Markers already there stay as they are.
KsyMerge mergeLaidMarkers(MarkerTable& table, std::span<const MarkerRecord> laid);

// What laying a description into a work gave: the merge and what the description uses that
// could not be evaluated.
struct KsyWorkLaying {
    KsyMerge merge;
    std::vector<KsyText> notes;
};

// Lays the description over source as long work through runner (in the program, off the
// interface thread behind a progress dialog that can stop it). Stopped, it gives KsyCancelled;
// run out of memory, a refusal that says so.
[[nodiscard]] std::variant<KsyLaying, KsyRefusal, KsyCancelled>
layKsyDescriptionAsPass(const PassRunner& runner, std::string_view description,
                        const ByteSource& source, Offset at, const KsyLayOptions& options);

// Merges what a description laid into the work as one undoable step. A laying that adds no
// marker leaves the work and its history untouched.
KsyWorkLaying applyKsyLaying(Work& work, KsyLaying laying);

// The report's summary in UTF-8 lines: how many markers were laid and how many fields were
// left out, and why.
[[nodiscard]] std::string ksyMergeSummary(const KsyMerge& merge);

} // namespace byzel
