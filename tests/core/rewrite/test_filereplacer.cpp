/*
 * Tests FileReplacer's replaceAll and replaceAt in both modes the parameter selects: rewriting by
 * rename, or rewriting in place, where the file also has a second hard link. Each test builds the
 * file with make(), which also reopens the replacer on it. It then checks the bytes on disk, the
 * backup data_Back.bin beside it, the message ids ScriptedUi recorded, and that leftBehind() finds
 * nothing stray. WatchedReplacer hooks the open and write steps so a test can fail them or act
 * during writing. The fixture's WorkFolder of notes is shared by the replacer and by leftBehind(),
 * which skips the lock file kept there.
 */
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/workfolder.h"
#include "core/rewrite/filereplacer.h"
#include "core/text/messages.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace byzel {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Lets a test look at the world, or change it, while the new content is written, and fail the
// writing half way, or every open of the file for writing with openError.
class WatchedReplacer : public FileReplacer {
public:
    using FileReplacer::FileReplacer;
    // Runs at most once: the first writeOut takes it out with std::exchange and leaves it empty,
    // so later chunks of the same rewrite do not call it again.
    std::function<void()> whileWriting;
    // A byte budget across all writes, where -1 means no limit. For example, with 10 and 8 bytes
    // already written, a 4-byte chunk makes 12 and is refused whole.
    std::int64_t failAfter = -1;
    // Zero lets opens through to the real one; any other value fails every open with that errno.
    int openError = 0;

protected:
    int openFileForWriting(const std::string& path, int flags) override {
        if (openError == 0)
            return FileReplacer::openFileForWriting(path, flags);
        // errno is set before returning -1 so the caller sees the failure as a real open would
        // report it.
        errno = openError;
        return -1;
    }
    bool writeOut(int fd, std::span<const std::uint8_t> bytes) override {
        if (whileWriting)
            std::exchange(whileWriting, {})();
        // The total after this chunk is tested, so the chunk that would cross the budget is
        // refused before any of it is written.
        if (failAfter >= 0 && m_written + static_cast<std::int64_t>(bytes.size()) > failAfter)
            return false;
        m_written += static_cast<std::int64_t>(bytes.size());
        return FileReplacer::writeOut(fd, bytes);
    }

private:
    // Counts bytes handed to the base writeOut over the object's whole life; it is never reset
    // between rewrites.
    std::int64_t m_written = 0;
};

// The bool parameter is true for a rewrite in place, as inPlace() reads it.
class FileReplacerTest : public ::testing::TestWithParam<bool> {
protected:
    // Creates the notes directory so leftBehind() can list it even when the replacer noted
    // nothing.
    FileReplacerTest() { std::filesystem::create_directory(notesRoot); }
    // The file, given a second name when the parameter asks for a rewrite in place.
    void make(const Bytes& bytes) {
        path = dir.write("data.bin", bytes);
        ::unlink(dir.path("other.bin").c_str());
        if (inPlace()) {
            // A hard link shares the file, so only a rewrite in place leaves other.bin showing the
            // new bytes; a rename would leave it on the old ones.
            ASSERT_EQ(::link(path.c_str(), dir.path("other.bin").c_str()), 0);
        }
        // The replacer is reopened on each newly written file.
        ASSERT_EQ(replacer.open(path), FileReplacer::OpenResult::Opened);
    }
    [[nodiscard]] bool inPlace() const { return GetParam(); }
    [[nodiscard]] Bytes onDisk() const { return TempFolder::read(path); }
    [[nodiscard]] std::string backup() const { return dir.path("data_Back.bin"); }
    // Whatever a rewrite leaves beside the file but the file, its second name and its backup,
    // and any note in the folder of notes (which stays until the object goes).
    [[nodiscard]] std::vector<std::string> leftBehind() const {
        // The lock file in each notes subfolder is expected and is not counted.
        std::vector<std::string> names;
        for (const std::string& folder : TempFolder::entriesOf(notesRoot))
            for (const std::string& name : TempFolder::entriesOf(notesRoot + "/" + folder))
                if (name != kLockFileName)
                    names.push_back(name);
        // killed is the copy ARewriteInPlaceIsNotedWhileItRuns makes, so it is excluded along with
        // the three expected names.
        for (const std::string& name : dir.entries())
            if (name != "data.bin" && name != "other.bin" && name != "data_Back.bin" &&
                name != "notes" && name != "killed")
                names.push_back(name);
        return names;
    }

