/*
 * Converts a marker to and from its 268-byte little-endian file image, and reads its remark up to
 * the terminator. encode and decode use the same field offsets, and those fields cover every byte
 * of the image. So an image that is decoded and then encoded gives back the same bytes, including
 * any bytes after the remark's terminator.
 */
#include "core/markers/markerrecord.h"

#include "core/base/byteorder.h"

#include <cstring>

namespace byzel {
namespace {
// The remark runs 254 bytes from 10 to 264, so start, end, colour index, remark and colour fill
// all 268 bytes with no gap.
constexpr size_t kStartAt = 0, kEndAt = 4, kColorIndexAt = 8, kRemarkAt = 10, kColorAt = 264;
}

std::string_view MarkerRecord::remarkText() const {
    const void* nul = std::memchr(remark.data(), 0, remark.size());
    // With no NUL in the field, the whole 254 bytes count as the text.
    size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - remark.data()) : remark.size();
    return {remark.data(), length};
}

void MarkerRecord::encode(std::span<std::uint8_t, kMarkerRecordSize> out) const {
    storeLe32(&out[kStartAt], static_cast<std::uint32_t>(start));
    storeLe32(&out[kEndAt], static_cast<std::uint32_t>(end));
    storeLe16(&out[kColorIndexAt], colorIndex);
    std::memcpy(&out[kRemarkAt], remark.data(), remark.size());
    storeLe32(&out[kColorAt], color);
}

MarkerRecord::Image MarkerRecord::encode() const {
    // Zero-filled first, though encode then writes every byte.
    Image image{};
    encode(std::span<std::uint8_t, kMarkerRecordSize>(image));
    return image;
}

MarkerRecord MarkerRecord::decode(std::span<const std::uint8_t, kMarkerRecordSize> in) {
    MarkerRecord r;
    r.start = static_cast<std::int32_t>(loadLe32(&in[kStartAt]));
    r.end = static_cast<std::int32_t>(loadLe32(&in[kEndAt]));
    r.colorIndex = loadLe16(&in[kColorIndexAt]);
    std::memcpy(r.remark.data(), &in[kRemarkAt], r.remark.size());
    r.color = loadLe32(&in[kColorAt]);
    return r;
}

} // namespace byzel
