/*
 * Checks that saving a work keeps a fingerprint of the dump bytes under its markers when the
 * Fingerprints setting allows it, and what the work does with that fingerprint later. The fixture
 * saves a patterned dump with three markers through the rig's workflow. A replaceable pass runner
 * lets tests count, or stop, the pass that takes the fingerprint. Work::currentFingerprint yields
 * the held fingerprint only while the dump generation and every marker range match what it was
 * taken of, while fingerprint() keeps it for re-finding. Reopening the marker file after bytes are
 * inserted into the dump asks whether to re-find, shows a result list, and moves checked markers
 * in one undoable step.
 */
#include "core/markerfile/markerfile.h"
#include "core/markers/stepnames.h"
#include "core/refind/fingerprint.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::TempFolder;
using testing::WorkflowRig;

// Settings key, written as 0 under section::Settings to switch fingerprints off.
constexpr std::string_view kFingerprints = "Fingerprints";

// Bytes that never repeat within a marker's reach, so every marker can be found again.
std::vector<std::uint8_t> patternedBytes(std::size_t size = 4096) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        // Each step advances a 32-bit linear congruential state, which wraps modulo 2^32 through
        // unsigned overflow.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 become the byte, since the lowest bits of such a state repeat over short
        // periods.
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

class FingerprintKeepingTest : public ::testing::Test {
protected:
    // A named work on a patterned dump file with three markers, saved with the settings as
    // they are.
    void startSavedWork() {
        // Kept so tests can rebuild the dump with bytes inserted and compare against its size.
        dumpBytes = patternedBytes();
        ASSERT_TRUE(rig.flow.openAsNewWork(rig.tmp.write("data.bin", dumpBytes)));
        // Markers at 16..31, 1000..1003 and 3000..3099; inserting bytes at offset 500 later leaves
        // the first in place and shifts the other two.
        rig.work.markers().append(16, 31, 0x0000FF);
        rig.work.markers().append(1000, 1003, 0x00FF00);
        rig.work.markers().append(3000, 3099, 0xFF0000);
        // Recording a step marks the work changed, so the save writes it.
        rig.work.recordStep("markers");
        rig.ui.chooseFile(rig.tmp.path("work.mkg"));
        // chooseFile scripts the answer to the file dialog that saveWorkAs opens; with the setting
        // left alone this save takes a fingerprint in one pass, as the saving test counts.
        ASSERT_EQ(rig.flow.saveWorkAs(), SaveOutcome::Saved);
    }
    // The image today's program writes for the work, without any fingerprint.
    [[nodiscard]] std::vector<std::uint8_t> plainImage() const {
        // Built from the live header and records, so a saved image equal to it proves nothing was
        // written beyond the plain format.
        return encodeMarkerFile(rig.work.header(), rig.work.markers().records());
    }
    [[nodiscard]] std::vector<std::uint8_t> savedImage() const {
        return TempFolder::read(rig.tmp.path("work.mkg"));
    }
    // Start and end pairs in table order, the form the expected lists compare against.
    [[nodiscard]] std::vector<std::pair<Offset, Offset>> ranges() const {
        std::vector<std::pair<Offset, Offset>> r;
        for (const auto& m : rig.work.markers().records())
            r.emplace_back(m.start, m.end);
        return r;
    }

    WorkflowRig rig;
    std::vector<std::uint8_t> dumpBytes;
};

TEST_F(FingerprintKeepingTest, WithFingerprintsOffTheSavedFileIsThePlainFormat) {
    rig.settings.writeInt(section::Settings, kFingerprints, 0);
    int passes = 0;
    // Counts passes and still runs each one inline through runPassHere, so a count of zero means
    // no pass was started.
    rig.flow.setPassRunner([&passes](std::string_view, const Pass& pass) {
        ++passes;
        return runPassHere(pass);
    });
    startSavedWork();
    EXPECT_EQ(savedImage(), plainImage());
    EXPECT_EQ(passes, 0) << "no fingerprint is taken when none is kept";
    EXPECT_FALSE(rig.work.fingerprint());

    rig.work.markers().setColor(0, 0x00FFFF);
    rig.work.recordStep(stepname::markerColor(1));
    ASSERT_TRUE(rig.flow.saveWork());
    EXPECT_EQ(savedImage(), plainImage());
}

