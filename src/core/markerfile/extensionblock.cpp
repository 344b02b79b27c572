/*
 * Builds and reads the extension block that follows the marker records. encodeExtensionBlock puts
 * the tagged sections behind a 20-byte head holding the signature, version, payload length and
 * payload CRC. parseExtensionBlock checks that head step by step and sorts the bytes into one
 * ExtensionState before it splits the payload back into sections. Only a Sound result carries
 * sections and a size, and the size tells the caller where the block ends.
 */
#include "core/markerfile/extensionblock.h"

#include "core/base/byteorder.h"
#include "core/base/crc32.h"

#include <algorithm>

namespace byzel {
namespace {

// Appends v as four little-endian bytes, the byte order every number of the block uses.
void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t bytes[4];
    storeLe32(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

// For one section tagged with three bytes of data, the payload is 4 + 4 + 3 = 11 bytes and the
// block is 20 + 11 = 31 bytes; an empty span gives a 20-byte head with an empty payload.
std::vector<std::uint8_t> encodeExtensionBlock(std::span<const ExtensionSection> sections) {
    std::vector<std::uint8_t> payload;
    for (const auto& section : sections) {
        payload.insert(payload.end(), section.tag.begin(), section.tag.end());
        appendLe32(payload, static_cast<std::uint32_t>(section.data.size()));
        payload.insert(payload.end(), section.data.begin(), section.data.end());
    }
    std::vector<std::uint8_t> block(kExtensionSignature.begin(), kExtensionSignature.end());
    appendLe32(block, kExtensionVersion);
    appendLe32(block, static_cast<std::uint32_t>(payload.size()));
    appendLe32(block, crc32(0, payload.size(), payload.data()));
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

ExtensionRead parseExtensionBlock(std::span<const std::uint8_t> bytes) {
    ExtensionRead read;
    if (bytes.size() < kExtensionSignature.size() ||
        !std::equal(kExtensionSignature.begin(), kExtensionSignature.end(), bytes.begin()))
        return read;
    // The signature matched, so shorter input is a block cut off, not an absent one.
    if (bytes.size() < kExtensionHeadSize) {
        read.state = ExtensionState::Truncated;
        return read;
    }
    read.version = loadLe32(&bytes[kExtensionVersionAt]);
    // A later version may lay its payload out in any way: nothing of it is looked at.
    if (read.version > kExtensionVersion) {
        read.state = ExtensionState::LaterVersion;
        return read;
    }
    if (read.version != kExtensionVersion) {
        read.state = ExtensionState::Malformed;
        return read;
    }
    // A payload longer than we read whole is cut off by the read, so it counts as truncated.
    const std::size_t length = loadLe32(&bytes[kExtensionLengthAt]);
    if (length > kMaxExtensionPayloadBytes || length > bytes.size() - kExtensionHeadSize) {
        read.state = ExtensionState::Truncated;
        return read;
    }
    const auto payload = bytes.subspan(kExtensionHeadSize, length);
    if (crc32(0, payload.size(), payload.data()) != loadLe32(&bytes[kExtensionCrcAt])) {
        read.state = ExtensionState::ChecksumWrong;
        return read;
    }

    std::vector<ExtensionSection> sections;
    // Each step needs the 8-byte section head, and the stated size must fit inside what is left:
    // with 11 bytes left, a size of 3 fits exactly, at moves to 11 and the loop ends.
    for (std::size_t at = 0; at < payload.size();) {
        const std::size_t left = payload.size() - at;
        if (left < kSectionHeadSize || loadLe32(&payload[at + 4]) > left - kSectionHeadSize) {
            read.state = ExtensionState::Malformed;
            return read;
        }
        const std::size_t size = loadLe32(&payload[at + 4]);
        ExtensionSection section;
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(at), 4, section.tag.begin());
        const auto data = payload.subspan(at + kSectionHeadSize, size);
        section.data.assign(data.begin(), data.end());
        sections.push_back(std::move(section));
        at += kSectionHeadSize + size;
    }
    read.state = ExtensionState::Sound;
    read.sections = std::move(sections);
    read.size = kExtensionHeadSize + length;
    return read;
}

} // namespace byzel
