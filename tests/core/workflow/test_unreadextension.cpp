// A work opened from a marker file whose extension block cannot be read in full, and the
// saves that follow; and what a save tells of markers a reader of the plain format misses.
#include "core/markerfile/fingerprintsection.h"
#include "core/markerfile/markerfile.h"
#include "core/text/messages.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::TempFolder;
using testing::WorkflowRig;

constexpr Offset k2G = Offset{1} << 31;
constexpr Offset k4G = Offset{1} << 32;

MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = 0x00FFFF;
    return r;
}

class UnreadExtensionTest : public ::testing::Test {
protected:
    // A marker file over a small dump file with two markers in records and one past 4 GiB in
    // the extension block, whose byte at blockAt + offset is then set to value.
    std::string damagedWork(std::size_t offset, std::uint8_t value) {
        HeaderBlock header;
        EXPECT_TRUE(header.setDumpPath(rig.tmp.write("data.bin", std::string(256, 'd'))));
        auto image = encodeMarkerFile(
            header, std::vector{marker(0, 3), marker(16, 31), marker(k4G, k4G + 15)});
        image[kMarkerRecordsAt + 2 * kMarkerRecordSize + offset] = value;
        return rig.tmp.write("work.mkg", image);
    }
    [[nodiscard]] std::size_t markerCount() const { return rig.work.markers().records().size(); }

    WorkflowRig rig;
};

TEST_F(UnreadExtensionTest, TheRecordsOpenAndASaveOverTheFileAsksFirst) {
    const std::string path = damagedWork(kExtensionHeadSize, 0xEE); // checksum wrong
    const auto damaged = TempFolder::read(path);
    ASSERT_TRUE(rig.flow.loadMarkerFile(path));
    EXPECT_EQ(markerCount(), 2u);
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::ExtensionChecksumWrong}) << "told once";

    // A change, and a save the user declines: the file keeps what the work could not read.
    rig.work.markers().append(100, 103, 0xFF);
    rig.work.recordStep("marker");
    rig.ui.clearRecord();
    rig.ui.answer(No);
    EXPECT_FALSE(rig.flow.saveWork());
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::AskOverwriteUnreadExtension});
    EXPECT_EQ(TempFolder::read(path), damaged);
    EXPECT_TRUE(rig.work.modified());

    // Saved elsewhere without a question; back over the file only when the user agrees.
    rig.ui.clearRecord();
    rig.ui.chooseFile(rig.tmp.path("copy.mkg"));
    EXPECT_EQ(rig.flow.saveWorkAs(), SaveOutcome::Saved);
    EXPECT_FALSE(rig.ui.wasShown(msg::AskOverwriteUnreadExtension));
    rig.ui.chooseFile(path).answer(Yes).answer(Yes);
    EXPECT_EQ(rig.flow.saveWorkAs(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.ui.wasShown(msg::AskOverwriteUnreadExtension));
    EXPECT_EQ(parseMarkerFile(TempFolder::read(path))->records.size(), 3u);

    // What was unread is gone now: the next save asks nothing.
    rig.ui.clearRecord();
    EXPECT_TRUE(rig.flow.saveWork());
    EXPECT_TRUE(rig.ui.shown().empty());
}

TEST_F(UnreadExtensionTest, ABlockOfALaterVersionIsPassedOverWithANote) {
    const std::string path = damagedWork(kExtensionVersionAt, 7);
    ASSERT_TRUE(rig.flow.loadMarkerFile(path));
    EXPECT_EQ(markerCount(), 2u);
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::ExtensionOfLaterVersion});
    rig.ui.clearRecord();
    rig.ui.answer(Yes);
    EXPECT_TRUE(rig.flow.saveWork());
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::AskOverwriteUnreadExtension});
}

TEST_F(UnreadExtensionTest, ALostFingerprintAloneTellsButAsksNothingOnSave) {
    HeaderBlock header;
    ASSERT_TRUE(header.setDumpPath(rig.tmp.write("data.bin", std::string(256, 'd'))));
    const std::vector markers = {marker(0, 3)};
    DumpFingerprint print{256, std::nullopt, {MarkerFingerprint{0, 3}}};
    // The entry's first-bytes length, longer than the bytes it hashes.
    auto section = fingerprintSection(print);
    section.data[kFingerprintHeadSize + 56] = 9;
    auto image = encodeMarkerFile(header, markers);
    const auto block = encodeExtensionBlock(std::vector{section});
    image.insert(image.end(), block.begin(), block.end());

    ASSERT_TRUE(rig.flow.loadMarkerFile(rig.tmp.write("work.mkg", image)));
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::FingerprintUnread});
    rig.ui.clearRecord();
    EXPECT_TRUE(rig.flow.saveWork());
    EXPECT_TRUE(rig.ui.shown().empty());
}

TEST_F(UnreadExtensionTest, ASaveTellsInPassingHowManyMarkersOlderReadersMiss) {
    ASSERT_TRUE(rig.flow.openAsNewWork(rig.tmp.write("data.bin", std::string(256, 'd'))));
    rig.work.markers().append(0, 15, 0xFF);
    rig.work.recordStep("low");
    rig.ui.chooseFile(rig.tmp.path("work.mkg"));
    ASSERT_EQ(rig.flow.saveWorkAs(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.ui.toldInPassing().empty()) << "every marker is in a record";

    // Across 2 GiB and past 4 GiB: both go to the block.
    rig.work.markers().append(k2G - 2, k2G, 0xFF);
    rig.work.markers().append(k4G, k4G + 1, 0xFF);
    rig.work.recordStep("wide");
    ASSERT_TRUE(rig.flow.saveWork());
    ASSERT_EQ(rig.ui.toldInPassing().size(), 1u);
    EXPECT_EQ(rig.ui.toldInPassing()[0].id, msg::MarkersOlderReadersMiss);
    EXPECT_EQ(rig.ui.toldInPassing()[0].text,
              "2" + std::string(stringText(msg::MarkersOlderReadersMiss)));
}

} // namespace
} // namespace byzel