TEST_F(FingerprintKeepingTest, AStoppedFingerprintStillSavesTheMarkers) {
    // The user stops the pass at once: the save goes on without a fingerprint.
    rig.flow.setPassRunner([](std::string_view, const Pass&) { return false; });
    startSavedWork();
    // The work counts as saved even though no fingerprint was taken.
    EXPECT_FALSE(rig.work.modified());
    EXPECT_EQ(savedImage(), plainImage());
    EXPECT_FALSE(rig.work.fingerprint());
    // The only message is the usual one that the file was saved, with no warning about the missing
    // fingerprint.
    EXPECT_EQ(rig.ui.shownIds(), std::vector<int>{msg::SavedMarkerFile});
}

TEST_F(FingerprintKeepingTest, TheHeldFingerprintServesOnlyWhileDumpAndMarkersStayAsTaken) {
    startSavedWork();
    // Built by hand from the dump size and the current ranges, with the third field of each entry
    // left at 0.
    DumpFingerprint fingerprint;
    fingerprint.size = static_cast<std::int64_t>(dumpBytes.size());
    for (const auto& [start, end] : ranges())
        fingerprint.markers.push_back({start, end, 0});
    // Held with the dump's present generation, it matches both the dump and the markers, so it
    // counts as current.
    rig.work.holdFingerprint(fingerprint, rig.work.dump().generation());
    EXPECT_NE(rig.work.currentFingerprint(), nullptr);

    // Another colour or remark does not touch the bytes the fingerprint describes.
    rig.work.markers().setColor(1, 0x123456);
    EXPECT_NE(rig.work.currentFingerprint(), nullptr);

    // A copy of the records as taken, used to put the table back after each change so every check
    // below tests one difference alone.
    const auto taken = rig.work.markers().records();
    const std::vector<MarkerRecord> saved(taken.begin(), taken.end());
    rig.work.markers().append(2000, 2001, 0x0000FF);
    EXPECT_EQ(rig.work.currentFingerprint(), nullptr) << "a marker more";
    rig.work.markers().assign({saved[0], saved[1]});
    EXPECT_EQ(rig.work.currentFingerprint(), nullptr) << "a marker less";
    rig.work.markers().assign(saved);
    // Moving the end by a single byte already breaks the match.
    rig.work.markers().setRange(2, 3000, 3098);
    EXPECT_EQ(rig.work.currentFingerprint(), nullptr) << "a marker's range";
    rig.work.markers().assign(saved);

    // With no generation the fingerprint cannot match the open dump file, yet it stays held.
    rig.work.holdFingerprint(fingerprint, std::nullopt);
    EXPECT_EQ(rig.work.currentFingerprint(), nullptr) << "taken of another file";
    EXPECT_TRUE(rig.work.fingerprint()) << "still held for re-finding";

    rig.work.holdFingerprint(fingerprint, rig.work.dump().generation());
    const std::string dumpPath = rig.work.dump().path();
    // After reopenDumpFile, a fingerprint held with the earlier generation no longer counts as
    // current.
    ASSERT_TRUE(rig.flow.reopenDumpFile(dumpPath, true));
    EXPECT_EQ(rig.work.currentFingerprint(), nullptr) << "the dump file was opened again";
}

// Fingerprints saved with the work and checked when it is opened again.
class FingerprintFlowTest : public FingerprintKeepingTest {
protected:
    // The dump file rewritten with 100 bytes put in front of the second marker.
    void insertBytesBeforeSecondMarker() {
        auto changed = dumpBytes;
        // 100 bytes of 0xEE at offset 500 push every later byte on by 100: 1000..1003 becomes
        // 1100..1103 and 3000..3099 becomes 3100..3199, while 16..31 stays.
        changed.insert(changed.begin() + 500, 100, 0xEE);
        // Writes over the same path the work's dump refers to.
        rig.tmp.write("data.bin", changed);
    }
    bool reopen() {
        // Clears the UI record first, so wasShown and refoundShown reflect only this load.
        rig.ui.clearRecord();
        return rig.flow.loadMarkerFile(rig.tmp.path("work.mkg"));
    }
};

