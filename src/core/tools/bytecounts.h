#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace byzel {

// Adds how often each byte value occurs in bytes to counts. Pieces of up to 4 GiB - 1 bytes
// at a time, so that the counts of one piece fit in 32 bits.
void countByteValues(std::span<const std::uint8_t> bytes, std::array<std::uint32_t, 256>& counts);

} // namespace byzel
