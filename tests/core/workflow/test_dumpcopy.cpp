/*
 * Tests the workflow while the dump file is copied to a working copy in the background. CopyGate
 * paces the copy in kChunk pieces and holds it after the first, so tests act while the copy is
 * still pending. SetUp installs the pacing before any open, open waits until the gate holds, and
 * TearDown releases the gate. The tests cover a file shortened mid-copy being copied again,
 * replace-all waiting for the copy and matching exactly, and a stopped wait leaving the file
 * untouched.
 */
#include "copygate.h"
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

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace byzel {
namespace {

using testing::CopyGate;
using testing::QuietView;
using testing::ScriptedUi;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kChunk = 4096;

// A work whose dump file is copied in the background a chunk at a time, held after the first.
class DumpCopyWorkflowTest : public ::testing::Test {
protected:
    // Pacing must be in place before open so that the very first copy is gated.
    void SetUp() override { work.dump().setCopyPacing(gate.pacing(kChunk), 1); }
    void TearDown() override { gate.release(); }

    void open(const Bytes& bytes) {
        path = tmp.write("data.bin", bytes);
        ASSERT_TRUE(flow.openAsNewWork(path));
        // Returns only once the first chunk is copied and the copy is held.
        gate.waitUntilHeld();
    }
    Bytes shown() const {
        Bytes b(static_cast<std::size_t>(work.dump().size()));
        b.resize(static_cast<std::size_t>(work.dump().readAt(0, b)));
        return b;
    }

    TempFolder tmp;
    CopyGate gate;
    WorkFolder folder{tmp.path()};
    Work work{folder};
    ViewState viewState;
    QuietView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    DocumentWorkflow flow{work, viewState, view, ui, settings, recent, tmp.path()};
    std::string path;
};

TEST_F(DumpCopyWorkflowTest, FileShortenedWhileCopiedIsToldAndCopiedAgain) {
    // 16 chunks make 65,536 bytes. topRow 1000 lies beyond the 1000-byte replacement written next.
    open(Bytes(16 * kChunk, 0x11));
    viewState.visibleRows = 10;
    viewState.topRow = 1000;
    const Bytes shorter(1000, 0x22);
    tmp.write("data.bin", shorter);
    gate.releaseSoon();
    // Finishing the copy finds the shortened file, reports ChangedWhileCopying, and copies the new
    // content into the working copy.
    ASSERT_TRUE(flow.finishDumpCopy(runPassHere));
    ASSERT_EQ(ui.shownIds(), std::vector<int>{msg::ChangedWhileCopying});
    EXPECT_EQ(ui.shown()[0].text, path + "\n読込み中にファイルが変更されたため、読み直します");
    EXPECT_EQ(work.dump().readingPath(), folder.filePath(kWorkingCopyName));
    EXPECT_EQ(shown(), shorter);
    EXPECT_EQ(viewState.topRow, work.dump().totalRows() - 10)
        << "kept as far as the shorter file reaches";
}

TEST_F(DumpCopyWorkflowTest, ReplaceAllWaitsForTheCopyAndIsExact) {
    Bytes bytes(16 * kChunk, 0);
    // The pairs lie at 0, 5000 and 65,534, the last two bytes, so matches at the very start and
    // the very end are covered.
    for (std::size_t at : {0u, 5000u, 16u * 4096u - 2u})
        bytes[at] = bytes[at + 1] = 0xAA;
    open(bytes);
    bool copyingAtFirstPass = false;
    int passes = 0;
    DumpRewriter rewriter(work, flow, ui, folder, [&](const Pass& pass) {
        // Only the first pass is sampled; copyPending() true there shows the rewrite started while
        // the copy was still held.
        if (passes++ == 0)
            copyingAtFirstPass = work.dump().copyPending();
        return pass({});
    });
    gate.releaseSoon();
    ui.answer(Yes);
    ASSERT_TRUE(rewriter.replaceAllMatches(Bytes{0xAA, 0xAA}, Bytes{0xBB}));
    EXPECT_TRUE(copyingAtFirstPass) << "the first pass waits for the copy";
    // Each match replaces two bytes with one, so the file shrinks by 3 bytes; the backup keeps the
    // original.
    EXPECT_EQ(rewriter.replacedCount(), 3);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), bytes);

    Bytes expected;
    // The expected content is built by scanning left to right and replacing non-overlapping pairs,
    // as the rewrite must.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0xAA && i + 1 < bytes.size() && bytes[i + 1] == 0xAA) {
            expected.push_back(0xBB);
            ++i;
        } else {
            expected.push_back(bytes[i]);
        }
    }
    EXPECT_EQ(TempFolder::read(path), expected);
    ASSERT_TRUE(flow.finishDumpCopy(runPassHere)) << "the reload copies the new content";
    EXPECT_EQ(work.dump().readingPath(), folder.filePath(kWorkingCopyName));
    EXPECT_EQ(shown(), expected);
    // Only the question and the result are shown: the rewritten file is not reported as a change
    // made while copying.
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskReplaceAll, msg::ReplaceDone}))
        << "the new file, copied while it took the dump file's place, is the dump file";
}

TEST_F(DumpCopyWorkflowTest, StoppingTheWaitLeavesTheFileUntouched) {
    const Bytes bytes(16 * kChunk, 0xAA);
    open(bytes);
    const PassRunner stopAtOnce = [](const Pass& pass) {
        // Every pass gets a progress callback that answers false at once, stopping the wait for
        // the copy.
        return pass([](std::int64_t, std::int64_t) { return false; });
    };
    DumpRewriter rewriter(work, flow, ui, folder, stopAtOnce);
    // A search hit gives replaceCurrentHit something to replace.
    work.searchHit() = {0, 1};
    EXPECT_FALSE(rewriter.replaceAllMatches(Bytes{0xAA}, Bytes{0xBB}));
    EXPECT_FALSE(rewriter.replaceCurrentHit(Bytes{0xAA}, [] { return ByteString{0xBB}; }));
    EXPECT_FALSE(rewriter.writeRow(0, Bytes(16, 0xBB)));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(TempFolder::read(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(backupPathFor(path)));
    // All three rewrites fail without messages, bytes or a backup, and the background copy is left
    // running.
    EXPECT_TRUE(work.dump().copyPending()) << "the copy goes on";
}

} // namespace
} // namespace byzel