TEST_F(FingerprintFlowTest, SavingKeepsAFingerprintAndTakesItAgainOnlyAfterAChange) {
    int passes = 0;
    rig.flow.setPassRunner([&passes](std::string_view, const Pass& pass) {
        ++passes;
        return runPassHere(pass);
    });
    startSavedWork();
    // One pass: the first save takes the fingerprint.
    EXPECT_EQ(passes, 1);
    const auto contents = parseMarkerFile(savedImage());
    ASSERT_TRUE(contents && contents->fingerprint);
    EXPECT_EQ(contents->fingerprint->size, static_cast<std::int64_t>(dumpBytes.size()));
    ASSERT_TRUE(rig.work.fingerprint());
    EXPECT_EQ(rig.work.fingerprint()->markers.size(), 3u);

    ASSERT_TRUE(rig.flow.saveWork());
    EXPECT_EQ(passes, 1) << "nothing changed: the fingerprint is written again as it was";
    // Moving the first marker's start from 16 to 17 makes the held fingerprint stale, so the next
    // save takes a new one that records 17.
    rig.work.markers().setRange(0, 17, 31);
    rig.work.recordStep(stepname::markerRange(1));
    ASSERT_TRUE(rig.flow.saveWork());
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(rig.work.fingerprint()->markers.front().start, 17);

    rig.settings.writeInt(section::Settings, kFingerprints, 0);
    ASSERT_TRUE(rig.flow.saveWork());
    EXPECT_EQ(savedImage(), plainImage()) << "switched off, the kept fingerprint goes too";
    EXPECT_FALSE(rig.work.fingerprint());
}

TEST_F(FingerprintFlowTest, AnUnchangedDumpFileOpensWithoutAQuestion) {
    startSavedWork();
    ASSERT_TRUE(reopen());
    // The dump still matches the fingerprint, so no re-find question is asked.
    EXPECT_FALSE(rig.ui.wasShown(msg::AskRefindMarkers));
    EXPECT_NE(rig.work.currentFingerprint(), nullptr) << "checked: a save may write it again";
}

TEST_F(FingerprintFlowTest, DecliningOrCancellingTheReFindChangesNothing) {
    startSavedWork();
    const auto before = ranges();
    insertBytesBeforeSecondMarker();

    // Answering No to the re-find question leaves the ranges, the modified flag and the undo
    // history as they were.
    rig.ui.answer(No);
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(rig.ui.wasShown(msg::AskRefindMarkers));
    EXPECT_TRUE(rig.ui.refoundShown().empty());
    EXPECT_EQ(ranges(), before);
    EXPECT_FALSE(rig.work.modified());
    EXPECT_FALSE(rig.work.history().canUndo());
    EXPECT_TRUE(rig.work.fingerprint()) << "kept for the command";

    // Yes, then nullopt for the result list, cancels that list: it is shown once but nothing
    // moves.
    rig.ui.answer(Yes).answerRefound(std::nullopt);
    ASSERT_TRUE(reopen());
    ASSERT_EQ(rig.ui.refoundShown().size(), 1u);
    EXPECT_EQ(ranges(), before);
    EXPECT_FALSE(rig.work.modified());
    EXPECT_FALSE(rig.work.history().canUndo());
}

TEST_F(FingerprintFlowTest, TakingTheListMovesTheMarkersInOneUndoableStep) {
    startSavedWork();
    const auto before = ranges();
    insertBytesBeforeSecondMarker();

    rig.ui.answer(Yes).answerRefound(std::vector<bool>{true, true, true});
    ASSERT_TRUE(reopen());
    ASSERT_EQ(rig.ui.refoundShown().size(), 1u);
    const auto& shown = rig.ui.refoundShown().front();
    // proposed is the check state the list starts with; all three markers are proposed.
    EXPECT_EQ(shown.proposed, (std::vector<bool>{true, true, true}));
    // Marker 0 lies before offset 500 and is found where it was; marker 1 is found 100 bytes
    // later.
    EXPECT_EQ(shown.results[0].outcome, RefindOutcome::AtOldPlace);
    EXPECT_EQ(shown.results[1].shift, 100);
    EXPECT_EQ(ranges(),
              (std::vector<std::pair<Offset, Offset>>{{16, 31}, {1100, 1103}, {3100, 3199}}));
    EXPECT_TRUE(rig.work.modified());
    EXPECT_EQ(rig.work.history().undoName(), stepname::kRefindMarkers);

    // A single undo returns all three ranges and leaves nothing more to undo.
    rig.work.undo();
    EXPECT_EQ(ranges(), before);
    EXPECT_FALSE(rig.work.history().canUndo()) << "one step holds every marker";
}

TEST_F(FingerprintFlowTest, OnlyTheCheckedMarkersMove) {
    startSavedWork();
    insertBytesBeforeSecondMarker();
    // Unchecked, marker 1 keeps 1000..1003 although it was found at 1100..1103.
    rig.ui.answer(Yes).answerRefound(std::vector<bool>{true, false, true});
    ASSERT_TRUE(reopen());
    EXPECT_EQ(ranges(),
              (std::vector<std::pair<Offset, Offset>>{{16, 31}, {1000, 1003}, {3100, 3199}}));
}

