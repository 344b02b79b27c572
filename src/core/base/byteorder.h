/*
 * Loads and stores little- and big-endian 16-, 32- and 64-bit integers through byte pointers,
 * built from shifts so the host's byte order never matters. Each touches exactly the width's bytes
 * at p, which must all be there.
 */
#pragma once

#include <cstdint>

namespace byzel {

// Field access for the marker file's images, whatever the host order.
inline std::uint32_t loadLe32(const std::uint8_t* p) {
    // Bytes 01 02 03 04 load as 0x04030201.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// The marker count alone is big-endian.
inline std::uint32_t loadBe32(const std::uint8_t* p) {
    // The same bytes 01 02 03 04 load as 0x01020304 here.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}
inline std::uint16_t loadLe16(const std::uint8_t* p) {
    // The bytes are promoted to int before shifting, and the sum is narrowed back to 16 bits.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline void storeLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void storeLe64(std::uint8_t* p, std::uint64_t v) {
    // The low half goes first, to p, and the high half to p + 4.
    storeLe32(p, static_cast<std::uint32_t>(v));
    storeLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline std::uint64_t loadLe64(const std::uint8_t* p) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return loadLe32(p) | std::uint64_t{loadLe32(p + 4)} << 32;
}
inline void storeLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace byzel
