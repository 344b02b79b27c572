#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace byzel {

// A polynomial hash of a run of bytes modulo the prime 2^61 - 1: sum of (byte + 1) * B^(n-1-i).
// A prime modulus keeps repetitive data (zeros, repeated records) from colliding the way a hash
// modulo 2^64 does, and the hash rolls: a window of fixed width moves on by one byte at the cost
// of one multiplication.
namespace polyhash {

inline constexpr std::uint64_t kModulus = (std::uint64_t{1} << 61) - 1;
inline constexpr std::uint64_t kBase = 0x1F3A5C7E9B2D4F61 % kModulus;

// The product of two hashes needs 122 bits.
__extension__ typedef unsigned __int128 Product;

[[nodiscard]] inline std::uint64_t reduce(Product value) {
    const std::uint64_t folded =
        static_cast<std::uint64_t>(value & kModulus) + static_cast<std::uint64_t>(value >> 61);
    return folded >= kModulus ? folded - kModulus : folded;
}

[[nodiscard]] inline std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
    return reduce(static_cast<Product>(a) * b);
}

// The hash of the bytes so far followed by one more.
[[nodiscard]] inline std::uint64_t append(std::uint64_t hash, std::uint8_t byte) {
    const std::uint64_t next = multiply(hash, kBase) + byte + 1;
    return next >= kModulus ? next - kModulus : next;
}

[[nodiscard]] inline std::uint64_t append(std::uint64_t hash, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes)
        hash = append(hash, b);
    return hash;
}

[[nodiscard]] inline std::uint64_t of(std::span<const std::uint8_t> bytes) {
    return append(0, bytes);
}

[[nodiscard]] inline std::uint64_t power(std::uint64_t exponent) {
    std::uint64_t result = 1, square = kBase;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1)
            result = multiply(result, square);
        square = multiply(square, square);
    }
    return result;
}

// Whether hash is the hash of length bytes of one value, as zero padding is. The hash of such a
// run is (byte + 1) times the sum of B^i for i below length, built here by halving the length.
[[nodiscard]] inline bool isUniformRun(std::uint64_t hash, std::uint64_t length) {
    if (length == 0)
        return false;
    std::uint64_t sum = 0, raised = 1; // over the leading bits of length seen so far
    for (int bit = 63; bit >= 0; --bit) {
        sum = multiply(sum, raised + 1);
        raised = multiply(raised, raised);
        if (length >> bit & 1) {
            sum = multiply(sum, kBase) + 1;
            raised = multiply(raised, kBase);
        }
    }
    for (std::uint64_t value = 1; value <= 256; ++value)
        if (multiply(sum, value) == hash)
            return true;
    return false;
}

// The hash of a window of Width bytes as it moves along the data one byte at a time.
template <std::size_t Width> class RollingWindow {
public:
    RollingWindow() {
        const std::uint64_t leading = power(Width);
        for (std::size_t b = 0; b < 256; ++b)
            m_leaving[b] = kModulus - multiply(leading, b + 1);
    }

    // The hash of a full window moved on by one byte: entering comes in, leaving (its first
    // byte) falls out.
    [[nodiscard]] std::uint64_t roll(std::uint64_t hash, std::uint8_t entering,
                                     std::uint8_t leaving) const {
        const std::uint64_t next = append(hash, entering) + m_leaving[leaving];
        return next >= kModulus ? next - kModulus : next;
    }

private:
    std::array<std::uint64_t, 256> m_leaving{};
};

} // namespace polyhash
} // namespace byzel
