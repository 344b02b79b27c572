/*
 * Builds the fingerprint a saved work keeps of its dump file, and checks a file against it.
 * takeFingerprint takes the CRC-32 of the whole file when its size allows, then fingerprints each
 * marker in table order. Each entry hashes the marker's bytes that lie in the file, its first
 * bytes and the bytes on either side, all clipped at the file's edges. stillMatches compares the
 * size first, then the CRC, or without a CRC the byte hash of each usable marker.
 */
#include "core/refind/fingerprint.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/rangecrc.h"
#include "core/refind/rangehash.h"

#include <algorithm>

namespace byzel {
namespace {

// Hashes length bytes from first into hash and length; false when they cannot be read.
bool hashInto(const ByteSource& source, Offset first, std::int64_t length, std::uint64_t& hash,
              std::uint8_t& hashedLength) {
    const auto h = hashOfRange(source, first, length);
    hash = h.value_or(0);
    // Lengths passed here are at most kNeighbourhoodBytes, so the narrowing cast keeps them. A
    // failed read leaves the hash at 0 and returns false.
    hashedLength = static_cast<std::uint8_t>(length);
    return h.has_value();
}

// The bytes of the file a marker covers, 0 when it covers none or its range is damaged.
std::int64_t bytesInFile(Offset start, Offset end, std::int64_t size) {
    if (start < 0 || end < start || start >= size)
        return 0;
    // Clips the end at the file's last byte: start 100 and end 199 in a 150-byte file give 50
    // bytes. A start at or past the end gives 0.
    return std::min<Offset>(end, size - 1) - start + 1;
}

} // namespace

std::optional<MarkerFingerprint> fingerprintOfMarker(const ByteSource& source, Offset start,
                                                     Offset end) {
    MarkerFingerprint print;
    print.start = start;
    print.end = end;
    const std::int64_t size = source.size();
    const std::int64_t length = bytesInFile(start, end, size);
    // Returns an unusable entry holding only its range, which is not an error; no bytes are read.
    if (length == 0)
        return print;
    const Offset lastInFile = start + length - 1;
    const auto bytesHash = hashOfRange(source, start, length);
    if (!bytesHash)
        return std::nullopt;
    print.bytesHash = *bytesHash;
    print.bytesLength = length;
    const auto around = [](std::int64_t available) {
        return std::min<std::int64_t>(available, kNeighbourhoodBytes);
    };
    const std::int64_t before = around(start);
    // Each side holds up to kNeighbourhoodBytes, fewer at an edge. A marker starting at offset 5
    // gets 5 bytes before it, and one ending on the file's last byte gets none after it.
    const std::int64_t after = around(size - 1 - lastInFile);
    if (!hashInto(source, start, around(length), print.headHash, print.headLength) ||
        !hashInto(source, start - before, before, print.beforeHash, print.beforeLength) ||
        !hashInto(source, lastInFile + 1, after, print.afterHash, print.afterLength))
        return std::nullopt;
    return print;
}

std::optional<DumpFingerprint> takeFingerprint(const ByteSource& source,
                                               std::span<const MarkerRecord> markers,
                                               const ProgressFn& progress) {
    DumpFingerprint print;
    print.size = source.size();
    // The CRC is most of the work; the markers' bytes, which lie apart and rarely add up to the
    // file, count as one more pass over their own length.
    std::int64_t markerBytes = 0;
    for (const auto& m : markers)
        markerBytes += bytesInFile(m.start, m.end, print.size);
    const bool withCrc = print.size <= kLargestFileWithCrc;
    // All progress uses one scale. A 1000-byte file with markers covering 10 and 20 bytes counts
    // 1030, and crcProgress reports the CRC's bytes done against that total.
    const std::int64_t total = (withCrc ? print.size : 0) + markerBytes;
    if (withCrc && print.size > 0) {
        const ProgressFn crcProgress = [&](std::int64_t done, std::int64_t) {
            return !progress || progress(done, total);
        };
        print.crc = crcOfRange(source, 0, print.size - 1, crcProgress);
        if (!print.crc)
            return std::nullopt;
    } else if (withCrc) {
        print.crc = 0;
    }
    std::int64_t done = withCrc ? print.size : 0;
    print.markers.reserve(markers.size());
    for (const auto& m : markers) {
        auto marker = fingerprintOfMarker(source, m.start, m.end);
        if (!marker)
            return std::nullopt;
        // Adds the same count bytesInFile put into the total, so done equals total after the last
        // marker.
        done += marker->bytesLength;
        if (progress && !progress(done, total))
            return std::nullopt;
        print.markers.push_back(*marker);
    }
    return print;
}

std::optional<bool> stillMatches(const ByteSource& source, const DumpFingerprint& fingerprint,
                                 const ProgressFn& progress) {
    // A size change alone decides a mismatch, with no read of the file.
    if (source.size() != fingerprint.size)
        return false;
    if (fingerprint.size == 0)
        return true;
    if (!fingerprint.crc) {
        // A file too large for a CRC at saving still tells by the bytes under its markers.
        const auto count = static_cast<std::int64_t>(fingerprint.markers.size());
        for (std::int64_t i = 0; i < count; ++i) {
            const auto& m = fingerprint.markers[static_cast<std::size_t>(i)];
            if (!m.usable())
                continue;
            const auto now = fingerprintOfMarker(source, m.start, m.end);
            if (!now)
                return std::nullopt;
            if (now->bytesHash != m.bytesHash || now->bytesLength != m.bytesLength)
                return false;
            // Progress here counts markers checked, not bytes.
            if (progress && !progress(i + 1, count))
                return std::nullopt;
        }
        return true;
    }
    const auto crc = crcOfRange(source, 0, fingerprint.size - 1, progress);
    if (!crc)
        return std::nullopt;
    return *crc == *fingerprint.crc;
}

} // namespace byzel
