/*
 * Tests MarkerHistory, the undo and redo record of marker table edits and of the two work
 * switches. reset sets the base state. After each edit, record compares the table and switches
 * with the last state and stores a step only when something changed. A parameterised test checks
 * that every kind of edit undoes and redoes to the same marker file bytes. Other tests cover step
 * size, names, the saved state, byte steps interleaved with marker steps, merged edits under one
 * key, and the step and byte bounds that drop the oldest steps.
 */
#include "core/markerfile/markerfile.h"
#include "core/markers/bulkremarks.h"
#include "core/markers/markerhistory.h"
#include "core/markers/markernudge.h"
#include "core/markers/markerpen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace byzel {
namespace {

// Last file offset passed to laying, nudging and moving in these tests.
constexpr Offset kLastOffset = 0x7FFFFF;

// A full table of markers 16 bytes apart whose remark fields carry bytes after their
// terminators, as files of the old program do: a step back must give those back too.
MarkerTable fullTable(int count = MarkerTable::kCapacity) {
    // Record i spans i*16 to i*16+7, leaving 8 free bytes before the next one. Colour, colorIndex
    // and the byte at remark[200] all vary with i, so a record restored in the wrong place changes
    // the encoded file.
    std::vector<MarkerRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        MarkerRecord& r = records[static_cast<size_t>(i)];
        r.start = i * 16;
        r.end = i * 16 + 7;
        r.color = i % 3 == 0 ? 0xACFFFF : 0x0000FF;
        const std::string text = "remark " + std::to_string(i);
        std::copy(text.begin(), text.end(), r.remark.begin());
        r.remark[200] = static_cast<char>(i);
        r.colorIndex = static_cast<std::uint16_t>(i % 9);
    }
    MarkerTable table;
    table.assign(std::move(records));
    return table;
}

// Pairs a table with a file header. image() encodes the whole marker file, and switches() and
// take() move the two header switches to and from the history.
struct Snapshot {
    MarkerTable table;
    HeaderBlock header;
    [[nodiscard]] std::vector<std::uint8_t> image() const {
        return encodeMarkerFile(header, table.records());
    }
    [[nodiscard]] WorkSwitches switches() const {
        return {header.linkLines, header.linkedScrolling};
    }
    void take(WorkSwitches s) {
        header.linkLines = s.linkLines;
        header.linkedScrolling = s.linkedScrolling;
    }
};

// One kind of edit. kind names the recorded step and, through the name generator below, the test
// instance.
struct StepCase {
    const char* kind;
    std::function<void(Snapshot&)> act;
};

class EveryKindOfStep : public ::testing::TestWithParam<StepCase> {};

// Undo and redo run twice, comparing the encoded file each time; the second round shows a redo
// leaves the step ready to undo again. The ASSERT_NE makes sure the edit changed the file at all.
TEST_P(EveryKindOfStep, UndoAndRedoGiveBackTheMarkerFileByteForByte) {
    Snapshot work{fullTable(), {}};
    // One marker short of full, so that laying has room.
    work.table.removeAt(2500);
    MarkerHistory history;
    history.reset(work.table, work.switches());
    const auto before = work.image();

    GetParam().act(work);
    ASSERT_TRUE(history.record(work.table, work.switches(), GetParam().kind));
    const auto after = work.image();
    ASSERT_NE(before, after);

    for (int round = 0; round < 2; ++round) {
        WorkSwitches s = work.switches();
        ASSERT_NE(history.undo(work.table, s), nullptr);
        // undo writes the restored switches into s; take copies them into the header so image()
        // includes them.
        work.take(s);
        EXPECT_EQ(work.image(), before);
        ASSERT_NE(history.redo(work.table, s), nullptr);
        work.take(s);
        EXPECT_EQ(work.image(), after);
    }
}

