/*
 * Tests that DocumentWorkflow notices a dump file changed by another program and that DumpRewriter
 * refuses to write over such a file. The fixture's work folder lies under a regular file and
 * cannot be made, so the dump is read where it lies and changes on disk show through. changeOnDisk
 * rewrites the file and gives it a modification time that is new on every call, so a change is
 * seen even within one clock tick. shown() returns what the work currently serves, for comparison
 * with the bytes on disk.
 */
#include "core/dumpfile/backup.h"
#include "core/dumpfile/workfolder.h"
#include "core/rewrite/dumprewriter.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "quietview.h"
#include "scriptedui.h"
#include "tempfolder.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace byzel {
namespace {

using testing::QuietView;
using testing::ScriptedUi;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// A work whose dump file is read where it lies: its work folder cannot be made.
class DumpChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 640 bytes; 16-byte rows are used below, as writeRow(1, Bytes(16, ...)) shows, so that is
        // 40 rows.
        path = tmp.write("data.bin", Bytes(16 * 40, 0x11));
        ASSERT_TRUE(flow.openAsNewWork(path));
        ASSERT_EQ(work.dump().readingPath(), path);
        work.markers().append(16, 31, 0);
        viewState.visibleRows = 10;
        viewState.topRow = 12;
    }
    // Another program rewrites the dump file; its time moves on even within one clock tick.
    void changeOnDisk(const Bytes& bytes) {
        tmp.write("data.bin", bytes);
        // UTIME_OMIT leaves the access time alone. The modification time becomes 2,000,000,000
        // seconds plus the call count, so each call sets a later, distinct time.
        const timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000 + ++m_changes, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    }
    Bytes shown() const {
        Bytes b(static_cast<std::size_t>(work.dump().size()));
        // The vector is trimmed to the number of bytes readAt actually returned.
        b.resize(static_cast<std::size_t>(work.dump().readAt(0, b)));
        return b;
    }

    TempFolder tmp;
    // "plain" is written as a file, so "plain/sub" can never be created as a folder.
    WorkFolder folder{tmp.write("plain", "x") + "/sub"};
    Work work{folder};
    ViewState viewState;
    QuietView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    DocumentWorkflow flow{work, viewState, view, ui, settings, recent, tmp.path()};
    DumpRewriter rewriter{work, flow, ui, folder, runPassHere};
    std::string path;

private:
    int m_changes = 0;
};

TEST_F(DumpChangesTest, AChangedFileIsToldAndReadAgainWithMarkersAndViewKept) {
    // Nothing has changed yet, so there is no reload and no message.
    EXPECT_FALSE(flow.reloadChangedDumpFile());
    EXPECT_TRUE(ui.shown().empty());

    const Bytes sameLength(16 * 40, 0x22);
    changeOnDisk(sameLength);
    EXPECT_TRUE(flow.reloadChangedDumpFile());
    ASSERT_EQ(ui.shownIds(), std::vector<int>{msg::DumpFileChanged});
    EXPECT_EQ(ui.shown()[0].text,
              path + "\nファイルが他のプログラムによって変更されたため、読み直します");
    EXPECT_EQ(shown(), sameLength);
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_EQ(viewState.topRow, 12);
    // After one reload the file counts as read again, so the same change is not reported twice.
    EXPECT_FALSE(flow.reloadChangedDumpFile()) << "told once";

    changeOnDisk(Bytes(16 * 15, 0x33));
    EXPECT_TRUE(flow.reloadChangedDumpFile());
    EXPECT_EQ(work.dump().size(), 16 * 15);
    // The shorter file can no longer show row 12 at the top, so topRow drops to the last full
    // page.
    EXPECT_EQ(viewState.topRow, work.dump().totalRows() - 10) << "kept as far as the file reaches";

    // An editor that saves by renaming a new file over the old one leaves length and time alone.
    const std::string other = tmp.write("other.bin", Bytes(16 * 15, 0x44));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const timespec same[2] = {st.st_atim, st.st_mtim};
    // The new file gets the old one's times and the same length, so the reload must rest on more
    // than length and time.
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), same, 0), 0);
    std::filesystem::rename(other, path);
    EXPECT_TRUE(flow.reloadChangedDumpFile());
    EXPECT_EQ(shown(), Bytes(16 * 15, 0x44));
}

TEST_F(DumpChangesTest, NoRewriteGoesToAFileThatChangedSinceItWasRead) {
    const Bytes pattern{0x11, 0x11};
    const Bytes replacement{0x55};
    const std::vector<std::function<bool()>> rewrites = {
        [&] { return rewriter.writeRow(1, Bytes(16, 0xEE)); },
        [&] { return rewriter.writeAt(20, Bytes{0xEE}, "u8"); },
        [&] { return rewriter.replaceAllMatches(pattern, replacement); },
    };
    std::uint8_t fill = 0x20;
    for (const auto& rewrite : rewrites) {
        // Each round increments fill, so every rewrite meets content that differs from the
        // previous round.
        const Bytes theirs(16 * 40, ++fill);
        changeOnDisk(theirs);
        ui.clearRecord();
        EXPECT_FALSE(rewrite());
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_EQ(ui.shown().back().id, msg::DumpFileChanged);
        EXPECT_EQ(TempFolder::read(path), theirs);
        EXPECT_EQ(shown(), theirs) << "read again instead";
        // Each refused rewrite leaves the other program's bytes on disk, shows them, and makes no
        // backup.
        EXPECT_FALSE(std::filesystem::exists(backupPathFor(path)));
    }

    ASSERT_TRUE(rewriter.writeRow(0, Bytes(16, 0xEE)));
    const Bytes theirs(16 * 3, 0x77);
    changeOnDisk(theirs);
    ui.clearRecord();
    // A successful rewrite followed by an outside change: taking it back is refused rather than
    // restoring over the new content.
    EXPECT_FALSE(rewriter.takeBackLastRewrite());
    EXPECT_TRUE(ui.wasShown(msg::DumpFileChanged));
    EXPECT_EQ(TempFolder::read(path), theirs) << "the backup did not take its place";
}

TEST(DumpChangesWithACopy, AWorkingCopyKeepsWhatWasOpened) {
    testing::WorkflowRig rig;
    const std::string path = rig.tmp.write("data.bin", Bytes(64, 1));
    ASSERT_TRUE(rig.flow.openAsNewWork(path));
    rig.tmp.write("data.bin", Bytes(32, 2));
    // With a working copy, changes to the original file go unseen and the opened 64 bytes stay.
    EXPECT_FALSE(rig.flow.reloadChangedDumpFile());
    EXPECT_EQ(rig.work.dump().size(), 64);
}

} // namespace
} // namespace byzel
