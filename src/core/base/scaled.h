#pragma once

#include <cstdint>

namespace byzel {

// value * numerator / denominator rounded down, for value and numerator not below 0 and a
// denominator above 0. Offsets and rows of a file reach 2^63 - 1, so the product is taken in
// 128 bits; the quotient must fit 64.
[[nodiscard]] inline std::int64_t scaledBy(std::int64_t value, std::int64_t numerator,
                                           std::int64_t denominator) {
    __extension__ using Wide = __int128;
    return static_cast<std::int64_t>(Wide{value} * numerator / denominator);
}

} // namespace byzel
