#pragma once

#include "core/base/types.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <optional>

namespace byzel {

class ByteSource;

// The polynomial hash of the length bytes from first on; nothing when they cannot all be read
// or progress asks to stop. progress hears of the bytes hashed, of length.
[[nodiscard]] std::optional<std::uint64_t> hashOfRange(const ByteSource& source, Offset first,
                                                       std::int64_t length,
                                                       const ProgressFn& progress = {});

} // namespace byzel
