/*
 * Tests that merging laid fields into a marker table skips fields that overlap markers or each
 * other and stops at the table's capacity, and that the summary names only the reasons that
 * occurred. A fixture opens a 256-byte work holding one marker and records its encoded image, so
 * tests can check that applying a laying is undone in one step and leaves the history untouched
 * when nothing is laid. Further tests cover laying a YAML description at an offset through a pass
 * runner, stopped and refused layings, and how readDescriptionFile rejects oversized files,
 * folders, missing paths and pipes with a message that starts with the path.
 */
#include "core/markerfile/markerfile.h"
#include "core/markers/markertable.h"
#include "core/structure/ksyfile.h"
#include "core/structure/ksylaying.h"
#include "core/text/messages.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace byzel {
namespace {

// Builds a laid field over start..end, inclusive, with the given colour index and the remark
// "field@" plus the start in decimal, so 0x10 gives "field@16". A test can then tell which field
// ended up in which slot.
MarkerRecord field(Offset start, Offset end, std::uint16_t depthColor = 1) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.colorIndex = depthColor;
    r.color = standardColor(depthColor);
    const std::string remark = "field@" + std::to_string(start);
    std::copy(remark.begin(), remark.end(), r.remark.begin());
    return r;
}

// Collects (start, end) in table order, so one EXPECT_EQ checks both which markers are there and
// how they are sorted.
std::vector<std::pair<Offset, Offset>> rangesOf(const MarkerTable& table) {
    std::vector<std::pair<Offset, Offset>> ranges;
    for (const MarkerRecord& r : table.records())
        ranges.emplace_back(r.start, r.end);
    return ranges;
}

// Trace: 0x00..0x0F is free and laid. 0x0F..0x10 meets that new field at 0x0F and the marker at
// 0x10, so it is left out. 0x20..0x3F is laid, and 0x30..0x33 falls inside it. 0x40..0x41 meets
// the one-byte marker at 0x40. 0x50 is laid. That gives 3 laid and 3 overlapping.
TEST(KsyMergeTest, FieldsSharingBytesWithLaidMarkersOrEachOtherAreLeftOutAndCounted) {
    MarkerTable table;
    table.append(0x10, 0x1F, 0x0000FF);
    table.append(0x40, 0x40, 0x0000FF);
    // Copy of the original first marker; after the merge it sits at index 1, because the laid
    // 0x00..0x0F field sorts ahead of it.
    const MarkerRecord before = table[0];
    const std::vector<MarkerRecord> laid = {
        field(0x00, 0x0F), field(0x0F, 0x10), // touches the first marker's first byte
        field(0x20, 0x3F), field(0x30, 0x33), // inside the field laid before it
        field(0x40, 0x41), field(0x50, 0x50),
    };
    const KsyMerge merge = mergeLaidMarkers(table, laid);
    EXPECT_EQ(merge.laid, 3);
    EXPECT_EQ(merge.overlapping, 3);
    EXPECT_EQ(merge.overCapacity, 0);
    EXPECT_EQ(rangesOf(table),
              (std::vector<std::pair<Offset, Offset>>{
                  {0x00, 0x0F}, {0x10, 0x1F}, {0x20, 0x3F}, {0x40, 0x40}, {0x50, 0x50}}));
    EXPECT_EQ(table[1], before) << "markers already laid stay as they were";
    EXPECT_EQ(table[0].remarkText(), "field@0");
    EXPECT_EQ(table[0].colorIndex, 1);
}

// The reversed marker still blocks 0x20..0x30, which catches 0x25..0x26. The second and third
// markers overlap each other, and the third catches 0x0B. Only 0x0D..0x1F is free, so the count
// goes from 3 to 4.
TEST(KsyMergeTest, ForeignTablesWithReversedOrOverlappingMarkersStillBlockTheirBytes) {
    MarkerTable table;
    table.append(0x30, 0x20, 0x0000FF); // reversed, as a foreign file may hold it
    table.append(0x00, 0x08, 0x0000FF);
    table.append(0x04, 0x0C, 0x0000FF);
    const KsyMerge merge = mergeLaidMarkers(
        table, std::vector{field(0x0B, 0x0B), field(0x25, 0x26), field(0x0D, 0x1F)});
    EXPECT_EQ(merge.laid, 1);
    EXPECT_EQ(merge.overlapping, 2);
    EXPECT_EQ(table.count(), 4);
}

