#include "core/refind/fingerprint.h"

namespace byzel {

std::optional<DumpFingerprint> takeFingerprint(const ByteSource&, std::span<const MarkerRecord>,
                                               const ProgressFn&) {
    return std::nullopt;
}

std::optional<bool> stillMatches(const ByteSource&, const DumpFingerprint&, const ProgressFn&) {
    return std::nullopt;
}

} // namespace byzel
