/*
 * Tests for DocumentWorkflow's opening, closing, saving, quoting, dropping and recent-file flows.
 * The fixture wires one Work, ViewState, counting view, scripted UI, in-memory settings and recent
 * list into a single workflow over a temporary folder. Each test queues the UI's answers and
 * chosen files in the order the workflow is expected to ask for them. It then checks the messages
 * shown, the file requests made, and the resulting state of the work, settings and recent list.
 */
#include "core/dumpfile/workfolder.h"
#include "core/markerfile/markerfile.h"
#include "core/settings/memorysettings.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/dumprelocation.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

// Counts every layout, repaint and popup-hide call, so a test can check that the workflow
// refreshed the view, for example view.repaints >= 1 after a load.
struct RecordingView : WorkView {
    void layOut() override { ++layOuts; }
    void repaint() override { ++repaints; }
    void hidePopup() override { ++popupsHidden; }
    int layOuts = 0, repaints = 0, popupsHidden = 0;
};

// Builds a marker covering start to end with a fixed colour; the tests look only at start values
// and marker counts.
MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = 0x0000FF;
    return r;
}

class DocumentWorkflowTest : public ::testing::Test {
protected:
    // The constructor body runs after every member, flow included, has been built. So the program
    // folder handed to flow exists before any test body runs, and tests that need a SampleData
    // folder create it beneath.
    DocumentWorkflowTest() { std::filesystem::create_directory(tmp.path("program")); }

    // The file holds size bytes of 0x41, 64 by default. A size check such as dump().size() == 64
    // therefore tells which dump file is loaded.
    std::string dumpFile(std::string_view name, std::size_t size = 64) {
        return tmp.write(name, std::vector<std::uint8_t>(size, 0x41));
    }
    // A marker file for the dump file at dumpPath, holding the given markers.
    std::string markerFile(std::string_view name, std::string_view dumpPath,
                           std::vector<MarkerRecord> records = {marker(0, 3)}) {
        HeaderBlock header;
        // A dump path the header refuses fails the calling test here rather than at a later, less
        // telling check.
        EXPECT_TRUE(header.setDumpPath(dumpPath));
        // Switching this on lets DisplaySwitchesOutliveClosingAndSearchHitDoesNot see that the
        // switch survives closing.
        header.linkLines = 1;
        MarkerTable table;
        table.assign(std::move(records));
        const std::string path = tmp.path(name);
        EXPECT_TRUE(writeMarkerFile(path, header, table, false, ui));
        return path;
    }
    // An unnamed, modified work on a fresh dump file.
    void startModifiedWork() {
        ASSERT_TRUE(flow.openAsNewWork(dumpFile("current.bin")));
        // Later tests check markers()[0].start == 8 to show that this marker was left in place.
        work.markers().assign({marker(8, 9)});
        work.setModified(true);
    }

    TempFolder tmp;
    WorkFolder workFolder{tmp.path()};
    Work work{workFolder};
    ViewState viewState;
    RecordingView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    // Members are built in declaration order, so everything flow holds references to (work,
    // viewState, view, ui, settings, recent) already exists when flow is constructed.
    DocumentWorkflow flow{work, viewState, view, ui, settings, recent, tmp.path("program")};
};

TEST_F(DocumentWorkflowTest, ExitAsksOnlyAboutAnOpenChangedWork) {
    // With no work open, and then with an unchanged work, exit is allowed without any dialog.
    EXPECT_TRUE(flow.confirmExit());
    ASSERT_TRUE(flow.openAsNewWork(dumpFile("a.bin")));
    EXPECT_TRUE(flow.confirmExit());
    EXPECT_TRUE(ui.shown().empty());

    work.setModified(true);
    // Cancel on the save question is the only answer that keeps the program running.
    ui.answer(Cancel);
    EXPECT_FALSE(flow.confirmExit());
    // Unnamed: "save to a marker file?"; Yes opens the chooser, and cancelling it still exits.
    ui.answer(Yes);
    EXPECT_TRUE(flow.confirmExit());
    // The question is asked once per confirmExit call, so the Cancel round and the Yes round each
    // add one AskSaveUnnamed.
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskSaveUnnamed, msg::AskSaveUnnamed}));
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    // The proposed name takes the dump file's stem with the marker extension: a.bin gives a.mkg.
    EXPECT_EQ(ui.fileRequests()[0].proposedName, "a.mkg");
}

