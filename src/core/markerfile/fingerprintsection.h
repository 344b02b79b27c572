#pragma once

#include "core/markerfile/extensionblock.h"
#include "core/refind/fingerprint.h"

#include <optional>
#include <span>

namespace byzel {

// The extension section of the dump file's fingerprint, all little-endian:
//
//   i64 file size, u32 flags (bit 0: the CRC is held), u32 CRC-32 (0 when not held),
//   u32 entry count (the table's marker count), then per marker in table order:
//   i64 start, i64 end, i64 bytes hashed, u64 hash of those bytes, u64 hash of the first bytes,
//   u64 hash of the bytes before, u64 hash of the bytes after, u8 length of the first bytes,
//   u8 length before, u8 length after, u8 0.
inline constexpr SectionTag kFingerprintTag = {'F', 'P', 'R', 'T'};
inline constexpr std::size_t kFingerprintHeadSize = 8 + 4 + 4 + 4;
inline constexpr std::size_t kFingerprintEntrySize = 3 * 8 + 4 * 8 + 4;

[[nodiscard]] ExtensionSection fingerprintSection(const DumpFingerprint& fingerprint);

// The fingerprint of a table of markerCount markers; nothing when the section is malformed:
// sizes that do not add up, another entry count, unknown flags, lengths or hashes out of range.
[[nodiscard]] std::optional<DumpFingerprint>
readFingerprintSection(std::span<const std::uint8_t> section, std::size_t markerCount);

} // namespace byzel
