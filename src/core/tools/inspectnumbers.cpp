/*
 * Number helpers for the inspector: reading and writing integers of a given byte width in either
 * order, sign extension, IEEE half conversion in both directions, the shortest float text and
 * thousands-grouped integer text.
 */
#include "core/tools/inspectnumbers.h"

#include "core/text/thousands.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace byzel {

std::uint64_t readUnsigned(std::span<const std::uint8_t> bytes, int width, bool littleEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        // Bytes are taken most significant first; for little endian that is the last byte, so 34
        // 12 LE reads as 0x1234.
        const int at = littleEndian ? width - 1 - i : i;
        value = value << 8 | bytes[static_cast<std::size_t>(at)];
    }
    return value;
}

std::int64_t signExtended(std::uint64_t value, int width) {
    const int unused = 64 - width * 8;
    // Moving the field's top bit to bit 63 and shifting back copies the sign: width 3 turns
    // 0x800000 into -8388608.
    return static_cast<std::int64_t>(value << unused) >> unused;
}

void writeUnsigned(std::uint64_t value, int width, bool littleEndian, std::uint8_t* out) {
    for (int i = 0; i < width; ++i) {
        const int at = littleEndian ? i : width - 1 - i;
        out[at] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

float halfToFloat(std::uint16_t bits) {
    const bool negative = (bits & 0x8000) != 0;
    const int exponent = (bits >> 10) & 0x1F;
    const int fraction = bits & 0x3FF;
    float magnitude;
    // Exponent 31 means infinity or NaN, and exponent 0 means a subnormal, fraction × 2^-24.
    // Otherwise the implicit leading one is added: 0x3C00 is 1024 × 2^-10 = 1.
    if (exponent == 0x1F)
        magnitude = fraction == 0 ? INFINITY : NAN;
    else if (exponent == 0)
        magnitude = std::ldexp(static_cast<float>(fraction), -24);
    else
        magnitude = std::ldexp(static_cast<float>(fraction | 0x400), exponent - 25);
    return negative ? -magnitude : magnitude;
}

std::optional<std::uint16_t> halfFromDouble(double value) {
    const auto sign = static_cast<std::uint16_t>(std::signbit(value) ? 0x8000 : 0);
    const double magnitude = std::fabs(value);
    if (std::isnan(value))
        return static_cast<std::uint16_t>(sign | 0x7E00);
    if (std::isinf(value))
        return static_cast<std::uint16_t>(sign | 0x7C00);
    if (magnitude == 0)
        return sign;
    // In units of the smallest subnormal, 2^-24, while below the first normal exponent; then
    // with 10 fraction bits under the leading one. nearbyint rounds ties to even.
    if (magnitude < std::ldexp(1.0, -14)) {
        const auto units = static_cast<std::uint16_t>(std::nearbyint(std::ldexp(magnitude, 24)));
        // A nonzero value that rounds to zero units has no half form, and nothing is returned.
        if (units == 0)
            return std::nullopt;
        // 0x400 units are the smallest normal, which the same bits encode.
        return static_cast<std::uint16_t>(sign | units);
    }
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent); // [0.5, 1)
    // mantissa*2 - 1 is the part below the leading one, counted in 1024ths. For 1.5, frexp gives
    // 0.75 and exponent 1, so fraction is 512, biased is 15 and the bits are 0x3E00.
    auto fraction = static_cast<int>(std::nearbyint((mantissa * 2 - 1) * 1024));
    int biased = exponent - 1 + 15;
    if (fraction == 1024) {
        fraction = 0;
        ++biased;
    }
    // Biased 31 is the exponent of infinity, so values from 65520 upward, which round to 2^16, get
    // no half form.
    if (biased >= 0x1F)
        return std::nullopt;
    return static_cast<std::uint16_t>(sign | biased << 10 | fraction);
}

namespace {

template <typename T> std::string shortestText(T value) {
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string floatText(float value) {
    return shortestText(value);
}

std::string floatText(double value) {
    return shortestText(value);
}

std::string groupedNumber(std::uint64_t magnitude, bool negative) {
    // Appended rather than concatenated: GCC 12 warns of a false overlap in "-" + string.
    std::string text = negative ? "-" : "";
    text += groupThousands(std::to_string(magnitude));
    return text;
}

std::string groupedSigned(std::int64_t value) {
    // The magnitude of INT64_MIN does not fit an int64_t, but it does an uint64_t.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return groupedNumber(magnitude, value < 0);
}

} // namespace byzel
