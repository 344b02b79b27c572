#pragma once

#include "core/base/types.h"

#include <cstdint>
#include <span>

namespace byzel {

// Positioned reads of the dump data. Every reader positions before it reads and never assumes
// where a previous read left off.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Reads up to buffer.size() bytes from offset; returns how many arrived (fewer at the end
    // of the data, 0 past it or for a negative offset).
    virtual std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const = 0;
    [[nodiscard]] virtual std::int64_t size() const = 0;

    // The bytes offset .. offset + length - 1 where they already lie in memory and stay until
    // the source is closed (a mapped private copy), so that a scan looks at them where they are
    // instead of copying them; empty when they have to be read with readAt.
    [[nodiscard]] virtual std::span<const std::uint8_t>
    bytesInMemory([[maybe_unused]] std::int64_t offset,
                  [[maybe_unused]] std::int64_t length) const {
        return {};
    }
};

} // namespace byzel