// Each entry must change the file. The move shifts indexes 1000 to 3999 by 3 bytes, which fits in
// the 8-byte gaps. The last two entries change only header switches, and "quote" replaces the
// whole table with one of 12 markers.
const StepCase kSteps[] = {
    {"lay with the pen",
     [](Snapshot& w) {
         // Pressed at +9 and released at +2, the marker covers +2 to +9.
         ASSERT_EQ(beginLaying(w.table, 2500 * 16 + 9, kLastOffset, 0xB0B0FF), 0);
         stretchLaying(w.table, 2500 * 16 + 9, 2500 * 16 + 2);
         ASSERT_EQ(finishLaying(w.table), 0);
     }},
    {"stretch in modify mode",
     [](Snapshot& w) { w.table.setRange(17, 17 * 16 + 2, 17 * 16 + 12); }},
    {"clear one marker", [](Snapshot& w) { w.table.removeAt(0); }},
    {"clear all", [](Snapshot& w) { w.table.clear(); }},
    {"move 3000 markers",
     [](Snapshot& w) { ASSERT_EQ(w.table.shiftRange(1000, 3999, 3, false, kLastOffset), 0); }},
    {"nudge",
     [](Snapshot& w) { ASSERT_TRUE(nudgeMarker(w.table, 9, MarkerNudge::EndLater, kLastOffset)); }},
    {"remark", [](Snapshot& w) { ASSERT_TRUE(w.table.setRemark(4998, "x")); }},
    {"colour", [](Snapshot& w) { w.table.setColor(5, 0x123456); }},
    {"recolour by colour", [](Snapshot& w) { w.table.recolorAll(0xACFFFF, 0x654321); }},
    {"clear listed markers",
     [](Snapshot& w) {
         // Rows to clear are given as a list of indexes.
         const std::vector<int> rows = {3, 700, 4000};
         w.table.removeWhere(rows);
     }},
    {"bulk save",
     [](Snapshot& w) {
         // Odd lines get "new" while even lines repeat their remark, so only half the markers
         // change and changed is true.
         std::vector<std::string> lines;
         for (int i = 0; i < w.table.count(); ++i)
             lines.push_back(bulkRemarkTag(i) +
                             (i % 2 ? "new" : std::string(w.table[i].remarkText())));
         ASSERT_TRUE(storeBulkRemarks(w.table, lines).changed);
     }},
    {"quote", [](Snapshot& w) { w.table = fullTable(12); }},
    {"link lines", [](Snapshot& w) { w.header.linkLines = 1; }},
    {"linked scrolling", [](Snapshot& w) { w.header.linkedScrolling = 1; }},
};

