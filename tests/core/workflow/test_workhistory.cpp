/*
 * Checks that a work's modified flag and window title follow its undo history, measured against
 * the point it was last saved at. Each test first builds a saved work through the fixture: a dump
 * file opened as a new work, one marker laid and recorded as a step, and the work saved under a
 * chosen marker file name. The test then drives `Work` directly and the `DocumentWorkflow` it is
 * wired to. A title listener gathers every title `Work` reports. `ScriptedUi` supplies the file
 * choices and answers that the workflow asks for.
 */
#include "core/dumpfile/workfolder.h"
#include "core/markerfile/markerfile.h"
#include "core/markers/stepnames.h"
#include "core/settings/memorysettings.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"
#include "quietview.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

// Builds a `DocumentWorkflow` over its own temporary folder, in-memory settings and recent-file
// list. `flow` takes references to the fields above it, so those fields must stay declared before
// it.
class WorkHistoryTest : public ::testing::Test {
protected:
    WorkHistoryTest() {
        // Collects every title the work announces, so a test can check the latest one without
        // asking `work` itself.
        work.setTitleListener([this](const std::string& title) { titles.push_back(title); });
    }

    // A named work on a fresh dump file, saved with one marker.
    void startSavedWork() {
        // Every test relies on this path: a 256-byte zero file, one marker over bytes 0 to 3
        // recorded as a step, then a save. This leaves the history one step deep and marks that
        // step as the saved point.
        ASSERT_TRUE(flow.openAsNewWork(tmp.write("data.bin", std::vector<std::uint8_t>(256))));
        work.markers().append(0, 3, 0x0000FF);
        work.recordStep(stepname::layMarker(1));
        // `saveWorkAs` asks the UI for a name, so the file choice has to be queued before the
        // call.
        ui.chooseFile(tmp.path("work.mkg"));
        ASSERT_EQ(flow.saveWorkAs(), SaveOutcome::Saved);
        ASSERT_FALSE(work.modified());
    }

    TempFolder tmp;
    WorkFolder workFolder{tmp.path()};
    Work work{workFolder};
    ViewState viewState;
    testing::QuietView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    DocumentWorkflow flow{work, viewState, view, ui, settings, recent, tmp.path()};
    std::vector<std::string> titles;
};

TEST_F(WorkHistoryTest, ModifiedFlagAndTitleFollowTheHistoryAcrossSave) {
    startSavedWork();
    work.markers().setColor(0, 0x00FF00);
    work.recordStep(stepname::markerColor(1));
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(work.title(), "work*");

    // Undoing the colour step returns to the saved point, so the flag clears and the title loses
    // its star.
    work.undo();
    EXPECT_FALSE(work.modified()) << "back at the saved state";
    EXPECT_EQ(titles.back(), "work");
    const auto shownBefore = ui.shown().size();
    EXPECT_TRUE(flow.confirmExit());
    EXPECT_EQ(ui.shown().size(), shownBefore) << "closing asks nothing at the saved state";

    // The history reaches back past the save point. Undoing the first marker leaves an empty table
    // that matches no saved state. Redoing walks forward again, and the flag is clear only at the
    // step that was saved.
    work.undo();
    EXPECT_TRUE(work.modified()) << "undo goes back past the save";
    EXPECT_TRUE(work.markers().empty());
    work.redo();
    EXPECT_FALSE(work.modified());
    work.redo();
    EXPECT_TRUE(work.modified());
    // Saving at the colour step moves the saved point there. After that, the undo is what marks
    // the work changed and the redo is what clears it.
    ASSERT_TRUE(flow.saveWork());
    work.undo();
    EXPECT_TRUE(work.modified());
    work.redo();
    EXPECT_FALSE(work.modified());
}

TEST_F(WorkHistoryTest, SwitchesAreStepsThatMarkTheWorkChanged) {
    startSavedWork();
    work.header().linkLines = 1;
    work.recordStep(std::string(stepname::kLinkLines));
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(work.history().undoName(), stepname::kLinkLines);
    work.undo();
    EXPECT_EQ(work.header().linkLines, 0);
    EXPECT_FALSE(work.modified());
}

TEST_F(WorkHistoryTest, ChangesOutsideTheHistoryStayUntilSaved) {
    startSavedWork();
    // Recording a step after `setModified(true)` would leave the forced flag in doubt. The order
    // here first records the colour step and then forces the flag, so the undo has to leave the
    // flag set.
    work.markers().setColor(0, 1);
    work.recordStep("colour");
    // A rewrite of the dump file is no step: undoing the markers does not make it unsaved.
    work.setModified(true);
    work.undo();
    EXPECT_TRUE(work.modified());
    ASSERT_TRUE(flow.saveWork());
    EXPECT_FALSE(work.modified());
}

TEST_F(WorkHistoryTest, AChangeThatSkippedItsStepIsStillUndoneAlone) {
    startSavedWork();
    // The marker is appended without `recordStep`. The undo still removes exactly that marker and
    // returns a step. The one laid before the save survives.
    work.markers().append(8, 9, 1);
    EXPECT_NE(work.undo(), nullptr);
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_EQ(work.markers()[0].start, 0) << "the marker laid before the save stays";
}

TEST_F(WorkHistoryTest, OpeningOrClosingAWorkStartsAFreshHistory) {
    startSavedWork();
    work.markers().setColor(0, 1);
    work.recordStep("colour");
    // The colour change is unsaved, so opening another file asks first. The scripted No discards
    // the change rather than saving it.
    ui.answer(No);
    ASSERT_TRUE(flow.openAsNewWork(tmp.write("other.bin", std::vector<std::uint8_t>(64))));
    EXPECT_FALSE(work.history().canUndo());
    EXPECT_FALSE(work.modified());

    // Loading the saved marker file gives back its single marker with an empty history. The undo
    // then has nothing to take, returns `nullptr`, and the work stays unmodified.
    ASSERT_TRUE(flow.loadMarkerFile(tmp.path("work.mkg")));
    EXPECT_FALSE(work.history().canUndo());
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_EQ(work.undo(), nullptr);
    EXPECT_FALSE(work.modified());
}

TEST_F(WorkHistoryTest, QuotedMarkersCanBeTakenBackButStayUnsaved) {
    startSavedWork();
    // Another marker file with two markers over the same dump file.
    HeaderBlock header;
    ASSERT_TRUE(header.setDumpPath(tmp.path("data.bin")));
    MarkerTable other;
    other.append(16, 31, 1);
    other.append(40, 41, 2);
    ASSERT_TRUE(writeMarkerFile(tmp.path("other.mkg"), header, other, false, ui));

    // The Yes answer is queued first and the file choice after it, in the order the quote command
    // asks for them.
    ui.answer(Yes).chooseFile(tmp.path("other.mkg"));
    ASSERT_TRUE(flow.quoteMarkers());
    EXPECT_EQ(work.markers().count(), 2);
    EXPECT_EQ(work.history().undoName(), stepname::kQuoteMarkers);
    work.undo();
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_EQ(work.markers()[0].end, 3);
    EXPECT_TRUE(work.modified()) << "the work is unnamed now: nothing saved holds it";
}

} // namespace
} // namespace byzel