// The table is filled to two short of capacity with one-byte markers at even offsets below 2 *
// kCapacity. The two fields at free and free+1 take the last slots. field(0, 0) is still counted
// as overlapping rather than over capacity, and the last two fields count as over capacity.
TEST(KsyMergeTest, TheTableTakesNoMoreThanItsCapacity) {
    MarkerTable table;
    for (int i = 0; i < MarkerTable::kCapacity - 2; ++i)
        table.append(i * 2, i * 2, 0x0000FF);
    const Offset free = MarkerTable::kCapacity * 2;
    const KsyMerge merge = mergeLaidMarkers(
        table, std::vector{field(free, free), field(free + 1, free + 1), field(0, 0),
                           field(free + 2, free + 2), field(free + 3, free + 3)});
    EXPECT_EQ(merge.laid, 2);
    EXPECT_EQ(merge.overlapping, 1);
    EXPECT_EQ(merge.overCapacity, 2);
    EXPECT_EQ(table.count(), MarkerTable::kCapacity);
    EXPECT_TRUE(table.isSorted());
}

// The braces fill laid, overlapping and overCapacity in that order. Counts appear with comma
// grouping (1200 becomes "1,200"), and each nonzero reason besides laid starts on its own line.
TEST(KsyMergeTest, SummaryNamesOnlyTheReasonsThatOccurred) {
    EXPECT_EQ(ksyMergeSummary({3, 0, 0}), "3 個のマーカを配置しました");
    const std::string all = ksyMergeSummary({1200, 2, 4100});
    EXPECT_NE(all.find("1,200 個のマーカ"), std::string::npos);
    EXPECT_NE(all.find("\n2 項目は、既にあるマーカと重なる"), std::string::npos);
    EXPECT_NE(all.find("\n4,100 項目は、マーカの上限"), std::string::npos);
}

// The marker is appended before startHistory, so it belongs to the baseline rather than to an undo
// step. saved is the image that every undo must restore.
class KsyWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            rig.flow.openAsNewWork(rig.tmp.write("data.bin", std::vector<std::uint8_t>(256))));
        rig.work.markers().append(0x80, 0x8F, 0x0000FF);
        rig.work.startHistory();
        saved = image();
    }
    // Encodes the header and markers as a marker file. Comparing these bytes with saved checks the
    // whole state after undo, not just the marker count.
    std::vector<std::uint8_t> image() {
        return encodeMarkerFile(rig.work.header(), rig.work.markers().records());
    }

    testing::WorkflowRig rig;
    std::vector<std::uint8_t> saved;
};

// field(0x88, 0x89) overlaps the fixture marker, so three of the four fields are laid. A single
// undo removes all three and clears the modified flag. The notes pass through to the result
// unchanged.
TEST_F(KsyWorkTest, EveryLaidMarkerIsOneUndoStep) {
    const KsyWorkLaying result = applyKsyLaying(
        rig.work,
        {{field(0, 3), field(4, 7, 2), field(0x88, 0x89), field(8, 9, 3)}, {{"pos", "位置"}}, {}});
    EXPECT_EQ(result.merge.laid, 3);
    EXPECT_EQ(result.merge.overlapping, 1);
    EXPECT_EQ(result.notes, (std::vector<KsyText>{{"pos", "位置"}}));
    EXPECT_EQ(rig.work.markers().count(), 4);
    EXPECT_TRUE(rig.work.modified());
    EXPECT_EQ(rig.work.history().undoName(), "構造定義から マーカ 3 個を配置");

    rig.work.undo();
    EXPECT_EQ(image(), saved);
    EXPECT_FALSE(rig.work.modified());
}

// The first laying has only a field overlapping the fixture marker, and the second is empty.
// Neither may mark the work modified or add a history entry.
TEST_F(KsyWorkTest, NothingLaidLeavesTheWorkUnmodifiedAndTheHistoryAsItWas) {
    applyKsyLaying(rig.work, {{field(0x80, 0x80)}, {}, {}});
    applyKsyLaying(rig.work, {});
    EXPECT_EQ(image(), saved);
    EXPECT_FALSE(rig.work.modified());
    EXPECT_EQ(rig.work.history().undoName(), "");
}

