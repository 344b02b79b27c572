#include "core/refind/windowscan.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"
#include "core/refind/polyhash.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace byzel {
namespace {

// Most places hash to a bit that no lookout set, and the exact lookup is never made. The
// filter stays small enough to be at hand in the processor's cache; the hashes' low bits are as
// good as any.
constexpr int kFilterBits = 21;

std::size_t filterBit(std::uint64_t hash) {
    return static_cast<std::size_t>(hash & ((std::uint64_t{1} << kFilterBits) - 1));
}

// The lookouts grouped by the window they look for, each group ordered by reference.
struct WindowTable {
    std::vector<std::uint64_t> filter =
        std::vector<std::uint64_t>(std::size_t{1} << (kFilterBits - 6));
    std::unordered_map<std::uint64_t, std::size_t> windowOf;
    std::vector<std::vector<std::size_t>> lookoutsOf;

    explicit WindowTable(std::span<const WindowLookout> lookouts) {
        for (std::size_t i = 0; i < lookouts.size(); ++i) {
            const auto [at, added] = windowOf.try_emplace(lookouts[i].hash, lookoutsOf.size());
            if (added)
                lookoutsOf.emplace_back();
            lookoutsOf[at->second].push_back(i);
            const std::size_t bit = filterBit(lookouts[i].hash);
            filter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
        for (auto& group : lookoutsOf)
            std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
                return lookouts[a].reference < lookouts[b].reference;
            });
    }
};

// What one part of the scan saw. Places arrive in ascending order, so a window keeps its last
// few places for the lookouts whose reference is still ahead; a lookout the scan has passed
// takes those, then the next few places, and is done.
class PartSightings {
public:
    PartSightings(const WindowTable& table, std::span<const WindowLookout> lookouts)
        : m_table(table), m_lookouts(lookouts), m_windows(table.lookoutsOf.size()),
          m_nearest(lookouts.size()), m_before(lookouts.size()) {}

    void seen(std::size_t window, Offset place) {
        WindowState& state = m_windows[window];
        const auto& group = m_table.lookoutsOf[window];
        ++state.count;
        while (state.passed < group.size() && m_lookouts[group[state.passed]].reference <= place)
            takeRecent(state, group[state.passed++]);
        for (std::size_t i = state.done; i < state.passed; ++i)
            m_nearest[group[i]].push_back(place);
        while (state.done < state.passed &&
               m_nearest[group[state.done]].size() - m_before[group[state.done]] >= kNearestKept)
            ++state.done;
        state.recent[state.recentCount++ % kNearestKept] = place;
    }

    // Hands the lookouts not yet passed the last places seen.
    void finish() {
        for (std::size_t w = 0; w < m_windows.size(); ++w)
            for (std::size_t i = m_windows[w].passed; i < m_table.lookoutsOf[w].size(); ++i)
                takeRecent(m_windows[w], m_table.lookoutsOf[w][i]);
    }

    [[nodiscard]] std::int64_t count(std::size_t window) const { return m_windows[window].count; }
    [[nodiscard]] const std::vector<Offset>& nearest(std::size_t lookout) const {
        return m_nearest[lookout];
    }

private:
    struct WindowState {
        std::array<Offset, kNearestKept> recent{};
        std::size_t recentCount = 0;
        std::size_t passed = 0;
        std::size_t done = 0;
        std::int64_t count = 0;
    };

    void takeRecent(const WindowState& state, std::size_t lookout) {
        const std::size_t kept = std::min(state.recentCount, kNearestKept);
        m_nearest[lookout].assign(state.recent.begin(),
                                  state.recent.begin() + static_cast<std::ptrdiff_t>(kept));
        m_before[lookout] = kept;
    }

    const WindowTable& m_table;
    std::span<const WindowLookout> m_lookouts;
    std::vector<WindowState> m_windows;
    std::vector<std::vector<Offset>> m_nearest;
    std::vector<std::size_t> m_before;
};

// The rolling hash is one long chain of multiplications, each waiting for the last; hashing a
// block in several lanes at once, each a stretch of its own, keeps the processor busy.
constexpr std::size_t kLanes = 4;