TEST_F(DocumentWorkflowTest, NewWorkAnsweredNoIsAskedAgainWhenTheOldWorkCloses) {
    startModifiedWork();
    const std::string next = dumpFile("next.bin");
    // The three queued replies answer, in turn: the first save question, the dump-file chooser
    // (next), and the save question raised again when the old work closes.
    ui.answer(No).chooseFile(next).answer(No);
    flow.newWork();
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskSaveUnnamed, msg::AskSaveUnnamed}));
    EXPECT_TRUE(work.isOpen());
    EXPECT_EQ(work.markers().count(), 0);
    EXPECT_FALSE(work.modified());
    EXPECT_EQ(work.header().dumpPathCandidates().front(), next);
    // The chosen dump path is remembered under OpenFile in the Last settings section.
    EXPECT_EQ(settings.readText(section::Last, "OpenFile"), next);
    EXPECT_EQ(ui.fileRequests()[0].title, "ダンプリストを表示するファイルを指定");
}

TEST_F(DocumentWorkflowTest, DisplaySwitchesOutliveClosingAndSearchHitDoesNot) {
    ui.chooseFile(markerFile("w.mkg", dumpFile("d.bin")));
    flow.openWork();
    // A search hit is set here so that closing can be seen to clear it.
    work.searchHit() = {4, 2};
    ASSERT_TRUE(flow.closeWork());
    EXPECT_FALSE(work.isOpen());
    // The display switch survives closing, while the dump path, search hit and marker file name
    // are reset.
    EXPECT_TRUE(work.header().linkLinesOn());
    EXPECT_TRUE(work.header().dumpPathCandidates().empty());
    EXPECT_FALSE(work.searchHit().exists());
    EXPECT_TRUE(work.isUnnamed());
    EXPECT_GE(view.popupsHidden, 1);
}

TEST_F(DocumentWorkflowTest, OpenLoadsMarkerFilesOnlyAndRemembersThem) {
    const std::string mkg = markerFile("Work.MKG", dumpFile("d.bin"));
    // The copy has marker-file content but a .bin name; openWork refuses it, so only the name
    // decides.
    std::filesystem::copy_file(mkg, tmp.path("copy.bin"));
    ui.chooseFile(tmp.path("copy.bin"));
    flow.openWork();
    EXPECT_FALSE(work.isOpen());

    // The extension here is upper case (Work.MKG) and is still accepted.
    ui.chooseFile(mkg);
    flow.openWork();
    EXPECT_TRUE(work.isOpen());
    EXPECT_EQ(work.markerFilePath(), mkg);
    EXPECT_FALSE(work.modified());
    EXPECT_EQ(recent.entries(), std::vector<std::string>{mkg});
    // Index 1 is the second request; the first went to the refused copy.bin.
    EXPECT_EQ(ui.fileRequests()[1].defaultExtension, "mkg");
}

TEST_F(DocumentWorkflowTest, UnreadableMarkerFileLeavesTheCurrentWork) {
    startModifiedWork();
    const std::string broken = tmp.write("broken.mkg", "not a marker file");
    // A failed read shows ReadFailed and leaves the changed work, with its single marker, as it
    // was.
    EXPECT_FALSE(flow.loadMarkerFile(broken));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::ReadFailed});
    EXPECT_TRUE(work.isOpen());
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(work.markers().count(), 1);
}

TEST_F(DocumentWorkflowTest, ReopeningTheChangedWorkShowsWhatWasJustSaved) {
    const std::string mkg = markerFile("w.mkg", dumpFile("d.bin"));
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    work.markers().append(10, 12, 0x0000FF);
    work.setModified(true);
    // The single Yes answers the save question about the changed work. The save writes to mkg
    // before it is read again, so the reload shows both markers and no change.
    ui.answer(Yes);
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_EQ(work.markers().count(), 2);
    EXPECT_FALSE(work.modified());
}

