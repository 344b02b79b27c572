/*
 * Checks how an open work behaves when its dump file is deleted, made unreadable or shortened
 * behind the program's back, or when the disk fills during a replace or a save. The fixture opens
 * a 100-byte counting dump as a new work with one marker. It pairs the workflow with a
 * DumpRewriter whose passes run inline. Tests check that the view keeps the earlier bytes, that
 * the markers still save, that the expected failure message appears, and that files on disk are
 * left as they were. A last test runs a DumpFile that has no usable working copy.
 */
#include "core/dumpfile/backup.h"
#include "core/dumpfile/dumpfile.h"
#include "core/dumpfile/workfolder.h"
#include "core/dumplist/dumpexport.h"
#include "core/markerfile/markerfile.h"
#include "core/rewrite/dumprewriter.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/tools/markerfiles.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "filesizelimit.h"
#include "quietview.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {
namespace {

namespace fs = std::filesystem;
using testing::QuietView;
using testing::ScriptedUi;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Bytes 0, 1, 2 and so on, wrapping after 255.
Bytes countingBytes(std::size_t n) {
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// Faults around an open work: its dump file taken away or made unreadable by someone else, a
// disk that fills up while the dump file is rewritten or the work saved.
class WorkFaultTest : public ::testing::Test {
protected:
    void SetUp() override { open(countingBytes(100)); }
    void open(const Bytes& bytes) {
        m_path = m_tmp.write("data.bin", bytes);
        ASSERT_TRUE(m_flow.openAsNewWork(m_path));
        m_work.markers().append(2, 5, 0x0000FF);
        // Flagged changed so that a save has something to write.
        m_work.setModified(true);
    }
    Bytes shown() {
        Bytes bytes(static_cast<std::size_t>(m_work.dump().size()));
        // Trims to the count readAt returns, so a short read shows up as a shorter vector.
        bytes.resize(static_cast<std::size_t>(m_work.dump().readAt(0, bytes)));
        return bytes;
    }
    // Makes the dump file unreadable; root reads through permission bits, so it gets a pipe in
    // the file's place instead.
    void makeUnreadable() {
        if (::geteuid() != 0) {
            // Mode 0 removes every permission bit.
            ASSERT_EQ(::chmod(m_path.c_str(), 0), 0);
            return;
        }
        fs::remove(m_path);
        ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    }
    void expectTheWorkStillSaves() {
        const std::string saved = m_tmp.path("work.mkg");
        // Writes straight through writeMarkerFile and reads the file back: the dump path and the
        // single marker must survive a lost dump file.
        ASSERT_TRUE(writeMarkerFile(saved, m_work.header(), m_work.markers(), false, m_ui));
        const auto contents = readMarkerFile(saved, m_ui);
        ASSERT_TRUE(contents);
        EXPECT_EQ(contents->header.dumpPathCandidates().front(), m_path);
        ASSERT_EQ(contents->records.size(), 1u);
    }

    TempFolder m_tmp;
    WorkFolder m_folder{m_tmp.path()};
    Work m_work{m_folder};
    ViewState m_viewState;
    QuietView m_view;
    ScriptedUi m_ui;
    MemorySettingsStore m_settings;
    RecentFileList m_recent{m_settings};
    DocumentWorkflow m_flow{m_work, m_viewState, m_view, m_ui, m_settings, m_recent, m_tmp.path()};
    // Shares the work, workflow and folder with the fixture and runs its passes inline.
    DumpRewriter m_rewriter{m_work, m_flow, m_ui, m_folder, runPassHere};
    std::string m_path;
};

TEST_F(WorkFaultTest, DeletedFileStaysOnViewAndIsNotMadeAgainByAReplace) {
    fs::remove(m_path);
    EXPECT_EQ(shown(), countingBytes(100)) << "the working copy still holds the bytes";
    expectTheWorkStillSaves();

    // Yes confirms the replace question.
    m_ui.answer(Yes);
    // The counting dump holds 3, 4 at offsets 3 and 4, so there is a match to replace; the replace
    // must still fail.
    EXPECT_FALSE(m_rewriter.replaceAllMatches(Bytes{3, 4}, Bytes{9}));
    EXPECT_FALSE(m_ui.shownIds().empty());
    const int reported = m_ui.shownIds().back();
    // Any of the three failure messages is accepted.
    EXPECT_TRUE(reported == msg::OpenFailed || reported == msg::WriteFailed ||
                reported == msg::ScratchCopyFailed)
        << reported;
    EXPECT_FALSE(fs::exists(m_path)) << "a replace must not bring back a file the user deleted";
    // The marker and the changed flag both survive the failed replace.
    EXPECT_TRUE(m_work.markers().count() == 1 && m_work.modified());
}

TEST_F(WorkFaultTest, UnreadableFileStaysOnViewAndItsReopenIsReported) {
    makeUnreadable();
    EXPECT_EQ(shown(), countingBytes(100));
    expectTheWorkStillSaves();

    m_ui.clearRecord();
    EXPECT_FALSE(m_flow.reopenDumpFile(m_path, true));
    ASSERT_EQ(m_ui.shownIds(), std::vector<int>{msg::OpenFailed});
    // The message text is the path, a line break, then the message string.
    EXPECT_EQ(m_ui.shown()[0].text, m_path + "\nファイルのオープン失敗しました");
    EXPECT_EQ(m_work.markers().count(), 1) << "the markers outlive the lost dump file";
}

TEST_F(WorkFaultTest, DiskFullHalfWayThroughAReplaceLeavesTheFileAsItWas) {
    // Every 0x41 becomes four bytes: the rewritten file would be 100 KiB, the disk takes 60.
    Bytes bytes(40 << 10);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 2 ? 0x41 : static_cast<std::uint8_t>(i);
    open(bytes);
    const Bytes shownBefore = shown();
    m_ui.answer(Yes);
    {
        // The limit holds only inside this block and is lifted before the checks.
        testing::FileSizeLimit fullDisk(60 << 10);
        EXPECT_FALSE(m_rewriter.replaceAllMatches(Bytes{0x41}, Bytes{1, 2, 3, 4}));
    }
    // Both the file on disk and the view show the bytes from before the replace.
    EXPECT_EQ(TempFolder::read(m_path), bytes);
    EXPECT_EQ(shown(), shownBefore);
    const int reported = m_ui.shownIds().back();
    EXPECT_TRUE(reported == msg::WriteFailed || reported == msg::OpenFailed) << reported;
    // Beside the dump file at most its backup, no half-written file.
    for (const auto& entry : fs::directory_iterator(m_tmp.path())) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(entry.path() == m_path || entry.path() == backupPathFor(m_path))
                << "left behind: " << entry.path();
        }
    }
}

