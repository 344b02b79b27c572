/*
 * Converts a dump fingerprint to and from its extension section: a 20-byte head with file size,
 * flags, CRC and entry count, then one 60-byte entry per marker. readFingerprintSection rejects
 * the whole section at the first inconsistency, so a caller gets either every marker's fingerprint
 * or none.
 */
#include "core/markerfile/fingerprintsection.h"

#include "core/base/byteorder.h"
#include "core/refind/polyhash.h"

namespace byzel {
namespace {
constexpr std::size_t kSizeAt = 0, kFlagsAt = 8, kCrcAt = 12, kCountAt = 16;
// Entry offsets: three i64 values, then four u64 hashes, three u8 lengths at 56 to 58, and byte
// 59, which must be 0.
constexpr std::size_t kStartAt = 0, kEndAt = 8, kLengthAt = 16, kBytesHashAt = 24, kHeadHashAt = 32,
                      kBeforeHashAt = 40, kAfterHashAt = 48, kHeadLengthAt = 56,
                      kBeforeLengthAt = 57, kAfterLengthAt = 58;
constexpr std::uint32_t kCrcHeld = 1;

// Hash fields must lie below polyhash::kModulus; any larger value rejects the section.
bool isHash(std::uint64_t value) {
    return value < polyhash::kModulus;
}

} // namespace

ExtensionSection fingerprintSection(const DumpFingerprint& fingerprint) {
    // The vector starts zeroed, which leaves byte 59 of each entry at 0, as the reader demands.
    // Two markers give 20 + 2 * 60 = 140 bytes.
    ExtensionSection section{kFingerprintTag, std::vector<std::uint8_t>(kFingerprintHeadSize +
                                                                        fingerprint.markers.size() *
                                                                            kFingerprintEntrySize)};
    std::uint8_t* head = section.data.data();
    storeLe64(&head[kSizeAt], static_cast<std::uint64_t>(fingerprint.size));
    // Without a CRC, both the flags and the CRC field are 0, so a reader never takes a stored 0
    // for a real CRC.
    storeLe32(&head[kFlagsAt], fingerprint.crc ? kCrcHeld : 0);
    storeLe32(&head[kCrcAt], fingerprint.crc.value_or(0));
    storeLe32(&head[kCountAt], static_cast<std::uint32_t>(fingerprint.markers.size()));
    std::uint8_t* entry = head + kFingerprintHeadSize;
    for (const auto& m : fingerprint.markers) {
        storeLe64(&entry[kStartAt], static_cast<std::uint64_t>(m.start));
        storeLe64(&entry[kEndAt], static_cast<std::uint64_t>(m.end));
        storeLe64(&entry[kLengthAt], static_cast<std::uint64_t>(m.bytesLength));
        storeLe64(&entry[kBytesHashAt], m.bytesHash);
        storeLe64(&entry[kHeadHashAt], m.headHash);
        storeLe64(&entry[kBeforeHashAt], m.beforeHash);
        storeLe64(&entry[kAfterHashAt], m.afterHash);
        entry[kHeadLengthAt] = m.headLength;
        entry[kBeforeLengthAt] = m.beforeLength;
        entry[kAfterLengthAt] = m.afterLength;
        entry += kFingerprintEntrySize;
    }
    return section;
}

std::optional<DumpFingerprint> readFingerprintSection(std::span<const std::uint8_t> section,
                                                      std::size_t markerCount) {
    if (section.size() < kFingerprintHeadSize)
        return std::nullopt;
    const std::size_t count = loadLe32(&section[kCountAt]);
    const std::uint32_t flags = loadLe32(&section[kFlagsAt]);
    DumpFingerprint print;
    print.size = static_cast<std::int64_t>(loadLe64(&section[kSizeAt]));
    // The exact size check also keeps every entry read in the loop inside the section, and any
    // flag bit beyond bit 0 is refused.
    if (count != markerCount ||
        section.size() - kFingerprintHeadSize != count * kFingerprintEntrySize ||
        (flags & ~kCrcHeld) != 0 || print.size < 0)
        return std::nullopt;
    if (flags & kCrcHeld)
        print.crc = loadLe32(&section[kCrcAt]);
    print.markers.reserve(count);
    // Since count equals markerCount, the entries map one to one onto the table in its order.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &section[kFingerprintHeadSize + i * kFingerprintEntrySize];
        MarkerFingerprint m;
        m.start = static_cast<Offset>(loadLe64(&entry[kStartAt]));
        m.end = static_cast<Offset>(loadLe64(&entry[kEndAt]));
        m.bytesLength = static_cast<std::int64_t>(loadLe64(&entry[kLengthAt]));
        m.bytesHash = loadLe64(&entry[kBytesHashAt]);
        m.headHash = loadLe64(&entry[kHeadHashAt]);
        m.beforeHash = loadLe64(&entry[kBeforeHashAt]);
        m.afterHash = loadLe64(&entry[kAfterHashAt]);
        m.headLength = entry[kHeadLengthAt];
        m.beforeLength = entry[kBeforeLengthAt];
        m.afterLength = entry[kAfterLengthAt];
        // The re-find trusts these: the bytes hashed lie within the file at the marker's start,
        // and no length runs past what a neighbourhood holds.
        const bool lengthsSound =
            m.bytesLength >= 0 && m.bytesLength <= print.size &&
            (m.bytesLength == 0 || (m.start >= 0 && m.start <= print.size - m.bytesLength &&
                                    m.end >= m.start + m.bytesLength - 1)) &&
            m.headLength <= kNeighbourhoodBytes && m.headLength <= m.bytesLength &&
            m.beforeLength <= kNeighbourhoodBytes && m.afterLength <= kNeighbourhoodBytes &&
            entry[kAfterLengthAt + 1] == 0;
        // For a file of 100 bytes with 10 bytes hashed, start must lie in 0 to 90 and end must be
        // at least start + 9; with nothing hashed, start and end go unchecked.
        if (!lengthsSound || !isHash(m.bytesHash) || !isHash(m.headHash) || !isHash(m.beforeHash) ||
            !isHash(m.afterHash))
            return std::nullopt;
        print.markers.push_back(m);
    }
    return print;
}

} // namespace byzel
