#include "core/refind/windowscan.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"
#include "core/refind/polyhash.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace byzel {
namespace {

// Most places hash to a bit that no lookout set, and the exact lookup is never made.
constexpr int kFilterBits = 22;

std::size_t filterBit(std::uint64_t hash) {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - kFilterBits));
}

// The lookouts grouped by the window they look for, each group ordered by reference.
struct WindowTable {
    std::vector<std::uint64_t> filter = std::vector<std::uint64_t>(std::size_t{1}
                                                                   << (kFilterBits - 6));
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

// Scans the bytes first .. end - 1 for windows lying wholly within them.
ScanEnd scanPart(const ByteSource& source, const WindowTable& table, Offset first, Offset end,
                 PartSightings& sightings, const ProgressFn& progress) {
    static_assert((kWindowWidth & (kWindowWidth - 1)) == 0, "the window indexes by masking");
    static const polyhash::RollingWindow<kWindowWidth> rolling;
    std::array<std::uint8_t, kWindowWidth> window{};
    std::uint64_t hash = 0;
    Offset next = first; // the place of the next byte to come in
    const ScanEnd scanEnd = scanBlocks(
        source, first, end,
        [&](std::span<const std::uint8_t> bytes) {
            for (const std::uint8_t byte : bytes) {
                // The byte leaving the window lay where the entering one now goes.
                auto& slot = window[static_cast<std::size_t>(next - first) & (kWindowWidth - 1)];
                hash = next - first < kWindowWidth ? polyhash::append(hash, byte)
                                                   : rolling.roll(hash, byte, slot);
                slot = byte;
                ++next;
                if (next - first < kWindowWidth)
                    continue;
                const std::size_t bit = filterBit(hash);
                if (!(table.filter[bit >> 6] >> (bit & 63) & 1))
                    continue;
                if (const auto found = table.windowOf.find(hash); found != table.windowOf.end())
                    sightings.seen(found->second, next - kWindowWidth);
            }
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
        complete = !ends.stopped && ends.own == ScanEnd::Complete &&
                   ends.helper == ScanEnd::Complete;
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
