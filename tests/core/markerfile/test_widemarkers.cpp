/*
 * Tests how markers beyond 32-bit records are stored. Markers whose ends both fit a record go to
 * the count and fixed-size records that plain readers know. The others go to a wide-markers
 * section inside a "BYZELEXT" extension block after those records, each entry holding its index in
 * the table so that reading restores the table order. The tests cover plain readers seeing only
 * the low markers, unknown sections and stray bytes being skipped, and the round trip of a mixed
 * table through files. They also check that each kind of damage keeps the plain records read and
 * reports a single message, unless told to stay quiet.
 */
#include "core/markerfile/markerfile.h"

#include "core/base/byteorder.h"
#include "core/base/crc32.h"
#include "core/markerfile/widemarkers.h"
#include "core/text/messages.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

constexpr Offset k2G = Offset{1} << 31;
constexpr Offset k4G = Offset{1} << 32;

// The colour is derived from the start (start × 7 + 1), so each marker stores a different colour
// and a mix-up between markers shows.
MarkerRecord marker(Offset start, Offset end, std::string_view remark = {},
                    std::uint16_t colorIndex = 0) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.colorIndex = colorIndex;
    std::copy(remark.begin(), remark.end(), r.remark.begin());
    r.color = static_cast<ColorRef>(start * 7 + 1);
    return r;
}

std::vector<MarkerRecord> recordsOf(const MarkerTable& table) {
    return {table.records().begin(), table.records().end()};
}

// What a reader of the plain format gets: the count, then that many records, nothing more.
std::vector<MarkerRecord> readAsThePlainFormat(const std::vector<std::uint8_t>& image) {
    const std::size_t count = loadBe32(&image[kMarkerCountAt]);
    std::vector<MarkerRecord> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(
            MarkerRecord::decode(std::span(image)
                                     .subspan(kMarkerRecordsAt + i * kMarkerRecordSize)
                                     .first<kMarkerRecordSize>()));
    return records;
}

// Every boundary, in an order the table only has while a gesture is in progress.
const std::vector<MarkerRecord> kMixed = {
    marker(k4G, k4G + 15, "four"),     marker(0, 15, "low"),
    marker(k2G - 1, k2G, "across", 3), marker(k2G - 16, k2G - 2, "below"),
    marker(k2G, k4G - 1, "high half"),
};

TEST(WideMarkers, OnlyMarkersThatDoNotFitTheRecordsGoToTheBlock) {
    EXPECT_TRUE(fitsInRecord(marker(k2G - 2, k2G - 1)));
    // Only ranges reaching 2^31 fail to fit, so negative offsets stay in records.
    EXPECT_TRUE(fitsInRecord(marker(-5, -1))) << "negative offsets of old files stay records";
    EXPECT_FALSE(fitsInRecord(marker(k2G - 1, k2G)));
    EXPECT_FALSE(fitsInRecord(marker(k4G, k4G + 15)));
    // A marker ending at 2^31 - 1 still fits, so the file is just the header and one record, with
    // no block.
    EXPECT_EQ(encodeMarkerFile({}, std::vector{marker(0, k2G - 1)}).size(),
              std::size_t{kMarkerRecordsAt} + kMarkerRecordSize);
}

TEST(WideMarkers, FileKeepsEveryMarkerInTableOrderAndPlainReadersGetTheLowOnes) {
    TempFolder folder;
    ScriptedUi ui;
    HeaderBlock header;
    ASSERT_TRUE(header.setDumpPath("/d/disk.img"));
    MarkerTable markers;
    markers.assign(kMixed);
    const std::string path = folder.path("big.mkg");
    ASSERT_TRUE(writeMarkerFile(path, header, markers, false, ui));

    const auto image = TempFolder::read(path);
    EXPECT_EQ(readAsThePlainFormat(image), (std::vector{kMixed[1], kMixed[3]}));
    // The header's count copy matches the two low records, not the five markers.
    EXPECT_EQ(HeaderBlock::decode(std::span(image).first<kHeaderBlockSize>()).countCopy, 2);
    // The block starts right after the last low record with its 8-byte magic.
    EXPECT_EQ(std::string(image.begin() + kMarkerRecordsAt + 2 * kMarkerRecordSize,
                          image.begin() + kMarkerRecordsAt + 2 * kMarkerRecordSize + 8),
              "BYZELEXT");

    HeaderBlock readHeader;
    MarkerTable readMarkers;
    ASSERT_TRUE(readMarkerFile(path, readHeader, readMarkers, ui));
    auto expected = kMixed;
    // The marker with colour index 3 reads back with standard colour 3 instead of its stored
    // colour. Index 0 markers keep theirs.
    expected[2].color = standardColor(3);
    EXPECT_EQ(recordsOf(readMarkers), expected);
    EXPECT_EQ(readHeader.storedPath(), "/d/disk.img");

    const auto stored = parseMarkerFile(image, StandardColors::AsStored);
    ASSERT_TRUE(stored);
    // With `AsStored` the stored colours come back unchanged, and the block is read to the file's
    // end.
    EXPECT_EQ(stored->records, kMixed);
    EXPECT_EQ(stored->extent, image.size());

    const std::string again = folder.path("again.mkg");
    ASSERT_TRUE(writeMarkerFile(again, readHeader, readMarkers, false, ui));
    ASSERT_TRUE(readMarkerFile(again, readHeader, readMarkers, ui));
    EXPECT_EQ(recordsOf(readMarkers), expected);
    // Save and reread of the mixed table shows no message.
    EXPECT_TRUE(ui.shown().empty());
}