    // Member order matters: notesRoot uses dir, notes uses notesRoot, and replacer takes ui and
    // notes, so each must be built before the next.
    TempFolder dir;
    std::string notesRoot = dir.path("notes");
    WorkFolder notes{notesRoot};
    ScriptedUi ui;
    WatchedReplacer replacer{ui, notes, runPassHere};
    std::string path;
};

TEST_P(FileReplacerTest, ReplaceAllRewritesTheFileAfterItsBackup) {
    // The matches do not overlap: in 1,[AA AA],AA,2,[AA AA] the third AA of the run stays. This
    // gives 1,7,8,9,AA,2,7,8,9 and a count of 2.
    make({1, 0xAA, 0xAA, 0xAA, 2, 0xAA, 0xAA});
    EXPECT_EQ(replacer.replaceAll(Bytes{0xAA, 0xAA}, Bytes{7, 8, 9}), 2);
    EXPECT_EQ(onDisk(), (Bytes{1, 7, 8, 9, 0xAA, 2, 7, 8, 9}));
    // The backup holds the content from before the rewrite.
    EXPECT_EQ(TempFolder::read(backup()), (Bytes{1, 0xAA, 0xAA, 0xAA, 2, 0xAA, 0xAA}));
    // In place the file stays the one both names lead to.
    if (inPlace()) {
        EXPECT_EQ(TempFolder::read(dir.path("other.bin")), onDisk());
    }
    // A successful rewrite shows no message.
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(leftBehind().empty());
}

// The regular files in a folder, by name, with their content.
std::map<std::string, Bytes> filesIn(const std::string& folder) {
    // Only regular files are kept, so the notes and killed directories drop out; comparing maps
    // checks both names and contents.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
    return files;
}

TEST_P(FileReplacerTest, AFileTheUserMayNotWriteIsRefusedBeforeAnythingIsTouched) {
    // Without the owner's write permission (root is held to it too), or refused to open for
    // writing as an immutable file is.
    for (const bool permission : {true, false}) {
        SCOPED_TRACE(permission ? "no write permission" : "refused to open");
        make({1, 2, 3, 2});
        // An older backup already exists, to show that a refused rewrite does not replace it.
        dir.write("data_Back.bin", Bytes{0xB0, 0x0B});
        if (permission)
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        else
            replacer.openError = EPERM;
        // Snapshot of the folder, taken before the rewrite is tried.
        const auto before = filesIn(dir.path());
        // Only this round's messages are compared.
        ui.clearRecord();
        EXPECT_EQ(replacer.replaceAll(Bytes{2}, Bytes{9, 9}), 0);
        EXPECT_FALSE(replacer.replaceAt(1, Bytes{2}, Bytes{9}));
        // Both calls are refused with the same message before any backup or temporary file
        // appears.
        EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::DumpFileReadOnly, msg::DumpFileReadOnly}));
        EXPECT_EQ(ui.shown().back().text,
                  path + "\nこのファイルは読み取り専用のため、書き換えられません\n"
                         "ファイルは変更していません");
        // The folder, including the older backup, is byte for byte what it was.
        EXPECT_EQ(filesIn(dir.path()), before);
        EXPECT_TRUE(leftBehind().empty());
        // Restores write permission and real opens so the next round's make can rewrite data.bin.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        replacer.openError = 0;
    }
}

