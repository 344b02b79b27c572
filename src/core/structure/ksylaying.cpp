/*
 * Merges markers laid from a description into a marker table and reports how that went.
 * mergeLaidMarkers folds the table's markers into disjoint byte runs, then walks the laid markers
 * by low end, accepting each that touches neither those runs nor the marker accepted before it, up
 * to the table's capacity. applyKsyLaying records a step only when a marker went in.
 */
#include "core/structure/ksylaying.h"

#include "core/markers/markertable.h"
#include "core/markers/stepnames.h"
#include "core/text/messages.h"
#include "core/text/thousands.h"
#include "core/workflow/work.h"

#include <algorithm>
#include <optional>

namespace byzel {
namespace {

// Both ends are inclusive with low <= high, whichever order the marker's start and end were stored
// in.
struct Span {
    Offset low;
    Offset high;
};

Span spanOf(const MarkerRecord& r) {
    return {std::min(r.start, r.end), std::max(r.start, r.end)};
}

// The bytes the table's markers cover, as ascending runs that share no byte. Tables read from
// foreign files may hold markers in any order, reversed or overlapping one another.
std::vector<Span> coveredSpans(std::span<const MarkerRecord> records) {
    std::vector<Span> spans;
    spans.reserve(records.size());
    for (const MarkerRecord& r : records)
        spans.push_back(spanOf(r));
    // Sorted by low, one pass merges: [10,20], [15,30] and [40,50] give the runs [10,30] and
    // [40,50], while [10,20] and [21,25] share no byte and stay two runs.
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.low < b.low; });
    std::vector<Span> runs;
    for (Span s : spans) {
        if (!runs.empty() && s.low <= runs.back().high)
            runs.back().high = std::max(runs.back().high, s.high);
        else
            runs.push_back(s);
    }
    return runs;
}

bool sharesByteWith(const std::vector<Span>& runs, Span s) {
    // The first run ending at or after s.low is the only one that can reach into s.
    auto it = std::lower_bound(runs.begin(), runs.end(), s.low,
                               [](Span run, Offset low) { return run.high < low; });
    // The runs are disjoint and ascending, so their highs ascend too, as lower_bound needs; with
    // runs [10,30] and [40,50], s = [31,39] finds [40,50], whose low 40 lies past 39, so no byte
    // is shared.
    return it != runs.end() && it->low <= s.high;
}

std::string countLine(int count, int messageId) {
    return groupThousands(std::to_string(count)) + std::string(stringText(messageId));
}

} // namespace

KsyMerge mergeLaidMarkers(MarkerTable& table, std::span<const MarkerRecord> laid) {
    const std::vector<Span> taken = coveredSpans(table.records());
    std::vector<MarkerRecord> ordered(laid.begin(), laid.end());
    // Stable, so laid markers with the same low end keep their order and the first of them is the
    // one accepted.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const MarkerRecord& a, const MarkerRecord& b) { return spanOf(a).low < spanOf(b).low; });

    KsyMerge merge;
    std::vector<MarkerRecord> records(table.records().begin(), table.records().end());
    const std::size_t capacity = MarkerTable::kCapacity;
    bool anyAccepted = false;
    Offset acceptedHigh = 0;
    for (const MarkerRecord& r : ordered) {
        const Span s = spanOf(r);
        // Taken in order of start: an earlier field that reaches this one ends at or after it.
        if (sharesByteWith(taken, s) || (anyAccepted && s.low <= acceptedHigh)) {
            ++merge.overlapping;
            continue;
        }
        // Overlap is tested first, so a field that overlaps counts as overlapping even once the
        // table is full; capacity includes the markers already there.
        if (records.size() >= capacity) {
            ++merge.overCapacity;
            continue;
        }
        records.push_back(r);
        anyAccepted = true;
        // Each accepted span starts past the previous acceptedHigh, so its high is the largest so
        // far and one comparison suffices.
        acceptedHigh = s.high;
        ++merge.laid;
    }
    // Nothing added: the table is not reassigned.
    if (merge.laid == 0)
        return merge;
    std::stable_sort(
        records.begin(), records.end(),
        [](const MarkerRecord& a, const MarkerRecord& b) { return a.start < b.start; });
    table.assign(std::move(records));
    return merge;
}

KsyWorkLaying applyKsyLaying(Work& work, KsyLaying laying) {
    KsyWorkLaying result;
    result.merge = mergeLaidMarkers(work.markers(), laying.markers);
    result.notes = std::move(laying.notes);
    if (result.merge.laid > 0)
        work.recordStep(stepname::layFromDescription(result.merge.laid));
    return result;
}

std::variant<KsyLaying, KsyRefusal, KsyCancelled>
layKsyDescriptionAsPass(const PassRunner& runner, std::string_view description,
                        const ByteSource& source, Offset at, const KsyLayOptions& options) {
    std::optional<std::variant<KsyLaying, KsyRefusal, KsyCancelled>> laid;
    const bool ran = runner([&](const ProgressFn& progress) {
        laid = layKsyDescription(description, source, at, options, progress);
        // Returning false tells the runner the pass was stopped.
        return !std::holds_alternative<KsyCancelled>(*laid);
    });
    // laid stays empty when the lambda never stored a result; that case is reported as running out
    // of memory.
    if (!laid)
        return KsyRefusal{{"there is not enough memory", std::string(stringText(msg::NoMemory))}};
    // Checked after laid, so a stopped runner gives KsyCancelled even when a laying was stored.
    if (!ran)
        return KsyCancelled{};
    return std::move(*laid);
}

std::string ksyMergeSummary(const KsyMerge& merge) {
    std::string text = countLine(merge.laid, msg::KsyMarkersLaid);
    // The laid count is always given; each reason for leaving fields out only when it happened.
    if (merge.overlapping > 0)
        text += "\n" + countLine(merge.overlapping, msg::KsyFieldsOverlapping);
    if (merge.overCapacity > 0)
        text += "\n" + countLine(merge.overCapacity, msg::KsyFieldsOverCapacity);
    return text;
}

} // namespace byzel
