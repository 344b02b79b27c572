#pragma once

#include "core/base/types.h"
#include "core/markers/markerrecord.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;

// How many bytes of a marker's start and of its surroundings on either side a fingerprint
// keeps the hash of.
inline constexpr int kNeighbourhoodBytes = 16;

// What a saved work keeps of one marker's bytes so that it can be found again in a changed
// file: its range when the fingerprint was taken, and hashes of its bytes and of the bytes
// around it. The hashes are polynomial hashes (see polyhash.h) of exactly the lengths given,
// which are shorter at the file's edges.
struct MarkerFingerprint {
    Offset start = 0;
    Offset end = 0;
    // All the marker's bytes that lay in the file.
    std::uint64_t bytesHash = 0;
    // How many bytes bytesHash covers; 0 for a marker that lay wholly past the file's end or
    // had a range no file holds (negative, or its end before its start): such a marker is
    // never found.
    std::int64_t bytesLength = 0;
    // Its first bytes, and the bytes just before and just after it.
    std::uint64_t headHash = 0;
    std::uint64_t beforeHash = 0;
    std::uint64_t afterHash = 0;
    std::uint8_t headLength = 0;
    std::uint8_t beforeLength = 0;
    std::uint8_t afterLength = 0;

    [[nodiscard]] bool usable() const { return bytesLength > 0; }

    friend bool operator==(const MarkerFingerprint&, const MarkerFingerprint&) = default;
};

// What a saved work keeps of its dump file: enough to tell whether the file is still the one
// the markers were laid over, and to find each marker again when it is not.
struct DumpFingerprint {
    std::int64_t size = 0;
    // The CRC-32 of the whole file, when the file was read whole when the fingerprint was taken.
    std::optional<std::uint32_t> crc;
    // One per marker, in table order.
    std::vector<MarkerFingerprint> markers;

    friend bool operator==(const DumpFingerprint&, const DumpFingerprint&) = default;
};

// Files larger than this get no CRC-32 in their fingerprint, so that saving the work of a huge
// file does not read it whole; size and marker hashes must then tell alone.
inline constexpr std::int64_t kLargestFileWithCrc = std::int64_t{4} << 30;

// The fingerprint of one marker over source; an unusable one when its range lies outside.
[[nodiscard]] std::optional<MarkerFingerprint> fingerprintOfMarker(const ByteSource& source,
                                                                   Offset start, Offset end);

// Takes the fingerprint of the markers over source: its size, its CRC-32 up to
// kLargestFileWithCrc, and the hashes of every marker. Nothing when progress asked to stop or
// the source could not be read.
[[nodiscard]] std::optional<DumpFingerprint> takeFingerprint(const ByteSource& source,
                                                             std::span<const MarkerRecord> markers,
                                                             const ProgressFn& progress);

// Whether source still holds what the fingerprint was taken of: its size, and its CRC-32 when
// the fingerprint holds one, else the bytes of its markers. Nothing when progress asked to stop or
// the source could not be read.
[[nodiscard]] std::optional<bool> stillMatches(const ByteSource& source,
                                               const DumpFingerprint& fingerprint,
                                               const ProgressFn& progress);

} // namespace byzel