// a is u2 and b is u4, laid from offset 0x10, so a covers 0x10..0x11 and b covers 0x12..0x15. b's
// doc becomes the remark of the marker at index 1.
TEST_F(KsyWorkTest, DescriptionsAreLaidAsLongWorkAndAppliedFromTheOffsetGiven) {
    auto laid = layKsyDescriptionAsPass(runPassHere,
                                        "meta:\n  id: pair\n  endian: le\n"
                                        "seq:\n  - id: a\n    type: u2\n"
                                        "  - id: b\n    type: u4\n    doc: second\n",
                                        rig.work.dump(), 0x10, {});
    ASSERT_TRUE(std::holds_alternative<KsyLaying>(laid));
    EXPECT_EQ(applyKsyLaying(rig.work, std::get<KsyLaying>(std::move(laid))).merge.laid, 2);
    EXPECT_EQ(rangesOf(rig.work.markers()),
              (std::vector<std::pair<Offset, Offset>>{{0x10, 0x11}, {0x12, 0x15}, {0x80, 0x8F}}));
    EXPECT_EQ(rig.work.markers()[1].remarkText(), "second");
    rig.work.undo();
    EXPECT_EQ(image(), saved);
}

// A runner whose progress callback answers false on its first call. The 100,000 zero-size repeats
// ensure there is work to report on.
TEST_F(KsyWorkTest, AStoppedOrRefusedLayingGivesNothingToApply) {
    int reports = 0;
    const PassRunner stoppedAtOnce = [&](const Pass& pass) {
        return pass([&](std::int64_t, std::int64_t) {
            ++reports;
            return false;
        });
    };
    const std::string many = "seq: [{id: e, size: 0, repeat: expr, repeat-expr: 100000}]";
    EXPECT_TRUE(std::holds_alternative<KsyCancelled>(
        layKsyDescriptionAsPass(stoppedAtOnce, many, rig.work.dump(), 0, {})));
    EXPECT_EQ(reports, 1) << "the laying stops at the first report that says so";

    // A YAML list instead of a map is refused rather than laid, and the Japanese reason names the
    // Kaitai Struct description.
    const auto refused =
        layKsyDescriptionAsPass(runPassHere, "[not, a, map]", rig.work.dump(), 0, {});
    ASSERT_TRUE(std::holds_alternative<KsyRefusal>(refused));
    EXPECT_NE(std::get<KsyRefusal>(refused).reason.japanese.find("Kaitai Struct の構造定義"),
              std::string::npos);
    EXPECT_EQ(image(), saved);
    EXPECT_FALSE(rig.work.modified());
}

// The good file's text comes back unchanged and no message is shown. Each failing path returns
// nothing and shows exactly one message.
TEST(KsyFileTest, FilesThatAreNoDescriptionAreRefusedWithTheirPath) {
    testing::TempFolder tmp;
    testing::ScriptedUi ui;
    const std::string good = tmp.write("good.ksy", "meta:\n  id: x\n");
    EXPECT_EQ(readDescriptionFile(good, ui), "meta:\n  id: x\n");
    EXPECT_TRUE(ui.shown().empty());

    // One byte over kMaxDescriptionBytes is enough to get KsyTooLarge rather than OpenFailed.
    const std::string big = tmp.write("big.ksy", std::string(kMaxDescriptionBytes + 1, '#'));
    EXPECT_FALSE(readDescriptionFile(big, ui));
    EXPECT_FALSE(readDescriptionFile(tmp.path(), ui)) << "a folder";
    EXPECT_FALSE(readDescriptionFile(tmp.path("missing.ksy"), ui));
    const std::string pipe = tmp.path("pipe.ksy");
    // The FIFO has no writer, so a blocking open for reading would wait forever. The test expects
    // readDescriptionFile to return with OpenFailed instead.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(readDescriptionFile(pipe, ui)) << "a pipe does not hang the program";
    ASSERT_EQ(ui.shownIds(), (std::vector<int>{msg::KsyTooLarge, msg::OpenFailed, msg::OpenFailed,
                                               msg::OpenFailed}));
    // rfind at position 0 is a prefix check: the first message must begin with the file's path
    // followed by a newline.
    EXPECT_EQ(ui.shown()[0].text.rfind(big + "\n", 0), 0u);
}

} // namespace
} // namespace byzel
