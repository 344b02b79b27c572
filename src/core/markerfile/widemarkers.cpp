/*
 * Splits off the markers whose start or end does not fit a 32-bit record field into an extension
 * section, and merges them back into the table on reading. wideMarkerSection writes one
 * little-endian entry per such marker, and each entry names the marker's index in the whole table.
 * joinWideMarkers takes the plain records, which are the markers that fit in table order, and
 * interleaves them with the entries at those indices. Both functions depend on the entry layout
 * given by the byte offsets below.
 */
#include "core/markerfile/widemarkers.h"

#include "core/base/byteorder.h"
#include "core/markers/markertable.h"

#include <cstring>
#include <limits>

namespace byzel {
namespace {
// Byte offsets within an entry: the index, start, end, colour number, remark field and colour. The
// colour ends at 26 + kRemarkFieldSize, which is exactly kWideMarkerEntrySize.
constexpr std::size_t kIndexAt = 0, kStartAt = 4, kEndAt = 12, kColorIndexAt = 20, kRemarkAt = 22,
                      kColorAt = kRemarkAt + kRemarkFieldSize;

// The range is signed, so an offset of -1 fits and 2^31 does not.
bool fitsIn32(Offset offset) {
    return offset >= std::numeric_limits<std::int32_t>::min() &&
           offset <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

bool fitsInRecord(const MarkerRecord& marker) {
    return fitsIn32(marker.start) && fitsIn32(marker.end);
}

std::optional<ExtensionSection> wideMarkerSection(std::span<const MarkerRecord> markers) {
    // The first four bytes hold the count, which is stored only after the loop has counted the
    // entries.
    ExtensionSection section{kWideMarkersTag, std::vector<std::uint8_t>(4)};
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const MarkerRecord& m = markers[i];
        if (fitsInRecord(m))
            continue;
        std::uint8_t entry[kWideMarkerEntrySize];
        // The index is the marker's place in the whole table, not its place among the wide
        // entries, so a reader can put it back between the plain records.
        storeLe32(&entry[kIndexAt], static_cast<std::uint32_t>(i));
        // Negative offsets keep their two's-complement bits, and the reverse cast in
        // joinWideMarkers restores them.
        storeLe64(&entry[kStartAt], static_cast<std::uint64_t>(m.start));
        storeLe64(&entry[kEndAt], static_cast<std::uint64_t>(m.end));
        storeLe16(&entry[kColorIndexAt], m.colorIndex);
        std::memcpy(&entry[kRemarkAt], m.remark.data(), m.remark.size());
        storeLe32(&entry[kColorAt], m.color);
        section.data.insert(section.data.end(), entry, entry + kWideMarkerEntrySize);
        ++count;
    }
    // A section is produced only when at least one marker needs it.
    if (count == 0)
        return std::nullopt;
    storeLe32(section.data.data(), count);
    return section;
}

std::optional<std::vector<MarkerRecord>> joinWideMarkers(std::vector<MarkerRecord> records,
                                                         std::span<const std::uint8_t> section) {
    if (section.size() < 4)
        return std::nullopt;
    const std::size_t count = loadLe32(section.data());
    const std::size_t total = records.size() + count;
    // The section must be exactly four bytes plus count entries, so a trailing byte or a short
    // entry refuses it. A total above capacity is refused before the size product is used.
    if (total > static_cast<std::size_t>(MarkerTable::kCapacity) ||
        section.size() - 4 != count * kWideMarkerEntrySize)
        return std::nullopt;

    std::vector<MarkerRecord> table;
    table.reserve(total);
    auto nextRecord = records.begin();
    for (std::size_t e = 0; e < count; ++e) {
        const std::uint8_t* entry = &section[4 + e * kWideMarkerEntrySize];
        const std::size_t index = loadLe32(&entry[kIndexAt]);
        // Ascending places that leave room for the entries still to come leave exactly the
        // records to fill the gaps.
        if (index < table.size() || index + (count - e) > total)
            return std::nullopt;
        // The check above keeps nextRecord inside records: before entry e, index - e records have
        // been taken, and index <= total - count + e means index - e <= records.size().
        while (table.size() < index)
            table.push_back(*nextRecord++);
        MarkerRecord m;
        m.start = static_cast<Offset>(loadLe64(&entry[kStartAt]));
        m.end = static_cast<Offset>(loadLe64(&entry[kEndAt]));
        m.colorIndex = loadLe16(&entry[kColorIndexAt]);
        std::memcpy(m.remark.data(), &entry[kRemarkAt], m.remark.size());
        m.color = loadLe32(&entry[kColorAt]);
        // Negative offsets are taken too: records of old files may hold those, and a reversed
        // one moved past 2 GiB is saved here. What we save reads back.
        if (!holdableRange(m.start, m.end) || !std::memchr(m.remark.data(), 0, kMaxRemarkBytes + 1))
            return std::nullopt;
        table.push_back(m);
    }
    // Records after the last entry's place fill the rest. Together they make exactly total
    // markers.
    table.insert(table.end(), nextRecord, records.end());
    return table;
}

} // namespace byzel
