#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace byzel {

// The first width bytes (1 to 8) as an unsigned number, the first byte the least significant
// (littleEndian) or the most significant.
[[nodiscard]] std::uint64_t readUnsigned(std::span<const std::uint8_t> bytes, int width,
                                         bool littleEndian);
// value's width * 8 low bits as a two's complement number.
[[nodiscard]] std::int64_t signExtended(std::uint64_t value, int width);
// value's width low bytes in the byte order asked for.
void writeUnsigned(std::uint64_t value, int width, bool littleEndian, std::uint8_t* out);

// IEEE 754 half precision (binary16) and back. Every half is exactly a float. Converting to a
// half rounds to the nearest, ties to even; nothing when a finite value is too large for a half
// or a value other than zero would become zero.
[[nodiscard]] float halfToFloat(std::uint16_t bits);
[[nodiscard]] std::optional<std::uint16_t> halfFromDouble(double value);

// The shortest text that reads back as the same value: "1.5", "-0", "1e-45", "inf", "nan".
[[nodiscard]] std::string floatText(float value);
[[nodiscard]] std::string floatText(double value);

// Digits grouped by thousands, with a sign when negative: "-1,234".
[[nodiscard]] std::string groupedNumber(std::uint64_t magnitude, bool negative = false);
[[nodiscard]] std::string groupedSigned(std::int64_t value);

} // namespace byzel