TEST_F(DocumentWorkflowTest, OutOfOrderMarkersAreSortedOnLoad) {
    // The markers are written out of order: 20, then 0, then 10.
    const std::string mkg =
        markerFile("w.mkg", dumpFile("d.bin"), {marker(20, 21), marker(0, 3), marker(10, 12)});
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_TRUE(work.markers().isSorted());
    EXPECT_EQ(work.markers()[0].start, 0);
    // Loading asks the view to repaint at least once.
    EXPECT_GE(view.repaints, 1);
}

TEST_F(DocumentWorkflowTest, DumpFileMovedBesideTheMarkerFileLoadsSilentlyAsChanged) {
    std::filesystem::create_directory(tmp.path("moved"));
    const std::string beside = dumpFile("moved/data.bin");
    // The stored dump path names a folder that does not exist, while data.bin lies beside the
    // marker file in moved/.
    const std::string mkg = markerFile("moved/w.mkg", tmp.path("gone/data.bin"));
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(work.modified());
    // Relocation replaces the stored path, so the work counts as changed and its title is the
    // marker file's stem with an asterisk.
    EXPECT_EQ(work.title(), "w*");
    EXPECT_EQ(work.header().dumpPathCandidates().front(), beside);
}

TEST_F(DocumentWorkflowTest, WindowsStoredPathRelocatesThroughTheSampleFolder) {
    std::filesystem::create_directory(tmp.path("program/SampleData"));
    const std::string sample = dumpFile("program/SampleData/sample.bin");
    // The stored Windows path cannot exist here, and no sample.bin lies beside w.mkg. Only
    // program/SampleData/sample.bin can be found.
    const std::string mkg = markerFile("w.mkg", "C:\\work\\sample.bin");
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_EQ(work.header().dumpPathCandidates().front(), sample);
    EXPECT_TRUE(work.modified());
    // The candidate list puts the marker file's folder first and the program's SampleData folder
    // second; the stored Windows path itself is not among them.
    EXPECT_EQ(movedDumpFileCandidates(work.header(), "/opt/byzel", "/home/u/w.mkg"),
              (std::vector<std::string>{"/home/u/sample.bin", "/opt/byzel/SampleData/sample.bin"}));
}

TEST_F(DocumentWorkflowTest, MissingDumpFileIsOfferedForChoosing) {
    const std::string mkg = markerFile("w.mkg", tmp.path("gone/data.bin"));
    // No to AskLocateDumpFile fails the load and leaves no work open, no markers and no name.
    ui.answer(No);
    EXPECT_FALSE(flow.loadMarkerFile(mkg));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskLocateDumpFile});
    EXPECT_FALSE(work.isOpen());
    EXPECT_EQ(work.markers().count(), 0);
    EXPECT_TRUE(work.isUnnamed());

    const std::string chosen = dumpFile("chosen.bin");
    // Yes opens the chooser. The chosen file becomes the dump path, while the marker file keeps
    // its own path.
    ui.answer(Yes).chooseFile(chosen);
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_EQ(work.header().dumpPathCandidates().front(), chosen);
    EXPECT_EQ(work.markerFilePath(), mkg);
    EXPECT_TRUE(work.modified());
}

