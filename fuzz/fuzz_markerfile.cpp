// Feeds arbitrary bytes to the marker file reader. Whatever it takes in must be a consistent
// work, and saving that work must give back the file it came from wherever the work did not
// change it, and read back to the same work. An input with an extension block after its
// records is read a second time with the block's length and checksum made right, so that the
// sections inside it are reached however the input was changed.
#include "core/base/byteorder.h"
#include "core/base/crc32.h"
#include "core/markerfile/markerfile.h"
#include "fuzzinput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace byzel;
using fuzz::require;

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

std::size_t storedCount(std::span<const std::uint8_t> data) {
    return static_cast<std::size_t>(data[kMarkerCountAt + 2]) << 8 | data[kMarkerCountAt + 3];
}

void checkRead(std::span<const std::uint8_t> data) {
    const auto parsed = parseMarkerFile(data);
    if (!parsed)
        return;

    const std::size_t total = parsed->records.size();
    require(total <= static_cast<std::size_t>(MarkerTable::kCapacity));
    require(parsed->header.storedPath().size() <= kMaxStoredPathBytes);
    for (const auto& r : parsed->records) {
        require(r.remarkText().size() <= static_cast<std::size_t>(kMaxRemarkBytes));
        require(!isStandardColorIndex(r.colorIndex) || r.color == standardColor(r.colorIndex));
    }
    const std::size_t count = storedCount(data);
    const std::size_t recordsEnd = kMarkerRecordsAt + count * kMarkerRecordSize;
    require(parsed->extent <= data.size() && parsed->extent >= recordsEnd && total >= count);
    // Whatever is wrong after the records, they are read; a block not read adds nothing.
    const ExtensionTrouble& trouble = parsed->extension;
    if (trouble.leavesContentUnread())
        require(total == count);
    if (trouble.block != ExtensionState::Sound)
        require(parsed->extent == recordsEnd && !parsed->fingerprint);
    require(!(trouble.fingerprintLost && parsed->fingerprint));
    if (parsed->fingerprint)
        require(parsed->fingerprint->markers.size() == total);

    const auto image = encodeMarkerFile(parsed->header, parsed->records);
    // Without an extension block every marker came from a record and goes back into one.
    if (parsed->extent == recordsEnd) {
        require(image.size() == recordsEnd);
        // Header as read, but for the count copy; the low half of the count; records as read,
        // but for the colour that a colour number replaces.
        require(sameBytes(image.data(), data.data(), 268) && sameBytes(&image[270], &data[270], 2));
        require(image[272] == 0 && image[273] == 0 && sameBytes(&image[274], &data[274], 2));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = kMarkerRecordsAt + i * kMarkerRecordSize;
            const bool recoloured = isStandardColorIndex(parsed->records[i].colorIndex);
            require(sameBytes(&image[at], &data[at], recoloured ? 264 : kMarkerRecordSize));
        }
    }

    HeaderBlock expected = parsed->header;
    const auto reread = parseMarkerFile(image);
    require(reread.has_value() && !reread->extension.any());
    require(reread->records == parsed->records);
    require(reread->extent == image.size());
    expected.countCopy = reread->header.countCopy;
    require(reread->header == expected);
    require(encodeMarkerFile(reread->header, reread->records) == image);

    // The fingerprint read goes back out with the markers and reads back the same.
    if (parsed->fingerprint) {
        const auto printed =
            encodeMarkerFile(parsed->header, parsed->records, &*parsed->fingerprint);
        const auto again = parseMarkerFile(printed);
        require(again.has_value() && !again->extension.any());
        require(again->records == parsed->records && again->fingerprint == parsed->fingerprint);
        require(again->extent == printed.size());
    }
}

// The input with the length and checksum of the block after its records made to fit what
// follows them; nothing when no block follows.
std::vector<std::uint8_t> withBlockMadeWhole(std::span<const std::uint8_t> data) {
    if (data.size() < static_cast<std::size_t>(kMarkerRecordsAt))
        return {};
    const std::size_t at = kMarkerRecordsAt + storedCount(data) * kMarkerRecordSize;
    if (at > data.size() || data.size() - at < kExtensionHeadSize ||
        !std::equal(kExtensionSignature.begin(), kExtensionSignature.end(), &data[at]))
        return {};
    std::vector<std::uint8_t> image(data.begin(), data.end());
    std::uint8_t* head = &image[at];
    const std::size_t room =
        std::min(image.size() - at - kExtensionHeadSize, kMaxExtensionPayloadBytes);
    const std::size_t length = std::min<std::size_t>(loadLe32(&head[kExtensionLengthAt]), room);
    storeLe32(&head[kExtensionLengthAt], static_cast<std::uint32_t>(length));
    storeLe32(&head[kExtensionCrcAt], crc32(0, length, head + kExtensionHeadSize));
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    checkRead(input);
    if (const auto whole = withBlockMadeWhole(input); !whole.empty())
        checkRead(whole);
    return 0;
}