// Test names may hold only letters, digits and underscores, so every other character of kind
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(MarkerHistory, EveryKindOfStep, ::testing::ValuesIn(kSteps),
                         [](const auto& instance) {
                             std::string name = instance.param.kind;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// One remark change on a full table keeps the step under four records plus 1024 bytes. Recording
// an unchanged table returns false and adds no step.
TEST(MarkerHistory, StepsHoldOnlyTheRecordsThatChanged) {
    MarkerTable table = fullTable();
    MarkerHistory history;
    history.reset(table, {});
    ASSERT_TRUE(table.setRemark(2000, "changed"));
    ASSERT_TRUE(history.record(table, {}, "remark"));
    // One record before and after, not two tables of 5,000.
    EXPECT_LT(history.memoryBytes(), 4 * sizeof(MarkerRecord) + 1024);
    EXPECT_FALSE(history.record(table, {}, "nothing"));
    EXPECT_EQ(history.stepCount(), 1u);
}

// The names follow the undo position, and undoName is empty when there is nothing to undo.
TEST(MarkerHistory, NamesFollowUndoAndANewStepDropsRedo) {
    MarkerTable table = fullTable(10);
    MarkerHistory history;
    history.reset(table, {});
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoName(), "");
    table.setColor(1, 1);
    history.record(table, {}, "one");
    table.setColor(2, 2);
    history.record(table, {}, "two");
    EXPECT_EQ(history.undoName(), "two");
    // Receives the switches each undo restores; they are not checked here.
    WorkSwitches s;
    history.undo(table, s);
    EXPECT_EQ(history.undoName(), "one");
    EXPECT_EQ(history.redoName(), "two");
    // The table equals the state after "one", so nothing is recorded.
    EXPECT_FALSE(history.record(table, {}, "nothing"));
    EXPECT_TRUE(history.canRedo()) << "only a change drops what could be redone";
    table.setColor(3, 3);
    history.record(table, {}, "three");
    EXPECT_FALSE(history.canRedo());
    // These two undos take back "three" and "one". Marker 2 ends as it began because "two" was
    // dropped with the redo branch.
    history.undo(table, s);
    history.undo(table, s);
    EXPECT_EQ(table.records()[1].color, fullTable(10).records()[1].color);
    EXPECT_EQ(table.records()[2].color, fullTable(10).records()[2].color)
        << "the undone step two stays undone";
    // Nothing is left to undo, so undo returns nullptr.
    EXPECT_EQ(history.undo(table, s), nullptr);
}

// markSaved marks the state after "a". Undoing "b" returns to it and redo comes back to it.
TEST(MarkerHistory, SavedStateFollowsUndoRedoAndIsLostWithTheRedoBranch) {
    MarkerTable table = fullTable(4);
    MarkerHistory history;
    history.reset(table, {});
    EXPECT_TRUE(history.atSaved());
    table.setColor(0, 1);
    history.record(table, {}, "a");
    EXPECT_FALSE(history.atSaved());
    history.markSaved();
    table.setColor(0, 2);
    history.record(table, {}, "b");
    WorkSwitches s;
    history.undo(table, s);
    EXPECT_TRUE(history.atSaved());
    history.undo(table, s);
    EXPECT_FALSE(history.atSaved()) << "undo goes back past the save";
    history.redo(table, s);
    EXPECT_TRUE(history.atSaved());
    history.undo(table, s);
    // A new step where the saved state was a redo away: that state is gone for good.
    table.setColor(1, 5);
    history.record(table, {}, "c");
    EXPECT_FALSE(history.atSaved()) << "as many steps from the start as the save, yet not it";
    history.undo(table, s);
    EXPECT_FALSE(history.atSaved());
}

// recordBytes adds steps that change no marker, between marker steps.
TEST(MarkerHistory, ForgottenByteStepsLeaveTheMarkerStepsAndTheSavedStateInPlace) {
    MarkerTable table = fullTable(4);
    const MarkerTable start = table;
    MarkerHistory history;
    history.reset(table, {});
    table.setColor(0, 1);
    history.record(table, {}, "a");
    history.recordBytes("w1", {0x10, {1}, {2}, "/f", 100});
    history.markSaved();
    table.setColor(1, 2);
    history.record(table, {}, "b");
    history.recordBytes("w2", {0x20, {3}, {4}, "/f", 100});
    WorkSwitches s;
    ASSERT_EQ(history.undo(table, s)->name, "w2");
    // forgetByteSteps drops w1 and w2 and returns their count. With w2 gone, nothing is left to
    // redo.
    EXPECT_EQ(history.forgetByteSteps(), 2u);
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoName(), "b");
    // The save taken after w1 now matches the state after "a".
    history.undo(table, s);
    // Saved after w1, which changed no marker: the state after "a" is the saved one.
    EXPECT_TRUE(history.atSaved());
    history.undo(table, s);
    EXPECT_EQ(table.records().size(), start.records().size());
    EXPECT_TRUE(
        std::equal(table.records().begin(), table.records().end(), start.records().begin()));

    // Only the step undo would take next.
    history.redo(table, s);
    history.recordBytes("w3", {0x30, {5}, {6}, "/f", 100});
    table.setColor(2, 3);
    history.record(table, {}, "c");
    history.undo(table, s);
    ASSERT_EQ(history.nextUndo()->name, "w3");
    EXPECT_EQ(history.forgetNextByteStep(false), 0u) << "redo would take a marker step";
    // With true, w3 is forgotten even though "c" waits to be redone. The names then skip it, and
    // redo still restores marker 2's colour 3.
    EXPECT_EQ(history.forgetNextByteStep(true), 1u);
    EXPECT_EQ(history.undoName(), "a");
    EXPECT_EQ(history.redoName(), "c");
    ASSERT_NE(history.redo(table, s), nullptr);
    EXPECT_EQ(table[2].color, ColorRef{3});
}

