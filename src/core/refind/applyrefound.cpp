#include "core/refind/applyrefound.h"

#include "core/markers/markertable.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace byzel {
namespace {

constexpr std::size_t kNoResult = static_cast<std::size_t>(-1);

// Table positions sorted by start the way MarkerTable::sortMarkPosition sorts the records.
std::vector<std::size_t> sortedByStart(std::span<const MarkerRecord> table) {
    std::vector<std::size_t> order(table.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(
        order, [&](std::size_t a, std::size_t b) { return table[a].start < table[b].start; });
    return order;
}

// The lower end of a range, as damaged records may run backwards.
Offset lowOf(const MarkerRecord& marker) {
    return std::min(marker.start, marker.end);
}

// Table positions by the lower end of their range, equal ones in table order.
std::vector<std::size_t> sortedByLow(std::span<const MarkerRecord> table) {
    std::vector<std::size_t> order(table.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(
        order, [&](std::size_t a, std::size_t b) { return lowOf(table[a]) < lowOf(table[b]); });
    return order;
}

// An entry of an earlier fingerprint as the fingerprint of a file of size bytes may keep it:
// bytes that would lie past the file's end make it an entry that is never found.
MarkerFingerprint keptEntry(const MarkerFingerprint& entry, std::int64_t size) {
    if (!entry.usable() || entry.start <= size - entry.bytesLength)
        return entry;
    MarkerFingerprint never;
    never.start = entry.start;
    never.end = entry.end;
    return never;
}

} // namespace

RefoundApplied applyRefound(MarkerTable& markers, std::span<const RefoundMarker> results,
                            std::span<const bool> accepted) {
    const auto before = markers.records();
    std::vector<MarkerRecord> table(before.begin(), before.end());
    const std::size_t count = table.size();
    std::vector<bool> moved(count, false);
    std::vector<bool> placed(count, false);
    std::vector<std::size_t> resultOf(count, kNoResult);
    for (std::size_t r = 0; r < results.size(); ++r) {
        const RefoundMarker& found = results[r];
        if (found.index >= count || found.outcome == RefindOutcome::NotFound)
            continue;
        const bool taken = r < accepted.size() && accepted[r];
        MarkerRecord& marker = table[found.index];
        placed[found.index] = taken || found.outcome == RefindOutcome::AtOldPlace;
        if (!taken || (found.start == marker.start && found.end == marker.end))
            continue;
        marker.start = found.start;
        marker.end = found.end;
        moved[found.index] = true;
        resultOf[found.index] = r;
    }
    // The table never holds two markers sharing a byte: judged on the table with every move
    // made, a moved marker that shares one goes back, and the table is looked at again.
    // Only the marker sent back changes its place in the order, so it alone is sorted in again:
    // a long run of markers each refused because of the next costs no sort per marker.
    RefoundApplied applied;
    std::vector<std::size_t> order = sortedByLow(table);
    const auto byLow = [&](std::size_t a, std::size_t b) {
        return std::pair(lowOf(table[a]), a) < std::pair(lowOf(table[b]), b);
    };
    for (bool changed = true; changed;) {
        changed = false;
        Offset reach = 0;
        std::optional<std::size_t> reaching;
        for (const std::size_t i : order) {
            const Offset low = lowOf(table[i]);
            const Offset high = std::max(table[i].start, table[i].end);
            if (reaching && low <= reach && (moved[i] || moved[*reaching])) {
                const std::size_t back = moved[i] ? i : *reaching;
                table[back] = before[back];
                moved[back] = false;
                placed[back] = false;
                applied.leftInPlace.push_back(resultOf[back]);
                std::erase(order, back);
                order.insert(std::ranges::upper_bound(order, back, byLow), back);
                changed = true;
                break;
            }
            if (!reaching || high > reach) {
                reach = high;
                reaching = i;
            }
        }
    }
    std::ranges::sort(applied.leftInPlace);
    applied.moved = static_cast<std::size_t>(std::ranges::count(moved, true));
    if (applied.moved == 0) {
        applied.placed = std::move(placed);
        return applied;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (moved[i])
            markers.setRange(static_cast<int>(i), table[i].start, table[i].end);
    markers.sortMarkPosition(markers.count());
    for (const std::size_t i : sortedByStart(table))
        applied.placed.push_back(placed[i]);
    return applied;
}

std::optional<DumpFingerprint> refreshFingerprint(const ByteSource& source,
                                                  std::span<const MarkerRecord> markers,
                                                  const std::vector<bool>& placed,
                                                  const DumpFingerprint& earlier,
                                                  const ProgressFn& progress) {
    auto print = takeFingerprint(source, markers, progress);
    if (!print)
        return std::nullopt;
    // The earlier entries by range, the first of a range last, as markers take them in order.
    std::map<std::pair<Offset, Offset>, std::vector<const MarkerFingerprint*>> entries;
    for (auto e = earlier.markers.rbegin(); e != earlier.markers.rend(); ++e)
        entries[{e->start, e->end}].push_back(&*e);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (i < placed.size() && placed[i])
            continue;
        const auto at = entries.find({markers[i].start, markers[i].end});
        if (at == entries.end() || at->second.empty())
            continue;
        print->markers[i] = keptEntry(*at->second.back(), print->size);
        at->second.pop_back();
    }
    return print;
}

} // namespace byzel
