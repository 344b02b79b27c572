#include "core/refind/refind.h"

namespace byzel {

std::optional<std::vector<RefoundMarker>> refindMarkers(const ByteSource&,
                                                        std::span<const MarkerRecord>,
                                                        const DumpFingerprint&, const ProgressFn&) {
    return std::nullopt;
}

std::size_t applyRefound(MarkerTable&, std::span<const RefoundMarker>, std::span<const bool>) {
    return 0;
}

} // namespace byzel
