#pragma once

#include "core/base/types.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <optional>

namespace byzel {

class ByteSource;

// The CRC-32 of the bytes first..last (both included), where they lie when the source holds
// them in memory, otherwise read in blocks. Nothing when fewer bytes arrive than the range holds
// or progress asks to stop.
[[nodiscard]] std::optional<std::uint32_t> crcOfRange(const ByteSource& source, Offset first,
                                                      Offset last, const ProgressFn& progress = {});

} // namespace byzel
