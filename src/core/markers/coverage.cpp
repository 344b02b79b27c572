/*
 * Reduces the markers to the merged set of file bytes they cover, and from that set answers gap
 * navigation, a percentage and a per-row band. The constructor clips each marker to the file,
 * sorts the runs by start and merges runs that overlap or touch. As a result the covered runs are
 * ascending and separated by at least one uncovered byte, which lets nextGap and previousGap
 * binary-search them. markerBand maps bytes to pixel rows through BandRows, colours each row by
 * the marker sharing the most bytes with it, and flags rows that touch a gap.
 */
#include "core/markers/coverage.h"

#include "core/base/scaled.h"
#include "core/text/thousands.h"

#include <algorithm>

namespace byzel {
namespace {

// The bytes of the file a marker lies on; empty when none.
ByteRun clippedRun(const MarkerRecord& marker, std::int64_t size) {
    // A marker's end is inclusive and a run's end is exclusive. Example: start 10, end 5 in a file
    // of size 8 gives the run 5..8.
    const std::int64_t low = std::min(marker.start, marker.end);
    const std::int64_t high = std::max(marker.start, marker.end);
    const std::int64_t first = std::max<std::int64_t>(low, 0);
    const std::int64_t end = high >= size ? size : high + 1;
    return first < end ? ByteRun{first, end} : ByteRun{};
}

// Bytes of the band's rows: row y starts at rowStart(y).
struct BandRows {
    std::int64_t size;
    int rows;
    [[nodiscard]] std::int64_t rowStart(int y) const { return scaledBy(size, y, rows); }
    [[nodiscard]] std::int64_t rowEnd(int y) const {
        // A row covers at least one byte, capped at size, so rows outnumbering bytes share them.
        // With size 2 and 4 rows, the rows start at 0, 0, 1, 1 and each covers one byte.
        return std::max(rowStart(y + 1), std::min(size, rowStart(y) + 1));
    }
    // The first row whose bytes include offset.
    [[nodiscard]] int rowOf(std::int64_t offset) const {
        // The scaled estimate may be off by rounding. The two walks correct it down while the row
        // starts past offset, then up while the row ends at or before offset.
        int y = static_cast<int>(std::min<std::int64_t>(scaledBy(offset, rows, size), rows - 1));
        while (y > 0 && rowStart(y) > offset)
            --y;
        while (y + 1 < rows && rowEnd(y) <= offset)
            ++y;
        return y;
    }
    [[nodiscard]] int lastRowOf(std::int64_t offset) const {
        int y = rowOf(offset);
        // Because rows may share a byte, this extends to the last row holding offset. With size 2
        // and 4 rows, byte 0 gives row 1.
        while (y + 1 < rows && rowStart(y + 1) <= offset)
            ++y;
        return y;
    }
};

} // namespace

MarkerCoverage::MarkerCoverage(std::span<const MarkerRecord> markers, std::int64_t size)
    : m_size(std::max<std::int64_t>(size, 0)) {
    std::vector<ByteRun> runs;
    runs.reserve(markers.size());
    for (const MarkerRecord& marker : markers)
        if (const ByteRun run = clippedRun(marker, m_size); run.length() > 0)
            runs.push_back(run);
    std::sort(runs.begin(), runs.end(),
              [](const ByteRun& a, const ByteRun& b) { return a.first < b.first; });
    for (const ByteRun& run : runs) {
        // Runs that only touch merge too: 0..5 and 5..9 become 0..9.
        if (!m_covered.empty() && run.first <= m_covered.back().end)
            m_covered.back().end = std::max(m_covered.back().end, run.end);
        else
            m_covered.push_back(run);
    }
    // Merged runs never overlap, so each byte is counted once.
    for (const ByteRun& run : m_covered)
        m_coveredBytes += run.length();
}

std::vector<ByteRun> MarkerCoverage::gaps() const {
    std::vector<ByteRun> gaps;
    std::int64_t at = 0;
    for (const ByteRun& run : m_covered) {
        if (run.first > at)
            gaps.push_back({at, run.first});
        at = run.end;
    }
    if (at < m_size)
        gaps.push_back({at, m_size});
    return gaps;
}

std::optional<std::int64_t> MarkerCoverage::nextGap(std::int64_t offset) const {
    // Gaps start at the file's start and wherever a covered run ends short of the file's end.
    if (offset < 0 && (m_covered.empty() || m_covered.front().first > 0) && m_size > 0)
        return 0;
    // This is the first run ending after offset, and its end starts the next gap unless it reaches
    // the file's end. With runs 0..5 and 9..12 in 20 bytes, nextGap(3) is 5 and nextGap(5) is 12.
    const auto after =
        std::upper_bound(m_covered.begin(), m_covered.end(), offset,
                         [](std::int64_t value, const ByteRun& run) { return value < run.end; });
    if (after == m_covered.end() || after->end >= m_size)
        return std::nullopt;
    return after->end;
}

std::optional<std::int64_t> MarkerCoverage::previousGap(std::int64_t offset) const {
    // The covered runs that end before offset, each followed by a gap; the last of them ends
    // where the wanted gap starts.
    const auto before =
        std::lower_bound(m_covered.begin(), m_covered.end(), offset,
                         [](const ByteRun& run, std::int64_t value) { return run.end < value; });
    // The runs before `before` end strictly before offset. In the example above, previousGap(7) is
    // 5 and previousGap(5) finds nothing.
    for (auto it = before; it != m_covered.begin();) {
        --it;
        if (it->end < m_size)
            return it->end;
    }
    // This is the gap at the file's start, taken only when no run covers byte 0.
    if (offset > 0 && m_size > 0 && (m_covered.empty() || m_covered.front().first > 0))
        return 0;
    return std::nullopt;
}

std::string coveragePercentText(std::int64_t covered, std::int64_t size) {
    // The value is in tenths of a percent: 734 covered of 1000 bytes gives 734, shown as "73.4%".
    const std::int64_t tenths = size > 0 ? scaledBy(covered, 1000, size) : 0;
    // A few marked bytes in a large file are still not nothing.
    if (tenths == 0 && covered > 0 && size > 0)
        return "<0.1%";
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::vector<BandRow> markerBand(std::span<const MarkerRecord> markers,
                                const MarkerCoverage& coverage, int rows) {
    const std::int64_t size = coverage.size();
    if (rows <= 0 || size <= 0)
        return {};
    std::vector<BandRow> band(static_cast<std::size_t>(rows));
    const BandRows grid{size, rows};
    // best holds, per row, the most bytes any marker so far shares with it. A later marker wins
    // only with strictly more, so on a tie the earlier marker keeps the row.
    std::vector<std::int64_t> best(band.size(), 0);
    for (const MarkerRecord& marker : markers) {
        const ByteRun run = clippedRun(marker, size);
        if (run.length() == 0)
            continue;
        for (int y = grid.rowOf(run.first), last = grid.lastRowOf(run.end - 1); y <= last; ++y) {
            const std::int64_t shared =
                std::min(run.end, grid.rowEnd(y)) - std::max(run.first, grid.rowStart(y));
            auto& row = band[static_cast<std::size_t>(y)];
            if (shared > best[static_cast<std::size_t>(y)]) {
                best[static_cast<std::size_t>(y)] = shared;
                row.color = marker.color;
                row.hasMarker = true;
            }
        }
    }
    // Gaps are marked in a separate pass, so a row can show both a marker and a gap.
    for (const ByteRun& gap : coverage.gaps())
        for (int y = grid.rowOf(gap.first), last = grid.lastRowOf(gap.end - 1); y <= last; ++y)
            band[static_cast<std::size_t>(y)].hasGap = true;
    return band;
}

} // namespace byzel