TEST_P(FileReplacerTest, AnOlderBackupStaysWhenTheFileWillNotOpenForWriting) {
    // Busy, as a program running from it is: the backup was made under its passing name first.
    make({1, 2, 3, 2});
    dir.write("data_Back.bin", Bytes{0xB0, 0x0B});
    // ETXTBSY takes a different path than EPERM: OpenFailed instead of DumpFileReadOnly.
    replacer.openError = ETXTBSY;
    const auto before = filesIn(dir.path());
    EXPECT_EQ(replacer.replaceAll(Bytes{2}, Bytes{9, 9}), 0);
    EXPECT_FALSE(replacer.replaceAt(1, Bytes{2}, Bytes{9}));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::OpenFailed, msg::OpenFailed}));
    EXPECT_EQ(ui.shown().back().text, path + "\nファイルのオープン失敗しました");
    // The older backup and the file both stay as they were.
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, NothingToReplaceTouchesNothing) {
    make({1, 2, 3});
    // No occurrence means count 0, a NoOccurrences message, and no backup made.
    EXPECT_EQ(replacer.replaceAll(Bytes{9}, Bytes{1}), 0);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::NoOccurrences});
    EXPECT_EQ(onDisk(), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(backup()));
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, ReplaceAtChecksThePatternWhereItIsReplaced) {
    make({1, 2, 3, 2});
    // Offset 0 holds 1, not 2, so the hit is refused before a backup is made.
    EXPECT_FALSE(replacer.replaceAt(0, Bytes{2}, Bytes{5}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::HitDiffersFromPattern});
    EXPECT_FALSE(std::filesystem::exists(backup()));
    // Offset 3 holds 2; replacing it with 5,6 makes the file one byte longer.
    EXPECT_TRUE(replacer.replaceAt(3, Bytes{2}, Bytes{5, 6}));
    EXPECT_EQ(onDisk(), (Bytes{1, 2, 3, 5, 6}));
    // Opened again on the rewritten file before the second replaceAt.
    ASSERT_EQ(replacer.open(path), FileReplacer::OpenResult::Opened);
    // An empty replacement deletes the bytes 1,2 at offset 0.
    EXPECT_TRUE(replacer.replaceAt(0, Bytes{1, 2}, Bytes{}));
    EXPECT_EQ(onDisk(), (Bytes{3, 5, 6}));
    // The backup now holds the content from before the second rewrite, so each rewrite replaces
    // it.
    EXPECT_EQ(TempFolder::read(backup()), (Bytes{1, 2, 3, 5, 6}));
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, AFileChangedWhileReadIsLeftAsItIs) {
    // 1 MiB of zeros with a single 0xEE at offset 1000.
    Bytes bytes(1 << 20, 0);
    bytes[1000] = 0xEE;
    make(bytes);
    // Another program, which does not ask for the lock, adds to the file while the pass that
    // reads it runs: the pass that writes the new file, or in place the one that counts.
    int runs = 0;
    // Runs each pass as usual; after the first pass only, it appends one byte through a separate
    // descriptor that ignores the rewrite lock.
    const PassRunner changing = [&](const Pass& pass) {
        const bool ran = runPassHere(pass);
        // runs++ == 0 is true only on the first call.
        if (runs++ == 0) {
            const UniqueFd other(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
            EXPECT_EQ(::write(other.get(), "\x01", 1), 1);
        }
        return ran;
    };
    WatchedReplacer changed{ui, notes, changing};
    ASSERT_EQ(changed.open(path), FileReplacer::OpenResult::Opened);
    // The change is detected, so nothing is counted as replaced.
    EXPECT_EQ(changed.replaceAll(Bytes{0xEE}, Bytes{0xDD}), 0);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::ChangedWhileReplacing});
    // The file ends as the original plus the appended byte, with 0xEE still at 1000.
    bytes.push_back(1);
    EXPECT_EQ(onDisk(), bytes);
    EXPECT_FALSE(std::filesystem::exists(backup()));
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, AWriteFailingHalfWayLeavesThePreviousContent) {
    // Bytes are i*7 mod 256; since 7 is odd, a zero falls at every multiple of 256. That gives
    // 12288 zeros in 3 MiB, each to be doubled.
    Bytes bytes(3 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    make(bytes);
    // Half the input size, so writing fails after some chunks have gone out.
    replacer.failAfter = static_cast<std::int64_t>(bytes.size() / 2);
    EXPECT_EQ(replacer.replaceAll(Bytes{0}, Bytes{1, 1}), 0);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::WriteFailed});
    // In both modes the file keeps its previous content.
    EXPECT_EQ(onDisk(), bytes);
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, ARewriteInPlaceIsNotedWhileItRuns) {
    make({1, 2, 3});
    // What the next run would find, were this one killed while it writes.
    const std::string killed = dir.path("killed");
    std::filesystem::create_directory(killed);
    // Copies the notes as they are mid-write into killed, as though the process had died there.
    replacer.whileWriting = [&] {
        for (const std::string& name : TempFolder::entriesOf(notesRoot))
            std::filesystem::copy(notesRoot + "/" + name, killed + "/" + name,
                                  std::filesystem::copy_options::recursive);
    };
    EXPECT_EQ(replacer.replaceAll(Bytes{2}, Bytes{4}), 1);
    // Reading the copy as stale folders reports the rewrites that were interrupted. In place, that
    // is this file with its backup; by rename, it is none.
    const auto noted = reclaimStaleWorkFolders(killed).interrupted;
    const auto expected = inPlace() ? std::vector<InterruptedRewrite>{{path, backup()}}
                                    : std::vector<InterruptedRewrite>{};
    EXPECT_EQ(noted, expected);
    EXPECT_TRUE(leftBehind().empty());
}