TEST_F(FingerprintFlowTest, AMarkerWhoseNewPlaceAnUncheckedOneHoldsStaysAndTheUserIsTold) {
    startSavedWork();
    // A fourth marker at 1102..1105, saved so the fingerprint includes it; after the insertion,
    // marker 1 would move to 1100..1103 and overlap it.
    rig.work.markers().append(1102, 1105, 0x00FFFF);
    rig.work.recordStep("in the way");
    ASSERT_TRUE(rig.flow.saveWork());
    insertBytesBeforeSecondMarker();

    // Left unchecked, the new marker stays on bytes the second one would move onto.
    rig.ui.answer(Yes).answerRefound(std::vector<bool>{true, true, false, true});
    ASSERT_TRUE(reopen());
    EXPECT_EQ(ranges(), (std::vector<std::pair<Offset, Offset>>{
                            {16, 31}, {1000, 1003}, {1102, 1105}, {3100, 3199}}));
    ASSERT_TRUE(rig.ui.wasShown(msg::RefoundLeftInPlace));
    // The message text starts with the count of markers left in place, here 1.
    EXPECT_EQ(rig.ui.shown().back().text.substr(0, 1), "1");
}

TEST_F(FingerprintFlowTest, ASecondReFindBeforeSavingJudgesTheMarkersAsTheyLieNow) {
    startSavedWork();
    insertBytesBeforeSecondMarker();
    // Marker 2 at 3000..3099 is left unchecked, so it stays while marker 1 moves to 1100..1103.
    rig.ui.answer(Yes).answerRefound(std::vector<bool>{true, true, false});
    ASSERT_TRUE(reopen());
    // A marker laid now where the second one lay at the last save.
    rig.work.markers().append(1000, 1003, 0x00FFFF);
    rig.work.recordStep("laid after");

    rig.ui.answerRefound(std::nullopt);
    // With the list cancelled, the command returns false.
    EXPECT_FALSE(rig.flow.refindFromFingerprint());
    ASSERT_EQ(rig.ui.refoundShown().size(), 2u);
    const auto& second = rig.ui.refoundShown().back().results;
    // Maps each result back to its marker's current start; a start with no result counts as
    // NotFound.
    const auto outcomeAt = [&](Offset start) {
        for (const auto& r : second)
            if (rig.work.markers()[static_cast<int>(r.index)].start == start)
                return r.outcome;
        return RefindOutcome::NotFound;
    };
    EXPECT_EQ(outcomeAt(16), RefindOutcome::AtOldPlace);
    EXPECT_EQ(outcomeAt(1100), RefindOutcome::AtOldPlace) << "moved already";
    EXPECT_EQ(outcomeAt(3000), RefindOutcome::Moved) << "not taken, still to be moved";
    EXPECT_EQ(outcomeAt(1000), RefindOutcome::NotFound) << "never fingerprinted";

    // Saved and opened again, the marker not taken is still to be moved: the save did not
    // take the bytes under it now for the ones it was laid on.
    ASSERT_TRUE(rig.flow.saveWork());
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(rig.ui.wasShown(msg::AskRefindMarkers)) << "the file is the one saved with";
    rig.ui.answerRefound(std::nullopt);
    EXPECT_FALSE(rig.flow.refindFromFingerprint());
    const auto& third = rig.ui.refoundShown().back().results;
    // After the reopen, every marker except the one at 3000 is found in place.
    for (const auto& r : third)
        EXPECT_EQ(r.outcome, rig.work.markers()[static_cast<int>(r.index)].start == 3000
                                 ? RefindOutcome::Moved
                                 : RefindOutcome::AtOldPlace)
            << r.index;
}

TEST_F(FingerprintFlowTest, TheCommandReFindsByTheHeldFingerprint) {
    EXPECT_FALSE(rig.flow.refindFromFingerprint()) << "no work open";
    startSavedWork();
    insertBytesBeforeSecondMarker();
    const std::string dumpPath = rig.work.dump().path();
    // Reopening the dump after the insertion does not show the re-find list.
    ASSERT_TRUE(rig.flow.reopenDumpFile(dumpPath, true));
    EXPECT_TRUE(rig.ui.refoundShown().empty()) << "asked for, not offered";
    rig.ui.answerRefound(std::vector<bool>{true, true, true});
    // With all three checked, the command moves the third marker to 3100..3199.
    EXPECT_TRUE(rig.flow.refindFromFingerprint());
    EXPECT_EQ(ranges()[2], (std::pair<Offset, Offset>{3100, 3199}));
}

} // namespace
} // namespace byzel