// Looks at every window starting in bytes, whose first byte lies at offset; sightings hear of
// them in ascending order.
void scanWindows(std::span<const std::uint8_t> bytes, Offset offset, const WindowTable& table,
                 PartSightings& sightings) {
    static const polyhash::RollingWindow<kWindowWidth> rolling;
    constexpr auto kWidth = static_cast<std::size_t>(kWindowWidth);
    if (bytes.size() < kWidth)
        return;
    const std::size_t windows = bytes.size() - kWidth + 1;
    const std::size_t laneLength = (windows + kLanes - 1) / kLanes;
    // Places that passed the filter, by lane, with their hashes.
    std::array<std::vector<std::pair<std::size_t, std::uint64_t>>, kLanes> passed;
    std::array<std::uint64_t, kLanes> hash{};
    std::array<std::size_t, kLanes> from{}, count{};
    const auto filter = [&](std::size_t lane, std::size_t at) {
        const std::size_t bit = filterBit(hash[lane]);
        if (table.filter[bit >> 6] >> (bit & 63) & 1) [[unlikely]]
            passed[lane].emplace_back(at, hash[lane]);
    };
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        from[lane] = std::min(windows, lane * laneLength);
        count[lane] = std::min(windows, from[lane] + laneLength) - from[lane];
        if (count[lane] == 0)
            continue;
        hash[lane] = polyhash::of(bytes.subspan(from[lane], kWidth));
        filter(lane, from[lane]);
    }
    const auto step = [&](std::size_t lane, std::size_t i) {
        const std::size_t at = from[lane] + i;
        hash[lane] = rolling.roll(hash[lane], bytes[at + kWidth - 1], bytes[at - 1]);
        filter(lane, at);
    };
    // Every lane but perhaps the last is laneLength long.
    const std::size_t together = count[kLanes - 1];
    for (std::size_t i = 1; i < together; ++i)
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            step(lane, i);
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        for (std::size_t i = std::max<std::size_t>(together, 1); i < count[lane]; ++i)
            step(lane, i);
    for (const auto& lane : passed)
        for (const auto& [at, windowHash] : lane)
            if (const auto found = table.windowOf.find(windowHash); found != table.windowOf.end())
                sightings.seen(found->second, offset + static_cast<Offset>(at));
}

// Scans the bytes first .. end - 1 for windows lying wholly within them.
ScanEnd scanPart(const ByteSource& source, const WindowTable& table, Offset first, Offset end,
                 PartSightings& sightings, const ProgressFn& progress) {
    // Each block is looked at with the bytes of the last one that windows across the boundary
    // need.
    std::vector<std::uint8_t> joined;
    Offset joinedAt = first;
    const ScanEnd scanEnd = scanBlocks(
        source, first, end,
        [&](std::span<const std::uint8_t> bytes) {
            joined.insert(joined.end(), bytes.begin(), bytes.end());
            scanWindows(joined, joinedAt, table, sightings);
            const std::size_t kept =
                std::min(joined.size(), static_cast<std::size_t>(kWindowWidth) - 1);
            joinedAt += static_cast<Offset>(joined.size() - kept);
            joined.erase(joined.begin(), joined.end() - static_cast<std::ptrdiff_t>(kept));
            return true;
        },
        progress);
    sightings.finish();
    return scanEnd;
}

} // namespace

std::optional<WindowSightings> findWindows(const ByteSource& source,
                                           std::span<const WindowLookout> lookouts,
                                           const ProgressFn& progress) {
    const WindowTable table(lookouts);
    const Offset size = source.size();
    PartSightings low(table, lookouts), high(table, lookouts);
    bool complete = false;
    if (!worthScanningInTwo(size)) {
        complete = scanPart(source, table, 0, size, low, progress) == ScanEnd::Complete;
    } else {
        // The second part starts a window's width early, so that the windows across the
        // middle are seen, by it alone.
        const Offset middle = size / 2;
        const TwoPartEnds ends = scanInTwo(
            [&](const ProgressFn& p) { return scanPart(source, table, 0, middle, low, p); },
            [&](const ProgressFn& p) {
                return scanPart(source, table, middle - kWindowWidth + 1, size, high, p);
            },
            size, progress);
        complete =
            !ends.stopped && ends.own == ScanEnd::Complete && ends.helper == ScanEnd::Complete;
    }
    if (!complete)
        return std::nullopt;
    WindowSightings result;
    result.nearest.resize(lookouts.size());
    result.count.resize(lookouts.size());
    for (std::size_t i = 0; i < lookouts.size(); ++i) {
        auto& nearest = result.nearest[i];
        nearest = low.nearest(i);
        nearest.insert(nearest.end(), high.nearest(i).begin(), high.nearest(i).end());
        const std::size_t window = table.windowOf.at(lookouts[i].hash);
        result.count[i] = low.count(window) + high.count(window);
    }
    return result;
}

} // namespace byzel