TEST_F(WorkFaultTest, DiskFullWhileSavingKeepsTheEarlierFileAndTheUnsavedWork) {
    const std::string saved = m_tmp.path("work.mkg");
    m_ui.chooseFile(saved);
    ASSERT_EQ(m_flow.saveWorkAs(), SaveOutcome::Saved);
    const Bytes before = TempFolder::read(saved);
    // 40 point markers at 10, 12, ..., 88; with the fixture's marker that makes 41.
    for (Offset at = 10; at < 90; at += 2)
        m_work.markers().append(at, at, 0x00FF00);
    m_work.setModified(true);
    m_ui.clearRecord();
    {
        // Lets the file grow only 100 bytes beyond the earlier save.
        testing::FileSizeLimit fullDisk(before.size() + 100);
        EXPECT_FALSE(m_flow.saveWork());
    }
    EXPECT_EQ(m_ui.shownIds(), std::vector<int>{msg::WriteFailed});
    // The earlier file is unchanged, and the work stays changed with all 41 markers.
    EXPECT_EQ(TempFolder::read(saved), before);
    EXPECT_TRUE(m_work.modified());
    EXPECT_EQ(m_work.markers().count(), 41);
    ASSERT_TRUE(m_flow.saveWork()) << "room again: the same work saves";
    EXPECT_FALSE(m_work.modified());
}

TEST(DumpFileFault, WithoutAWorkingCopyAFileShortenedWhileOpenEndsTheListingEarly) {
    TempFolder tmp;
    // The folder path lies under a regular file, so no working copy can be made and the dump reads
    // the file itself, as readingPath confirms.
    WorkFolder unusable(tmp.write("plain", "x") + "/sub");
    DumpFile dump(unusable);
    ScriptedUi ui;
    const std::string path = tmp.write("data.bin", countingBytes(100));
    ASSERT_TRUE(dump.open(path, ui));
    ASSERT_EQ(dump.readingPath(), path);
    // Shortened to 20 bytes after opening.
    fs::resize_file(path, 20);

    MarkerTable markers;
    markers.append(4, 7, 0xFF);
    // The second marker, 40..90, lies wholly past the new end.
    markers.append(40, 90, 0xFF);
    Offset topRow = 0;
    const std::string list = tmp.path("list.txt");
    ASSERT_TRUE(exportDumpListText(list, ExportRange::WholeFile, 1, 50, false,
                                   {.source = dump, .markers = markers}, topRow, ui));
    const Bytes text = TempFolder::read(list);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 2) << "header, rule, 20 bytes";
    const std::string bytes = tmp.path("bytes.bin");
    const int both[] = {0, 1};
    EXPECT_TRUE(writeMarkerBytes(dump, markers, both, bytes, ui));
    // Only marker 0's bytes 4..7 are written; the marker past the end adds nothing and raises no
    // message.
    EXPECT_EQ(TempFolder::read(bytes), (Bytes{4, 5, 6, 7}));
    EXPECT_TRUE(ui.shown().empty());
}

} // namespace
} // namespace byzel
