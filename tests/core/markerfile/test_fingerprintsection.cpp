/*
 * Tests the dump fingerprint: a size, an optional CRC and per-marker hashes and lengths stored as
 * an extension section after the marker records. It must round-trip through
 * `encodeMarkerFile`/`parseMarkerFile` and through `writeMarkerFile`/`readMarkerFile`, and it must
 * leave the plain header and records byte for byte as without it. A damaged or repeated
 * fingerprint section is dropped with a single `FingerprintUnread` message, and every marker still
 * reads. `fingerprintOf` derives fixed, marker-specific values, and `withSections` swaps the
 * extension block of an image for one built from chosen sections.
 */
#include "core/markerfile/fingerprintsection.h"

#include "core/base/byteorder.h"
#include "core/markerfile/markerfile.h"
#include "core/markerfile/widemarkers.h"
#include "core/text/messages.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

constexpr Offset k4G = Offset{1} << 32;

// The one-character remark makes each record non-empty in its remark field.
MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.remark[0] = 'm';
    return r;
}

HeaderBlock headerFor(std::string_view dump) {
    HeaderBlock h;
    EXPECT_TRUE(h.setDumpPath(dump));
    return h;
}

// The size of 4 GiB + 100 leaves room for the markers past 4 GiB used below. The hashes are fixed
// values, with `bytesHash` differing per start.
DumpFingerprint fingerprintOf(std::span<const MarkerRecord> markers) {
    DumpFingerprint print{k4G + 100, 0xCBF43926u, {}};
    for (const auto& m : markers) {
        MarkerFingerprint e{m.start, m.end};
        e.bytesLength = m.end - m.start + 1;
        e.bytesHash = static_cast<std::uint64_t>(m.start) * 31 + 7;
        e.headHash = 11;
        e.beforeHash = 12;
        e.afterHash = 13;
        // The first-bytes length is capped at 16. A 100-byte marker gets 16, and marker(0, 15)
        // also gets 16.
        e.headLength = static_cast<std::uint8_t>(std::min<Offset>(e.bytesLength, 16));
        e.beforeLength = 16;
        e.afterLength = 3;
        print.markers.push_back(e);
    }
    return print;
}

// The image with its extension block replaced by one holding sections.
std::vector<std::uint8_t> withSections(std::vector<std::uint8_t> image, std::size_t plainSize,
                                       std::span<const ExtensionSection> sections) {
    // Cuts the image back to the header and plain records, dropping the existing block before the
    // new one is appended.
    image.resize(plainSize);
    const auto block = encodeExtensionBlock(sections);
    image.insert(image.end(), block.begin(), block.end());
    return image;
}

TEST(FingerprintSection, TravelsWithTheMarkersWideOrNot) {
    const std::vector<std::vector<MarkerRecord>> tables = {
        {marker(0, 15), marker(100, 199)},
        {marker(0, 15), marker(k4G, k4G + 15), marker(k4G + 50, k4G + 60)},
        {},
    };
    for (const auto& records : tables) {
        auto print = fingerprintOf(records);
        for (const bool withCrc : {true, false}) {
            // `print` carries over between passes, so the second pass checks the same fingerprint
            // without a CRC.
            if (!withCrc)
                print.crc.reset();
            const auto image = encodeMarkerFile(headerFor("/data/a.bin"), records, &print);
            const auto read = parseMarkerFile(image);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->records, records);
            EXPECT_EQ(read->fingerprint, print);
            // The whole image is consumed, fingerprint section included.
            EXPECT_EQ(read->extent, image.size());

            // A reader of the plain format reads the same records as without the fingerprint.
            const auto plain = encodeMarkerFile(headerFor("/data/a.bin"), records);
            // The plain image's count and records must be a prefix of the image that carries the
            // fingerprint.
            const std::size_t count = loadBe32(&plain[kMarkerCountAt]);
            const std::size_t plainRecordsEnd = kMarkerRecordsAt + count * kMarkerRecordSize;
            EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + plainRecordsEnd, image.begin()));
            EXPECT_FALSE(parseMarkerFile(plain)->fingerprint);
        }
    }
}

TEST(FingerprintSection, WithoutAFingerprintTheFileIsWhatItAlwaysWas) {
    const std::vector<MarkerRecord> records = {marker(0, 15), marker(20, 30)};
    // Passing no fingerprint must give the same bytes as the overload without one: header and two
    // records, with no block.
    const auto image = encodeMarkerFile(headerFor("/data/a.bin"), records, nullptr);
    EXPECT_EQ(image.size(), std::size_t{kMarkerRecordsAt} + 2 * kMarkerRecordSize);
    EXPECT_EQ(image, encodeMarkerFile(headerFor("/data/a.bin"), records));
}

TEST(FingerprintSection, AFingerprintThatDoesNotFitIsDroppedAndTheMarkersStillRead) {
    const std::vector<MarkerRecord> records = {marker(0, 15), marker(k4G, k4G + 15)};
    const auto print = fingerprintOf(records);
    const auto image = encodeMarkerFile(headerFor("/data/a.bin"), records, &print);
    // Only marker(0, 15) fits a plain record. The marker at 4 GiB lives in the wide-markers
    // section.
    const std::size_t plainSize = kMarkerRecordsAt + kMarkerRecordSize;
    const auto wide = *wideMarkerSection(records);
    const auto good = fingerprintSection(print);

    std::vector<std::vector<std::uint8_t>> damaged;
    auto shortOne = good;
    shortOne.data.pop_back();
    damaged.push_back(shortOne.data);
    // A fingerprint for one marker while the table holds two.
    auto otherCount = fingerprintSection(fingerprintOf(std::span(records).first(1)));
    damaged.push_back(otherCount.data);
    auto flags = good;
    // Byte 8 of the section set to 0x80.
    flags.data[8] = 0x80;
    damaged.push_back(flags.data);
    auto length = good;
    length.data[20 + 56] = 17; // a first-bytes length longer than any neighbourhood
    damaged.push_back(length.data);
    auto outside = good;
    outside.data[20 + 16] = 0xFF; // more bytes hashed than the file holds
    outside.data[20 + 23] = 0x7F;
    damaged.push_back(outside.data);
    // An empty section under the fingerprint tag.
    damaged.push_back({});

    // Two of them: neither is trusted.
    std::vector<std::vector<ExtensionSection>> blocks = {{good, wide, good}};
    for (const auto& data : damaged)
        blocks.push_back({wide, {kFingerprintTag, data}});
    TempFolder folder;
    for (const auto& sections : blocks) {
        const std::string path = folder.write("work.mkg", withSections(image, plainSize, sections));
        ScriptedUi ui;
        const auto read = readMarkerFile(path, ui);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->records, records);
        EXPECT_FALSE(read->fingerprint);
        EXPECT_TRUE(read->extension.fingerprintLost);
        // Nothing a save could lose: the markers are all read.
        EXPECT_FALSE(read->extension.leavesContentUnread());
        // Exactly one message is shown, naming the lost fingerprint.
        EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::FingerprintUnread});
    }
}

TEST(FingerprintSection, IsWrittenAndReadBackWithTheWork) {
    TempFolder folder;
    const std::string path = folder.path() + "/work.mkg";
    MarkerTable markers;
    markers.assign({marker(0, 15), marker(40, 49)});
    const auto print = fingerprintOf(markers.records());
    ScriptedUi ui;
    // The same round trip through a file on disk.
    ASSERT_TRUE(writeMarkerFile(path, headerFor("/data/a.bin"), markers, false, ui, &print));
    const auto read = readMarkerFile(path, ui);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fingerprint, print);
}

} // namespace
} // namespace byzel
