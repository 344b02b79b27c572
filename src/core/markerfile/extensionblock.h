#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace byzel {

// What the 268-byte records cannot hold follows them as an extension block, which readers of
// the plain format never reach: they read the count and that many records and stop.
//
//   "BYZELEXT", u32 version, u32 payload length, u32 CRC-32 of the payload, payload
//
// The payload is a run of sections, each a 4-byte tag, a u32 length and that many bytes.
// Every number is little-endian. A reader skips the sections whose tag it does not know.
inline constexpr std::array<std::uint8_t, 8> kExtensionSignature = {'B', 'Y', 'Z', 'E',
                                                                   'L', 'E', 'X', 'T'};
inline constexpr std::uint32_t kExtensionVersion = 1;
inline constexpr std::size_t kExtensionHeadSize = 20;
inline constexpr std::size_t kSectionHeadSize = 8;
// Far above what 5000 markers need, and small enough to read whole.
inline constexpr std::size_t kMaxExtensionPayloadBytes = std::size_t{4} << 20;

using SectionTag = std::array<char, 4>;

struct ExtensionSection {
    SectionTag tag{};
    std::vector<std::uint8_t> data;
};

// The block holding sections, in their order.
[[nodiscard]] std::vector<std::uint8_t>
encodeExtensionBlock(std::span<const ExtensionSection> sections);

struct ExtensionRead {
    // Whether the bytes start with the signature: when they do not, they are no block at all.
    bool present = false;
    // The sections of a whole and sound block; nothing when a present block is damaged.
    std::optional<std::vector<ExtensionSection>> sections;
};

// Reads the block at the start of bytes (what follows the last record). A present block must be
// whole: a known version, its payload within bytes and matching its CRC, sections within it.
[[nodiscard]] ExtensionRead parseExtensionBlock(std::span<const std::uint8_t> bytes);

} // namespace byzel