TEST(WideMarkers, UnknownSectionsAndBytesThatAreNoBlockAreSkipped) {
    const std::vector low = {marker(0, 3)};
    const auto image = encodeMarkerFile({}, low);
    // The low marker sits at table place 1 between wide ones, so the wide entries must put it back
    // in position.
    const std::vector table = {kMixed[0], low[0], kMixed[2], kMixed[4]};
    const std::vector<ExtensionSection> sections = {
        {{'N', 'E', 'X', 'T'}, {1, 2, 3}}, *wideMarkerSection(table), {{'Z', 'E', 'R', 'O'}, {}}};
    auto withBlock = image;
    const auto block = encodeExtensionBlock(sections);
    withBlock.insert(withBlock.end(), block.begin(), block.end());
    auto parsed = parseMarkerFile(withBlock, StandardColors::AsStored);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->records, table);
    EXPECT_EQ(parsed->extent, withBlock.size());

    // A 7-byte prefix of the magic, the magic with a lower-case last letter, and zero bytes are
    // not taken as a block. The extent stays at the plain image.
    for (const std::string junk : {"BYZELEX", "BYZELEXt and more", "\0\0\0\0\0\0\0\0\0"}) {
        auto withJunk = image;
        withJunk.insert(withJunk.end(), junk.begin(), junk.end());
        parsed = parseMarkerFile(withJunk);
        ASSERT_TRUE(parsed) << junk;
        EXPECT_EQ(parsed->records, low);
        EXPECT_EQ(parsed->extent, image.size());
    }
}

// A table of low records followed by a block made of sections, with its checksum right.
std::vector<std::uint8_t> fileWith(std::size_t lowCount,
                                   const std::vector<ExtensionSection>& sections) {
    // Low markers are one byte each at 0, 2, 4 and so on, so they all fit records.
    std::vector<MarkerRecord> low;
    for (std::size_t i = 0; i < lowCount; ++i)
        low.push_back(marker(static_cast<Offset>(i) * 2, static_cast<Offset>(i) * 2));
    auto image = encodeMarkerFile({}, low);
    const auto block = encodeExtensionBlock(sections);
    image.insert(image.end(), block.begin(), block.end());
    return image;
}

// Each entry is index, start, then end, the 64-bit values stored as little-endian low and high
// words. The high word is 1, so start and end are both 2^32 + index + 1. All other entry bytes
// stay zero, the remark included.
ExtensionSection wideSection(std::vector<std::uint32_t> indexes) {
    ExtensionSection s{kWideMarkersTag, std::vector<std::uint8_t>(4)};
    storeLe32(s.data.data(), static_cast<std::uint32_t>(indexes.size()));
    for (std::uint32_t index : indexes) {
        std::vector<std::uint8_t> entry(kWideMarkerEntrySize);
        storeLe32(&entry[0], index);
        storeLe32(&entry[4], static_cast<std::uint32_t>(index + 1));
        storeLe32(&entry[8], 1); // start 2^32 + index + 1
        storeLe32(&entry[12], static_cast<std::uint32_t>(index + 1));
        storeLe32(&entry[16], 1);
        s.data.insert(s.data.end(), entry.begin(), entry.end());
    }
    return s;
}

