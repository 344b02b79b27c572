#pragma once

#include "core/markerfile/extensionblock.h"
#include "core/markers/markerrecord.h"

#include <optional>
#include <span>
#include <vector>

namespace byzel {

// The extension section of the markers whose start or end does not fit the 32-bit fields of a
// record: u32 entry count, then per marker its u32 index in the whole table, i64 start, i64 end,
// u16 colour number, the 254 remark bytes and the u32 colour, all little-endian.
inline constexpr SectionTag kWideMarkersTag = {'M', 'K', '6', '4'};
inline constexpr std::size_t kWideMarkerEntrySize = 4 + 8 + 8 + 2 + kRemarkFieldSize + 4;

[[nodiscard]] bool fitsInRecord(const MarkerRecord& marker);

// The markers that do not fit a record, as a section; nothing when every marker fits.
[[nodiscard]] std::optional<ExtensionSection>
wideMarkerSection(std::span<const MarkerRecord> markers);

// The whole table from the records (those that fit, in table order) and the section's
// entries, which name their places. Nothing when the section is malformed: entries not
// ascending, places that do not make up the table together with the records, more markers
// than a table holds, a remark without its terminator.
[[nodiscard]] std::optional<std::vector<MarkerRecord>>
joinWideMarkers(std::vector<MarkerRecord> records, std::span<const std::uint8_t> section);

} // namespace byzel
