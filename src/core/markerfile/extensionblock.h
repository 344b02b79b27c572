#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
// Where the head's numbers lie.
inline constexpr std::size_t kExtensionVersionAt = 8, kExtensionLengthAt = 12, kExtensionCrcAt = 16;

using SectionTag = std::array<char, 4>;

struct ExtensionSection {
    SectionTag tag{};
    std::vector<std::uint8_t> data;
};

// The block holding sections, in their order.
[[nodiscard]] std::vector<std::uint8_t>
encodeExtensionBlock(std::span<const ExtensionSection> sections);

// How the bytes after the last record were found.
enum class ExtensionState {
    Absent,        // they do not start with the signature: no block at all
    Sound,         // a whole block of this version, every section within it
    LaterVersion,  // a block of a later version, whose layout this one does not know
    Truncated,     // the file ends inside the head or the payload
    ChecksumWrong, // the payload does not match its CRC
    Malformed,     // a version never written, or a section running past the payload
};

struct ExtensionRead {
    ExtensionState state = ExtensionState::Absent;
    // The version the head states, once the head is whole.
    std::uint32_t version = 0;
    // The sections of a sound block, in their order; nothing otherwise.
    std::vector<ExtensionSection> sections;
    // The bytes a sound block takes, head included; 0 otherwise.
    std::size_t size = 0;
};

// Reads the block at the start of bytes (what follows the last record).
[[nodiscard]] ExtensionRead parseExtensionBlock(std::span<const std::uint8_t> bytes);

} // namespace byzel