TEST(WideMarkers, DamageAfterTheRecordsLeavesTheRecordsReadAndIsTold) {
    // Two low records plus wide entries at places 1 and 3 give a four-marker table.
    const auto valid = fileWith(2, {wideSection({1, 3})});
    ASSERT_EQ(parseMarkerFile(valid)->records.size(), 4u);
    const std::size_t blockAt = kMarkerRecordsAt + 2 * kMarkerRecordSize;
    const std::size_t payloadAt = blockAt + kExtensionHeadSize;
    // A copy of the valid image with one byte replaced.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        auto image = valid;
        image[at] = value;
        return image;
    };
    auto unterminated = wideSection({0});
    // Fills the remark from entry byte 22 with `kMaxRemarkBytes` + 1 bytes, leaving no room for a
    // terminator.
    std::memset(&unterminated.data[4 + 22], 'r', kMaxRemarkBytes + 1);
    auto negative = wideSection({0});
    storeLe32(&negative.data[4 + 4], 0x7FFFFC17); // start: -2^31 - 1001
    storeLe32(&negative.data[4 + 8], 0xFFFFFFFF);
    auto unholdable = wideSection({0});
    // High word 0x80000000 makes the start the most negative offset plus 1, so start to end spans
    // more than 2^63 - 1.
    storeLe32(&unholdable.data[4 + 8], 0x80000000); // start below -2^62: too wide a range
    auto shortSection = wideSection({0});
    shortSection.data.pop_back();
    // A section running past the payload, under a checksum that matches.
    auto overlong = valid;
    // Sets the first section's length, after its 4-byte tag, to 0xFFFFFF, then rewrites the CRC-32
    // over the payload at `blockAt` + 16. Only the section-length check can then catch it.
    storeLe32(&overlong[payloadAt + 4], 0xFFFFFF);
    storeLe32(&overlong[blockAt + 16], crc32(0, overlong.size() - payloadAt, &overlong[payloadAt]));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        int told;
        // The number of plain records that must still read: 2 for `fileWith`(2, ...) unless a case
        // says otherwise.
        std::size_t recordsRead = 2;
    };
    const std::vector<Case> cases = {
        {"checksum wrong", changed(valid.size() - 1, 0x55), msg::ExtensionChecksumWrong},
        {"truncated", {valid.begin(), valid.end() - 1}, msg::ExtensionTruncated},
        {"truncated in its head",
         {valid.begin(), valid.begin() + blockAt + 12},
         msg::ExtensionTruncated},
        {"payload longer than the file", changed(blockAt + 13, 0x10), msg::ExtensionTruncated},
        {"a later version", changed(blockAt + 8, 2), msg::ExtensionOfLaterVersion},
        {"version 0", changed(blockAt + 8, 0), msg::ExtensionMalformed},
        {"section longer than the payload", overlong, msg::ExtensionMalformed},
        {"places not ascending", fileWith(2, {wideSection({2, 1})}), msg::WideMarkersUnread},
        {"place taken twice", fileWith(2, {wideSection({1, 1})}), msg::WideMarkersUnread},
        {"place past the table", fileWith(2, {wideSection({1, 4})}), msg::WideMarkersUnread},
        {"remark without its terminator", fileWith(0, {unterminated}), msg::WideMarkersUnread, 0},
        {"entries shorter than their count", fileWith(0, {shortSection}), msg::WideMarkersUnread,
         0},
        {"wide markers twice", fileWith(1, {wideSection({0}), wideSection({2})}),
         msg::WideMarkersUnread, 1},
        {"more than 5000 markers", fileWith(4999, {wideSection({0, 5000})}), msg::WideMarkersUnread,
         4999},
        {"range wider than 2^63 - 1 bytes", fileWith(0, {unholdable}), msg::WideMarkersUnread, 0},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = c.image;
        // Parsing only the header and the expected records gives the reference for what a damaged
        // file must still yield.
        const auto plain = parseMarkerFile(
            std::span(image).first(kMarkerRecordsAt + c.recordsRead * kMarkerRecordSize));
        ASSERT_TRUE(plain);
        const std::string path = folder.write("damaged.mkg", image);
        ScriptedUi ui;
        const auto read = readMarkerFile(path, ui);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->records, plain->records);
        // Block-level damage takes nothing of the block. With `WideMarkersUnread` the block itself
        // was accepted, so its extent may reach further.
        if (c.told != msg::WideMarkersUnread) {
            EXPECT_EQ(read->extent, plain->extent) << "nothing of the block is taken";
        }
        // In every case part of the file is left unread, so a save would lose content.
        EXPECT_TRUE(read->extension.leavesContentUnread());
        ASSERT_EQ(ui.shownIds(), std::vector<int>{c.told});
        // The message shows the file's path, a newline, then the message text.
        EXPECT_EQ(ui.shown()[0].text, path + "\n" + std::string(stringText(c.told)));
    }
    EXPECT_TRUE(parseMarkerFile(fileWith(4998, {wideSection({0, 4999})}))) << "5000 markers";
    // Told only when asked to: the workflow reads a file twice when it opens it.
    ScriptedUi quiet;
    EXPECT_TRUE(
        readMarkerFile(folder.write("damaged.mkg", cases[0].image), quiet, ExtensionNotes::Untold));
    EXPECT_TRUE(quiet.shown().empty());
    // A reversed marker of an old file, moved past 2 GiB, is saved with a negative offset and
    // must read back.
    const auto reversed = parseMarkerFile(fileWith(0, {negative}));
    ASSERT_TRUE(reversed);
    EXPECT_LT(reversed->records[0].start, 0);
}

} // namespace
} // namespace byzel
