#include "core/base/crc32.h"

#include <libdeflate.h>

#include <array>

namespace byzel {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;

// Product of two polynomials modulo the CRC's, both in the CRC's reflected bit order (the
// highest bit is x^0).
constexpr std::uint32_t timesModulo(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
        if ((a & bit) != 0)
            product ^= b;
        b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the CRC's polynomial, for k = 0 .. 63.
constexpr auto kPowersOfX = [] {
    std::array<std::uint32_t, 64> powers{};
    powers[0] = 1u << 30;
    for (std::size_t k = 1; k < powers.size(); ++k)
        powers[k] = timesModulo(powers[k - 1], powers[k - 1]);
    return powers;
}();

} // namespace

std::uint32_t crc32(std::uint32_t running, std::size_t length, const std::uint8_t* bytes) {
    // libdeflate picks the fastest routine the processor offers (carry-less multiply).
    return length == 0 ? running : libdeflate_crc32(running, bytes, length);
}

std::uint32_t crc32Joined(std::uint32_t first, std::uint32_t second, std::int64_t secondLength) {
    // Appending n bytes multiplies the first piece's remainder by x^(8n); the complements the
    // CRC adds at both ends cancel out in the exclusive or.
    std::uint32_t shift = 1u << 31;
    auto bits = static_cast<std::uint64_t>(secondLength) * 8;
    for (std::size_t k = 0; bits != 0; bits >>= 1, ++k)
        if ((bits & 1) != 0)
            shift = timesModulo(kPowersOfX[k], shift);
    return timesModulo(shift, first) ^ second;
}

} // namespace byzel
