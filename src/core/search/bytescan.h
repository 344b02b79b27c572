#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace byzel {

// Where the pattern first lies in data, or nullptr. Looks 32 places at a time for the pattern's
// first and last byte at their distance (on x86-64; elsewhere memchr for the first byte) and
// compares the bytes between them where both are in place, which on real data beats memmem by
// far; data where such places keep proving false (runs of those bytes) is left to memmem.
[[nodiscard]] const std::uint8_t* findFirst(std::span<const std::uint8_t> data,
                                            std::span<const std::uint8_t> pattern);

} // namespace byzel