TEST_F(DocumentWorkflowTest, DroppedFiles) {
    // Two files at once give DropOneFile; a folder gives FolderRefused. Neither opens anything.
    flow.dropFiles({dumpFile("a.bin"), dumpFile("b.bin")});
    flow.dropFiles({tmp.path()});
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::DropOneFile, msg::FolderRefused}));
    EXPECT_FALSE(work.isOpen());

    // A dump file dropped on nothing starts a new work without a question.
    ui.clearRecord();
    // With no work open, a dropped dump file starts a new work without asking.
    flow.dropFiles({tmp.path("a.bin")});
    EXPECT_TRUE(work.isOpen());
    EXPECT_TRUE(ui.shown().empty());

    // No: the markers stay, laid over the new file's bytes.
    work.markers().assign({marker(0, 3), marker(40, 50)});
    work.setModified(true);
    // topRow is moved off 0 so the drop can be seen to reset it.
    viewState.topRow = 3;
    const std::string bigger = dumpFile("bigger.bin", 4096);
    // No to the drop question swaps only the dump file. Both markers stay, the work stays changed,
    // 4096 bytes are shown and the view returns to row 0.
    ui.answer(No);
    flow.dropFiles({bigger});
    EXPECT_EQ(work.markers().count(), 2);
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(work.dump().size(), 4096);
    EXPECT_EQ(work.header().dumpPathCandidates().front(), bigger);
    EXPECT_EQ(viewState.topRow, 0);

    // Cancel keeps the 4096-byte file and everything else.
    ui.answer(Cancel);
    flow.dropFiles({tmp.path("a.bin")});
    EXPECT_EQ(work.dump().size(), 4096);

    // Yes: a new work, after the usual question about the changed one.
    ui.answer(Yes).answer(No);
    flow.dropFiles({tmp.path("a.bin")});
    EXPECT_EQ(work.markers().count(), 0);
    EXPECT_EQ(work.dump().size(), 64);
    EXPECT_FALSE(work.modified());
}

TEST_F(DocumentWorkflowTest, DroppedMarkerFileDoesNotTouchTheRecentList) {
    // The mixed-case extension w.Mkg is still taken as a marker file.
    flow.dropFiles({markerFile("w.Mkg", dumpFile("d.bin"))});
    EXPECT_TRUE(work.isOpen());
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_TRUE(recent.entries().empty());
}

TEST_F(DocumentWorkflowTest, RecentFiles) {
    const std::string first = markerFile("first.mkg", dumpFile("d.bin"));
    const std::string gone = tmp.path("gone.mkg");
    // recent.add puts the newest entry first. After these three calls the list is other, first,
    // gone, which openRecentFile(1) yielding first confirms.
    recent.add(gone);
    recent.add(first);
    recent.add(tmp.path("other.mkg"));

    // Opening an entry moves it to the front of the list.
    ASSERT_TRUE(flow.openRecentFile(1));
    EXPECT_EQ(recent.entry(0), first);
    EXPECT_EQ(work.markerFilePath(), first);

    // Index 2 is now gone, which cannot be opened. No to AskRemoveRecent keeps it in the list; Yes
    // on the second try removes it, leaving 2 entries.
    ui.answer(No).answer(Yes);
    EXPECT_FALSE(flow.openRecentFile(2));
    EXPECT_EQ(recent.entries().size(), 3u);
    EXPECT_FALSE(flow.openRecentFile(2));
    EXPECT_EQ(recent.entries().size(), 2u);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].id, msg::AskRemoveRecent);
    // The question's text begins with the missing path followed by a newline.
    EXPECT_TRUE(ui.shown()[0].text.starts_with(gone + "\n"));
    // An index past the end of the list fails.
    EXPECT_FALSE(flow.openRecentFile(9));
}

TEST_F(DocumentWorkflowTest, FailedSaveAnsweredYesKeepsTheUnsavedWork) {
    startModifiedWork();
    // A named work whose folder does not exist: its save must fail.
    work.setMarkerFilePath(tmp.path("no-such-folder/w.mkg"));
    ui.answer(Yes);
    flow.newWork();
    // A named work gets AskSaveChanges rather than AskSaveUnnamed. Yes saves straight to the
    // stored path without a chooser, and the failure shows OpenFailed and keeps the work.
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskSaveChanges, msg::OpenFailed}));
    EXPECT_TRUE(ui.fileRequests().empty());
    EXPECT_TRUE(work.isOpen());
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(work.markers().count(), 1);

    // The same through save as: the chosen file cannot be written either.
    work.setMarkerFilePath(std::string(kUnnamedMarkerFile));
    ui.clearRecord();
    ui.answer(Yes).chooseFile(tmp.path("no-such-folder/x.mkg"));
    // A save as that cannot write refuses exit and leaves the work unnamed.
    EXPECT_FALSE(flow.confirmExit());
    EXPECT_TRUE(work.isUnnamed());
}

