#pragma once

#include "core/markers/markerrecord.h"
#include "core/types.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

class ByteSource;

// What a saved work keeps of one marker's bytes so that it can be found again in a changed
// file: its range when the fingerprint was taken, and hashes of its bytes and of the bytes
// around it.
struct MarkerFingerprint {
    Offset start = 0;
    Offset end = 0;
    std::uint64_t bytesHash = 0;
};

// What a saved work keeps of its dump file: enough to tell whether the file is still the one
// the markers were laid over, and to find each marker again when it is not.
struct DumpFingerprint {
    std::int64_t size = 0;
    // The CRC-32 of the whole file, when the file was read whole when the fingerprint was taken.
    std::optional<std::uint32_t> crc;
    // One per marker, in table order.
    std::vector<MarkerFingerprint> markers;
};

// Takes the fingerprint of the markers over source; nothing when progress asked to stop or the
// source could not be read.
[[nodiscard]] std::optional<DumpFingerprint>
takeFingerprint(const ByteSource& source, std::span<const MarkerRecord> markers,
                const ProgressFn& progress);

// Whether source still holds what the fingerprint was taken of: its size, and its CRC-32 when
// the fingerprint holds one. Nothing when progress asked to stop or the source could not be read.
[[nodiscard]] std::optional<bool> stillMatches(const ByteSource& source,
                                               const DumpFingerprint& fingerprint,
                                               const ProgressFn& progress);

} // namespace byzel
