/*
 * Checks byte writes made through DumpRewriter as steps in the work's undo history, mixed with
 * marker steps. Each test opens a 40-byte file holding the values 0 to 39 as a new work, writes
 * with writeAt, writeRow or replaceAllMatches, and then calls takeHistoryStep, with true to undo
 * and false to redo; a null return means no step was taken. The results are checked against the
 * file on disk, its backup and the messages recorded by the rig's ui. POSIX calls on the same path
 * stand for other programs changing the file.
 */
#include "core/dumpfile/backup.h"
#include "core/rewrite/dumprewriter.h"
#include "core/text/messages.h"
#include "core/ui/progress.h"
#include "tempfolder.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <numeric>

namespace byzel {
namespace {

using testing::TempFolder;
using testing::WorkflowRig;
using Bytes = std::vector<std::uint8_t>;

// Bytes written by the inspector and the binary editor as steps of the work's history.
class ByteStepTest : public ::testing::Test, protected WorkflowRig {
protected:
    void SetUp() override {
        // 40 bytes fill two whole 16-byte rows and eight bytes of a third.
        original.resize(40);
        std::iota(original.begin(), original.end(), std::uint8_t{0});
        path = tmp.write("data.bin", original);
        // An ASSERT in SetUp stops the test before its body runs if the file cannot be opened.
        ASSERT_TRUE(flow.openAsNewWork(path));
    }
    Bytes onDisk() const { return TempFolder::read(path); }
    Bytes backup() const { return TempFolder::read(backupPathFor(path)); }
    // Each marker spans at to at + 1 and is recorded as its own named history step.
    void layMarker(Offset at, const std::string& name) {
        work.markers().append(at, at + 1, 0x00FF00);
        ASSERT_TRUE(work.recordStep(name));
    }
    // Another program writes over the file.
    void writeBehindOurBack(Offset at, const Bytes& bytes) const {
        // The file is opened without truncating or appending, so pwrite changes only the given
        // bytes and keeps the size.
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    std::string undoName() const { return work.history().undoName(); }

    Bytes original;
    std::string path;
    // Declared after the WorkflowRig base, whose members it takes, so those members are
    // constructed first.
    DumpRewriter rewriter{work, flow, ui, folder, runPassHere};
};

TEST_F(ByteStepTest, WritesAreUndoneAndRedoneInOrderWithTheMarkerSteps) {
    layMarker(0, "first marker");
    ASSERT_TRUE(rewriter.writeAt(0x10, Bytes{0xAA, 0xBB}, "u16 LE"));
    // The last row holds 8 bytes: only those are written, and only those come back.
    ASSERT_TRUE(rewriter.writeRow(2, Bytes(16, 0xCC)));
    layMarker(8, "second marker");
    Bytes written = original;
    written[0x10] = 0xAA;
    written[0x11] = 0xBB;
    std::fill(written.begin() + 0x20, written.end(), 0xCC);
    ASSERT_EQ(onDisk(), written);

    ui.clearRecord();
    // Steps are undone newest first: the second marker goes, and the file is left untouched.
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(work.markers().count(), 1);
    EXPECT_EQ(onDisk(), written);
    // The undo name now names the row step by its address.
    EXPECT_EQ(undoName(), "00000020 の行を Binary編集");

    const Bytes beforeUndo = onDisk();
    const HistoryStep* row = rewriter.takeHistoryStep(true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->place(true), 0x20);
    Bytes afterRow = written;
    // Only the eight bytes that were written go back to their old values, at 0x20..0x27.
    std::copy(original.begin() + 0x20, original.end(), afterRow.begin() + 0x20);
    EXPECT_EQ(onDisk(), afterRow);
    // Written back as any rewrite is: after a backup of what the file held, without a question.
    EXPECT_EQ(backup(), beforeUndo);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(undoName(), "00000010 に u16 LE を書込み");

    // Two more undos take back the write at 0x10 and then the first marker, which empties the
    // history.
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(onDisk(), original);
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(work.markers().count(), 0);
    EXPECT_FALSE(work.history().canUndo());

    // Four redos replay both markers, the write and the row in their order; a fifth redo finds
    // nothing to do.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(rewriter.takeHistoryStep(false), nullptr) << i;
    EXPECT_EQ(onDisk(), written);
    EXPECT_EQ(work.markers().count(), 2);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(rewriter.takeHistoryStep(false), nullptr);
}

TEST_F(ByteStepTest, BytesChangedSinceTheWriteAreLeftAloneAndTheStepLeavesTheHistory) {
    layMarker(0, "marker");
    ASSERT_TRUE(rewriter.writeAt(4, Bytes{0xAA, 0xBB}, "u16 LE"));
    const Bytes backupOfTheWrite = backup();
    // Byte 5 is the second byte written, so the write's span no longer holds what was written.
    writeBehindOurBack(5, Bytes{0x55});
    const Bytes theirs = onDisk();

    ui.clearRecord();
    // The undo is refused: the file keeps the other program's bytes, and no new backup replaces
    // the old one.
    EXPECT_EQ(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(onDisk(), theirs);
    EXPECT_EQ(backup(), backupOfTheWrite);
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().id, msg::WrittenBytesChanged);
    EXPECT_EQ(ui.shown().back().text,
              "アドレス 00000004 からの 2 バイトは、書き込んだときから変わっているため、"
              "書き換えられません\nファイルは変更せず、この書込みを元に戻す履歴から外しました");
    // The next undo goes on with the step before it.
    EXPECT_EQ(undoName(), "marker");
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(work.markers().count(), 0);
    EXPECT_EQ(onDisk(), theirs);
}

TEST_F(ByteStepTest, AReplaceThatChangesTheSizeEndsTheWayBackOfEarlierWrites) {
    layMarker(0, "marker");
    ASSERT_TRUE(rewriter.writeAt(4, Bytes{0xAA}, "u8"));
    // Of the same length, a replace leaves the write where it can be taken back.
    ASSERT_TRUE(rewriter.replaceAllMatches(Bytes{0x20}, Bytes{0x21}));
    // The undo name still names the write.
    EXPECT_EQ(undoName(), "00000004 に u8 を書込み");

    ui.clearRecord();
    // After the first replace there are two 0x21 bytes, at 32 and 33, and each becomes two bytes,
    // so the file grows by two and the earlier write's offsets no longer hold.
    ASSERT_TRUE(rewriter.replaceAllMatches(Bytes{0x21}, Bytes{0x21, 0x21}));
    EXPECT_EQ(ui.shownIds(),
              (std::vector<int>{msg::AskReplaceAll, msg::ReplaceDone, msg::ByteStepsForgotten}));
    EXPECT_EQ(ui.shown().back().text,
              "1 件のバイトの書込みは、その後ファイルのサイズか場所が変わったため、"
              "元に戻せなくなりました");
    EXPECT_EQ(undoName(), "marker");
    const Bytes replaced = onDisk();
    // Undoing the marker leaves the replaced bytes as they are.
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(onDisk(), replaced);

    // Another program changing the size is found out at the undo, and told the same way.
    ASSERT_NE(rewriter.takeHistoryStep(false), nullptr);
    ASSERT_TRUE(rewriter.writeAt(4, Bytes{0xAB}, "u8"));
    // Truncating the file to 30 bytes changes its size after the write at 4.
    ASSERT_EQ(::truncate(path.c_str(), 30), 0);
    const Bytes shorter = onDisk();
    ui.clearRecord();
    EXPECT_EQ(rewriter.takeHistoryStep(true), nullptr);
    // Only the warning is shown, the file stays at 30 bytes, and the history falls back to the
    // marker.
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::ByteStepsForgotten});
    EXPECT_EQ(onDisk(), shorter);
    EXPECT_EQ(undoName(), "marker");
}

TEST_F(ByteStepTest, AWriteBackRefusedForNowKeepsTheStep) {
    ASSERT_TRUE(rewriter.writeAt(4, Bytes{0xAA}, "u8"));
    // Making the file read-only refuses the write-back for now.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ui.clearRecord();
    EXPECT_EQ(rewriter.takeHistoryStep(true), nullptr);
    // Unlike the case of changed bytes, a refused write-back keeps the step, so the same undo
    // succeeds once the file can be written again.
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::DumpFileReadOnly});
    EXPECT_EQ(undoName(), "00000004 に u8 を書込み");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_NE(rewriter.takeHistoryStep(true), nullptr);
    EXPECT_EQ(onDisk(), original);
}

} // namespace
} // namespace byzel
