#pragma once

#include <cstdint>

namespace byzel {

// Byte offset into the dump file, and the number of a 16-byte row of it. Both are 64-bit signed,
// so a dump file may be as long as 2^63 - 1 bytes.
using Offset = std::int64_t;
using Row = std::int64_t;

// Windows-style colour reference 0x00BBGGRR: red in the low byte. Marker files store colours
// this way, so the whole program keeps them so and converts only when drawing.
using ColorRef = std::uint32_t;

[[nodiscard]] constexpr int redOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
[[nodiscard]] constexpr int greenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
[[nodiscard]] constexpr int blueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
[[nodiscard]] constexpr ColorRef rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

} // namespace byzel