TEST_F(DocumentWorkflowTest, SaveAsNamesTheWorkOnlyOnceSaved) {
    startModifiedWork();
    // An unnamed work offers only save as.
    EXPECT_FALSE(flow.canSave());
    const std::string existing = tmp.write("existing.mkg", "keep me");
    // The chosen file exists, and No to the overwrite question cancels; the existing file keeps
    // its 7 bytes.
    ui.chooseFile(existing).answer(No);
    EXPECT_EQ(flow.saveWorkAs(), SaveOutcome::Cancelled);
    EXPECT_TRUE(work.isUnnamed());
    EXPECT_EQ(TempFolder::read(existing).size(), 7u);

    const std::string saved = tmp.path("saved.mkg");
    ui.chooseFile(saved);
    EXPECT_EQ(flow.saveWorkAs(), SaveOutcome::Saved);
    EXPECT_TRUE(ui.wasShown(msg::SavedMarkerFile));
    EXPECT_EQ(work.markerFilePath(), saved);
    EXPECT_FALSE(work.modified());
    // Once saved under a name, plain save becomes available.
    EXPECT_TRUE(flow.canSave());
    EXPECT_EQ(recent.entry(0), saved);
    // current.bin, the dump file from startModifiedWork, gives the proposed name current.mkg.
    EXPECT_EQ(ui.fileRequests()[0].proposedName, "current.mkg");
    EXPECT_EQ(ui.fileRequests()[0].title, "マーカを保存するファイルを指定");

    work.markers().assign({marker(1, 2), marker(5, 6)});
    work.setModified(true);
    ui.clearRecord();
    // Plain save to the named file shows no message and writes the two current markers.
    EXPECT_TRUE(flow.saveWork());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_FALSE(work.modified());
    auto reread = readMarkerFile(saved, ui);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->records.size(), 2u);
}

TEST_F(DocumentWorkflowTest, SaveAsNeverReplacesTheDumpFileButMayItsOwnMarkerFile) {
    startModifiedWork();
    const std::string dump = work.dump().path();
    const auto dumpBefore = TempFolder::read(dump);
    // The link ends in .mkg, so only its target and not its name can reveal that it is the dump
    // file.
    std::filesystem::create_symlink(dump, tmp.path("dump-link.mkg"));
    for (const std::string& name : {dump, tmp.path("dump-link.mkg")}) {
        ui.clearRecord();
        ui.chooseFile(name);
        EXPECT_EQ(flow.saveWorkAs(), SaveOutcome::Cancelled) << name;
        // Both the dump file itself and the link to it are refused with DumpFileNotATarget, and
        // the dump file's bytes stay the same.
        EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::DumpFileNotATarget}) << name;
    }
    EXPECT_EQ(TempFolder::read(dump), dumpBefore);
    EXPECT_TRUE(work.isUnnamed());

    const std::string saved = tmp.path("saved.mkg");
    ui.chooseFile(saved);
    ASSERT_EQ(flow.saveWorkAs(), SaveOutcome::Saved);
    work.setModified(true);
    ui.clearRecord();
    // Saving as over the work's own marker file is allowed after AskOverwriteFile is answered Yes.
    ui.chooseFile(saved).answer(Yes);
    EXPECT_EQ(flow.saveWorkAs(), SaveOutcome::Saved);
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskOverwriteFile, msg::SavedMarkerFile}));
}

TEST_F(DocumentWorkflowTest, PathsTooLongToStoreAreRefused) {
    std::string deep = tmp.path();
    // Appending folders until the path reaches at least 300 characters produces a real file whose
    // path is too long to store.
    while (deep.size() < 300)
        deep += "/deeper-folder";
    std::filesystem::create_directories(deep);
    const std::string longPath = TempFolder::writeFile(deep + "/d.bin", "data");
    ui.chooseFile(longPath);
    flow.newWork();
    // newWork shows PathTooLong, whose text starts with the path, and opens nothing.
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::PathTooLong});
    EXPECT_TRUE(ui.shown()[0].text.starts_with(longPath + "\n"));
    EXPECT_FALSE(work.isOpen());
}