TEST_P(FileReplacerTest, RefusesAFileAnotherRewriteHoldsAndOneThatWouldGrowTooLarge) {
    make({0x41, 0x42});
    // A second lock holder on the same path makes this replacer's rewrites report RewriteBusy.
    RewriteLock other;
    ASSERT_EQ(other.lock(path), RewriteLock::Result::Locked);
    EXPECT_EQ(replacer.replaceAll(Bytes{0x41}, Bytes{0}), 0);
    EXPECT_FALSE(replacer.replaceAt(0, Bytes{0x41}, Bytes{0}));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::RewriteBusy, msg::RewriteBusy}));
    // Released so the size check below runs without the lock in the way.
    other.unlock();

    ui.clearRecord();
    // With a limit of 3, replacing 41 42 with four bytes would give 4 bytes, so both calls refuse
    // with TooLarge.
    replacer.setLargestSize(3);
    ASSERT_EQ(replacer.open(path), FileReplacer::OpenResult::Opened);
    EXPECT_FALSE(replacer.replaceAt(0, Bytes{0x41, 0x42}, Bytes{1, 2, 3, 4}));
    EXPECT_EQ(replacer.replaceAll(Bytes{0x41, 0x42}, Bytes{1, 2, 3, 4}), 0);
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::TooLarge, msg::TooLarge}));
    // Neither the file nor the backup is touched.
    EXPECT_EQ(TempFolder::read(path), (Bytes{0x41, 0x42}));
    EXPECT_FALSE(std::filesystem::exists(backup()));
}

// Bool yields false then true; the lambda names them ByRename and InPlace.
INSTANTIATE_TEST_SUITE_P(ByRenameAndInPlace, FileReplacerTest, ::testing::Bool(),
                         [](const auto& instance) {
                             return instance.param ? "InPlace" : "ByRename";
                         });

TEST(FileReplacer, OnlyAnExistingFileOpens) {
    TempFolder dir;
    WorkFolder notes(dir.path("notes"));
    ScriptedUi ui;
    FileReplacer replacer(ui, notes, runPassHere);
    // A missing path and a directory both give Missing.
    EXPECT_EQ(replacer.open(dir.path("none.bin")), FileReplacer::OpenResult::Missing);
    EXPECT_EQ(replacer.open(dir.path()), FileReplacer::OpenResult::Missing);
}

} // namespace
} // namespace byzel
