#pragma once

#include "core/markers/markerrecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace byzel {

// The bytes first .. end - 1.
struct ByteRun {
    std::int64_t first = 0;
    std::int64_t end = 0;
    [[nodiscard]] std::int64_t length() const { return end - first; }
    friend bool operator==(const ByteRun&, const ByteRun&) = default;
};

// Which bytes of a file of size bytes the markers explain. Markers may overlap, run backwards
// (while a gesture lays them) or reach past the file's end: only the bytes of the file count,
// and each once.
class MarkerCoverage {
public:
    MarkerCoverage(std::span<const MarkerRecord> markers, std::int64_t size);

    [[nodiscard]] std::int64_t size() const { return m_size; }
    // The covered runs, ascending, none touching another.
    [[nodiscard]] const std::vector<ByteRun>& covered() const { return m_covered; }
    [[nodiscard]] std::int64_t coveredBytes() const { return m_coveredBytes; }
    // The runs no marker covers, ascending; the file's start and end included.
    [[nodiscard]] std::vector<ByteRun> gaps() const;

    // Start of the first gap that starts after offset.
    [[nodiscard]] std::optional<std::int64_t> nextGap(std::int64_t offset) const;
    // Start of the last gap that starts before offset: from inside a gap, its own start.
    [[nodiscard]] std::optional<std::int64_t> previousGap(std::int64_t offset) const;

private:
    std::int64_t m_size;
    std::vector<ByteRun> m_covered;
    std::int64_t m_coveredBytes = 0;
};

// The covered share in percent with one decimal, cut rather than rounded, so that 100.0% means
// every byte and 0.0% no byte: "73.4%"; a share too small for one decimal is "<0.1%". An empty
// file is "0.0%".
[[nodiscard]] std::string coveragePercentText(std::int64_t covered, std::int64_t size);

// One pixel row of the markers' band beside the overview: the colour of the marker that covers
// most of the row's bytes, and whether any of them lies in a gap.
struct BandRow {
    ColorRef color = 0;
    bool hasMarker = false;
    bool hasGap = false;
};
// rows rows over the whole file, row y holding the bytes size * y / rows up to
// size * (y + 1) / rows (at least one byte, so that a small file still fills the band).
[[nodiscard]] std::vector<BandRow> markerBand(std::span<const MarkerRecord> markers,
                                              const MarkerCoverage& coverage, int rows);

} // namespace byzel