TEST_F(DocumentWorkflowTest, QuotingIntoAnEmptyTableAsksNothingAndKeepsTheDumpFile) {
    const std::string dump = dumpFile("open.bin");
    ASSERT_TRUE(flow.openAsNewWork(dump));
    // The switch is turned off so the test can see that quoting keeps the open work's own
    // switches.
    work.header().linkLines = 0;
    const std::string other =
        markerFile("Other.MKG", dumpFile("other.bin"), {marker(20, 21), marker(4, 5)});
    ui.chooseFile(other);
    EXPECT_TRUE(flow.quoteMarkers());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(ui.fileRequests().at(0).title, "マーカファイルを指定");
    // Out-of-order markers come back sorted.
    ASSERT_EQ(work.markers().count(), 2);
    EXPECT_EQ(work.markers()[0].start, 4);
    EXPECT_EQ(work.markers()[1].start, 20);
    // The open work keeps its dump file, its path and its switches, and is unnamed and changed,
    // which the title shows.
    EXPECT_TRUE(work.isOpen());
    EXPECT_EQ(work.dump().size(), 64);
    EXPECT_EQ(work.header().dumpPathCandidates().front(), dump);
    EXPECT_FALSE(work.header().linkLinesOn());
    // The title is the unnamed-work placeholder followed by an asterisk.
    EXPECT_EQ(work.title(), "[マーカファイル名未定義]*");
    EXPECT_TRUE(work.modified());
    EXPECT_GE(view.popupsHidden, 1);
}

TEST_F(DocumentWorkflowTest, QuotingOverMarkersAsksFirstAndIgnoresOtherExtensions) {
    startModifiedWork();
    const std::string other = markerFile("other.mkg", dumpFile("other.bin"));
    // No to AskOverwriteMarkers stops before any file is chosen.
    ui.answer(No);
    EXPECT_FALSE(flow.quoteMarkers());
    EXPECT_TRUE(ui.fileRequests().empty());

    std::filesystem::copy_file(other, tmp.path("other.dat"));
    // Yes, then a marker file renamed to .dat: it is ignored without an error message, so only the
    // two overwrite questions appear and marker 8 remains.
    ui.answer(Yes).chooseFile(tmp.path("other.dat"));
    EXPECT_FALSE(flow.quoteMarkers());
    EXPECT_EQ(ui.shownIds(),
              (std::vector<int>{msg::AskOverwriteMarkers, msg::AskOverwriteMarkers}));
    EXPECT_EQ(work.markers()[0].start, 8);

    // Changed work: the save question comes next, and Cancel there keeps everything.
    ui.clearRecord();
    // The work is changed and unnamed, so after the file is chosen AskSaveUnnamed follows. Cancel
    // there stops the quote with the markers unchanged.
    ui.answer(Yes).chooseFile(other).answer(Cancel);
    EXPECT_FALSE(flow.quoteMarkers());
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskOverwriteMarkers, msg::AskSaveUnnamed}));
    EXPECT_EQ(work.markers()[0].start, 8);
}

TEST_F(DocumentWorkflowTest, UnreadableQuotedFileLeavesTheMarkers) {
    startModifiedWork();
    // Yes to overwriting, the broken file, then No to saving. The read then fails with ReadFailed
    // last.
    ui.answer(Yes).chooseFile(tmp.write("broken.mkg", "not a marker file")).answer(No);
    EXPECT_FALSE(flow.quoteMarkers());
    EXPECT_EQ(ui.shownIds().back(), msg::ReadFailed);
    ASSERT_EQ(work.markers().count(), 1);
    EXPECT_EQ(work.markers()[0].start, 8);
}