// Edits recorded with one merge key fold into one step, so undoing three remark edits returns
// straight to "remark 1".
TEST(MarkerHistory, MergedEditsAreOneStepAndVanishWhenTypedBack) {
    MarkerTable table = fullTable(3);
    MarkerHistory history;
    history.reset(table, {});
    const auto key = history.newMergeKey();
    for (const char* text : {"a", "ab", "abc"}) {
        ASSERT_TRUE(table.setRemark(1, text));
        history.record(table, {}, "remark", key);
    }
    EXPECT_EQ(history.stepCount(), 1u);
    WorkSwitches s;
    history.undo(table, s);
    EXPECT_EQ(table[1].remarkText(), "remark 1");
    history.redo(table, s);
    EXPECT_EQ(table[1].remarkText(), "abc");

    // A save in between keeps the saved state reachable: the next edit is a step of its own.
    history.markSaved();
    ASSERT_TRUE(table.setRemark(1, "abcd"));
    history.record(table, {}, "remark", key);
    EXPECT_EQ(history.stepCount(), 2u);

    // Typed back to the text before the merged run: no step is left of it, and the saved state
    // is where the history stands again.
    const MarkerTable original = table;
    const auto other = history.newMergeKey();
    ASSERT_TRUE(table.setRemark(1, "x"));
    history.record(table, {}, "remark", other);
    ASSERT_TRUE(table.setRemark(1, "abcd"));
    history.record(table, {}, "remark", other);
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_FALSE(history.atSaved()) << "still one step past the save of \"abc\"";
    EXPECT_EQ(table.records()[1], original.records()[1]);
}

// With a bound of 5, eight colour steps keep colours 4 to 8. Undoing all of them leaves colour 3,
// the state after step 3.
TEST(MarkerHistory, OldestStepsAreDroppedBeyondEitherBound) {
    MarkerTable table = fullTable(20);
    MarkerHistory byCount(5, MarkerHistory::kMaxBytes);
    byCount.reset(table, {});
    for (ColorRef c = 1; c <= 8; ++c) {
        table.setColor(0, c);
        byCount.record(table, {}, "colour " + std::to_string(c));
    }
    EXPECT_EQ(byCount.stepCount(), 5u);
    WorkSwitches s;
    while (byCount.undo(table, s)) {
    }
    EXPECT_EQ(table[0].color, 3u) << "steps 1 to 3 were dropped";
    EXPECT_FALSE(byCount.atSaved()) << "the saved state is out of reach";

    // Three clears of 5,000 markers do not fit in four of their own size.
    MarkerTable big = fullTable();
    // Size of one whole table of records; the history may hold four of them.
    const std::size_t clearBytes = big.count() * sizeof(MarkerRecord);
    MarkerHistory byBytes(MarkerHistory::kMaxSteps, 4 * clearBytes);
    byBytes.reset(big, {});
    // Six steps are recorded here and the oldest are dropped to stay within the byte bound,
    // leaving the newest three, with "quote" on top.
    for (int n = 0; n < 3; ++n) {
        big.clear();
        byBytes.record(big, {}, "clear");
        big = fullTable();
        byBytes.record(big, {}, "quote");
    }
    EXPECT_LE(byBytes.memoryBytes(), 4 * clearBytes);
    EXPECT_EQ(byBytes.stepCount(), 3u);
    EXPECT_EQ(byBytes.undoName(), "quote");

    MarkerHistory standard;
    standard.reset(table, {});
    // Each change sets a colour not held before on that marker, so all 1100 are real steps and the
    // default step cap is reached.
    for (int n = 0; n < 1100; ++n) {
        table.setColor(n % 20, static_cast<ColorRef>(n));
        standard.record(table, {}, "colour");
    }
    EXPECT_EQ(standard.stepCount(), MarkerHistory::kMaxSteps);
}

} // namespace
} // namespace byzel