TEST_F(DocumentWorkflowTest, ReplacingTheDumpFileKeepsTheMarkers) {
    ASSERT_TRUE(flow.openAsNewWork(dumpFile("first.bin")));
    work.markers().assign({marker(8, 9)});
    const std::string next = dumpFile("next.bin", 999);
    ui.chooseFile(next);
    EXPECT_TRUE(flow.replaceDumpFile());
    EXPECT_EQ(work.dump().size(), 999);
    EXPECT_EQ(work.header().dumpPathCandidates().front(), next);
    EXPECT_EQ(work.markers()[0].start, 8);
    EXPECT_TRUE(work.modified());

    // With no file queued the chooser returns nothing, and the call fails without changing the
    // dump.
    EXPECT_FALSE(flow.replaceDumpFile());
    EXPECT_EQ(work.dump().size(), 999);

    // A 300-character file name is refused with PathTooLong before the open dump is touched.
    ui.chooseFile(tmp.path(std::string(300, 'n')));
    EXPECT_FALSE(flow.replaceDumpFile());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::PathTooLong});
    EXPECT_TRUE(work.isOpen());
    EXPECT_EQ(work.dump().size(), 999);
}

TEST_F(DocumentWorkflowTest, TheTitleFollowsReplacingTheDumpFileAndQuoting) {
    ui.chooseFile(markerFile("w.mkg", dumpFile("d.bin")));
    flow.openWork();
    std::vector<std::string> titles;
    work.setTitleListener([&](const std::string& t) { titles.push_back(t); });

    // Replacing the dump file sends exactly one title change: the stem with an asterisk.
    ui.chooseFile(dumpFile("other.bin", 99));
    ASSERT_TRUE(flow.replaceDumpFile());
    EXPECT_EQ(titles, std::vector<std::string>{"w*"});

    titles.clear();
    // The queued replies answer the overwrite question, the chooser, and the save question that
    // the changed work raises.
    ui.answer(Yes).chooseFile(markerFile("quoted.mkg", dumpFile("q.bin"))).answer(No);
    ASSERT_TRUE(flow.quoteMarkers());
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "[マーカファイル名未定義]*");
    EXPECT_TRUE(work.isUnnamed());
    EXPECT_TRUE(work.modified());
}

TEST_F(DocumentWorkflowTest, FilesAKilledRewriteLeftBesideTheDumpFileAreToldOfAndRemovedOnYes) {
    const std::string dump = dumpFile("data.bin");
    // The leftover file is 1234 bytes, which the expected message shows with a thousands separator
    // after the path.
    const std::string left = tmp.write(".byzel-4242-0.tmp", std::string(1234, 'x'));
    const std::string mkg = markerFile("data.mkg", dump);
    const std::string expected =
        left + " (1,234 バイト)\n中断された書き換えの一時ファイルが残っています。削除しますか";
    // Asked whichever way the dump file is opened; No keeps the file for another time.
    ui.answer(No);
    ASSERT_TRUE(flow.openAsNewWork(dump));
    ASSERT_EQ(ui.shownIds(), std::vector<int>{msg::AskRemoveLeftovers});
    EXPECT_EQ(ui.shown().back().text, expected);
    EXPECT_TRUE(std::filesystem::exists(left));
    ui.clearRecord();
    ui.answer(No);
    ASSERT_TRUE(flow.loadMarkerFile(mkg));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskRemoveLeftovers});
    ui.clearRecord();
    ui.answer(Yes);
    // Yes on the third open removes the leftover file.
    ASSERT_TRUE(flow.reopenDumpFile(dump));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskRemoveLeftovers});
    EXPECT_FALSE(std::filesystem::exists(left));
    // Nothing left: nothing asked, and a reload after a rewrite never asks.
    ui.clearRecord();
    tmp.write(".byzel-4242-1.tmp", "x");
    // The second argument marks a reload that follows a rewrite; no question is asked even though
    // a new leftover file exists.
    ASSERT_TRUE(flow.reopenDumpFile(dump, true));
    EXPECT_TRUE(ui.shown().empty());
}

} // namespace
} // namespace byzel
