#include "core/dumpfile/backup.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/uniquefd.h"
#include "core/rewrite/dumprewriter.h"
#include "core/ui/progress.h"
#include "core/ui/savetarget.h"
#include "core/ui/termination.h"
#include "tempfolder.h"
#include "workflowrig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <filesystem>
#include <map>
#include <numeric>

namespace byzel {
namespace {

using testing::TempFolder;
using testing::WorkflowRig;
using Bytes = std::vector<std::uint8_t>;

// Lets writes through until a number of bytes has gone, then fails them; fails every open of
// the dump file for writing with openError when one is set, as the immutable attribute (EPERM)
// or a program running from the file (ETXTBSY) would.
class FailingRewriter : public DumpRewriter {
public:
    using DumpRewriter::DumpRewriter;
    std::int64_t failAfter = -1;
    int openError = 0;

protected:
    int openDumpForWriting(const std::string& path, int flags) override {
        if (openError == 0)
            return DumpRewriter::openDumpForWriting(path, flags);
        errno = openError;
        return -1;
    }
    bool writeOut(int fd, std::span<const std::uint8_t> bytes) override {
        if (failAfter >= 0 && m_written + static_cast<std::int64_t>(bytes.size()) > failAfter) {
            (void)DumpRewriter::writeOut(fd,
                                         bytes.first(static_cast<std::size_t>(
                                             std::max<std::int64_t>(failAfter - m_written, 0))));
            return false;
        }
        m_written += static_cast<std::int64_t>(bytes.size());
        return DumpRewriter::writeOut(fd, bytes);
    }

private:
    std::int64_t m_written = 0;
};

// Runs the work in place and cancels it once it reports half of its total done.
bool cancelHalfWay(const Pass& pass) {
    bool cancelled = false;
    (void)pass([&](std::int64_t done, std::int64_t total) {
        if (done * 2 >= total)
            cancelled = true;
        return !cancelled;
    });
    return !cancelled;
}

class DumpRewriterTest : public ::testing::Test, protected WorkflowRig {
protected:
    void open(const Bytes& bytes) {
        path = tmp.write("data.bin", bytes);
        ASSERT_TRUE(flow.openAsNewWork(path));
    }
    Bytes onDisk() const { return TempFolder::read(path); }
    // A second hard link makes a rewrite go in place rather than through a new file.
    void giveASecondName() {
        const std::string other = tmp.path("other.bin");
        ::unlink(other.c_str());
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    }
    // New files left beside the dump file by a rewrite that did not complete.
    int halfWrittenFiles() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
            count += entry.path().filename().string().starts_with(".byzel-");
        return count;
    }
    Bytes inWorkingCopy() {
        Bytes b(static_cast<std::size_t>(work.dump().size()));
        (void)work.dump().readAt(0, b);
        return b;
    }
    static std::optional<ByteString> replacementOf(Bytes bytes) {
        return [bytes] { return std::optional<ByteString>(bytes); }();
    }

    FailingRewriter rewriter{work, flow, ui, folder, runPassHere};
    std::string path;
};

TEST_F(DumpRewriterTest, ReplaceAllWritesBackupsReloadsAndKeepsTheView) {
    Bytes bytes(16 * 40, 0);
    bytes[0] = bytes[1] = bytes[2] = 0xAA;
    open(bytes);
    viewState.topRow = 12;
    work.searchHit() = {5, 2};
    ui.answer(Yes);
    EXPECT_TRUE(rewriter.replaceAllMatches(Bytes{0xAA, 0xAA}, Bytes{0xBB}));
    Bytes expected(bytes.begin() + 1, bytes.end());
    expected[0] = 0xBB;
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(inWorkingCopy(), expected);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), bytes);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].text, "該当 1件\nすべて置換してもよろしいですか");
    EXPECT_EQ(ui.shown()[1].text, "1件 置換終了");
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(viewState.topRow, 12);
    EXPECT_EQ(work.searchHit().start, 5);
    EXPECT_EQ(work.searchHit().length, 2);
}

TEST_F(DumpRewriterTest, ANewFileTakesThePlaceOfAFileKnownByOneName) {
    open({1, 2, 3, 1, 2});
    ::chmod(path.c_str(), 0640);
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // A link in front of the file stays a link.
    const std::string link = tmp.path("link.bin");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(flow.openAsNewWork(link));
    EXPECT_TRUE(rewriter.replaceAllMatches(Bytes{1, 2}, Bytes{4}));
    EXPECT_EQ(onDisk(), (Bytes{4, 3, 4}));
    struct stat after, backup, linkItself;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(::stat(backupPathFor(link).c_str(), &backup), 0);
    ASSERT_EQ(::lstat(link.c_str(), &linkItself), 0);
    EXPECT_TRUE(S_ISLNK(linkItself.st_mode));
    // The old data became the backup without being copied; the new file has the same mode.
    EXPECT_EQ(backup.st_ino, before.st_ino);
    EXPECT_EQ(TempFolder::read(backupPathFor(link)), (Bytes{1, 2, 3, 1, 2}));
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(halfWrittenFiles(), 0);
}

TEST_F(DumpRewriterTest, AFileWithASecondNameIsRewrittenInPlace) {
    open({1, 2, 3});
    const std::string other = tmp.path("other.bin");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    EXPECT_TRUE(rewriter.replaceAllMatches(Bytes{2}, Bytes{5, 5}));
    EXPECT_EQ(onDisk(), (Bytes{1, 5, 5, 3}));
    EXPECT_EQ(TempFolder::read(other), (Bytes{1, 5, 5, 3}));
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), (Bytes{1, 2, 3}));
    EXPECT_EQ(TempFolder::read(folder.filePath(kScratchFileName)), (Bytes{1, 2, 3}));
}

TEST_F(DumpRewriterTest, ReplaceAllEdges) {
    open({1, 2, 1, 2, 7});
    // The byte after the last occurrence stays; an empty replacement removes every occurrence.
    EXPECT_TRUE(rewriter.replaceAllMatches(Bytes{1, 2}, Bytes{}));
    EXPECT_EQ(onDisk(), Bytes{7});
    ui.clearRecord();
    EXPECT_FALSE(rewriter.replaceAllMatches(Bytes{1}, Bytes{3}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::NoOccurrences});
    ui.clearRecord();
    EXPECT_FALSE(rewriter.replaceAllMatches(Bytes{7, 7}, Bytes{3}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::PatternLongerThanFile});
}

TEST_F(DumpRewriterTest, ReplaceAllOnlyCountsUntilTheUserAgrees) {
    // Which runner ran each pass, and how many messages had been shown by then.
    std::vector<std::pair<std::string, std::size_t>> passes;
    const auto recording = [&](std::string name) {
        return [&passes, this, name](const Pass& pass) {
            passes.emplace_back(name, ui.shown().size());
            return runPassHere(pass);
        };
    };
    for (const bool inPlace : {false, true}) {
        open({1, 2, 1, 2, 7});
        if (inPlace)
            giveASecondName();
        passes.clear();
        ui.clearRecord();
        DumpRewriter replacing(work, flow, ui, folder, recording("writing"));
        replacing.setCountingRunner(recording("counting"));
        ASSERT_TRUE(replacing.replaceAllMatches(Bytes{1, 2}, Bytes{3}));
        ASSERT_EQ(ui.shownIds(), (std::vector<int>{msg::AskReplaceAll, msg::ReplaceDone}));
        ASSERT_FALSE(passes.empty());
        EXPECT_EQ(passes.front().first, "counting") << inPlace;
        for (const auto& [runner, shownBefore] : passes)
            EXPECT_EQ(runner, shownBefore == 0 ? "counting" : "writing") << inPlace;
        EXPECT_EQ(onDisk(), (Bytes{3, 3, 7}));
    }
}

TEST_F(DumpRewriterTest, DecliningLeavesTheFileAlone) {
    open({1, 2, 3});
    work.searchHit() = {0, 2};
    ui.answer(No).answer(No);
    EXPECT_FALSE(rewriter.replaceAllMatches(Bytes{1, 2}, Bytes{9}));
    EXPECT_FALSE(rewriter.replaceCurrentHit(Bytes{1, 2}, [] { return replacementOf({9}); }));
    EXPECT_EQ(onDisk(), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(backupPathFor(path)));
    EXPECT_FALSE(work.modified());
}

TEST_F(DumpRewriterTest, ReplaceCurrentHitGrowsShrinksAndRefusesAChangedHit) {
    open({0, 1, 2, 3, 4});
    work.searchHit() = {1, 2};
    EXPECT_TRUE(rewriter.replaceCurrentHit(Bytes{1, 2}, [] { return replacementOf({7, 8, 9}); }));
    EXPECT_EQ(onDisk(), (Bytes{0, 7, 8, 9, 3, 4}));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskReplaceOtherLength, msg::ReplaceDone}));
    EXPECT_EQ(ui.shown()[1].text, "置換終了");
    EXPECT_EQ(work.searchHit().length, 2);
    ui.clearRecord();
    // The same hit again: its bytes are not the pattern any more.
    bool asked = false;
    EXPECT_FALSE(rewriter.replaceCurrentHit(Bytes{1, 2}, [&] {
        asked = true;
        return replacementOf({});
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::HitDiffersFromPattern});
    ui.clearRecord();
    // A hit of an offset search is one byte long, but the pattern is what is compared.
    work.searchHit() = {1, 1};
    EXPECT_TRUE(rewriter.replaceCurrentHit(Bytes{7, 8}, [] { return replacementOf({}); }));
    EXPECT_EQ(onDisk(), (Bytes{0, 9, 3, 4}));
    ui.clearRecord();
    work.searchHit() = {0, 1};
    EXPECT_TRUE(rewriter.replaceCurrentHit(Bytes{0}, [] { return replacementOf({5}); }));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskReplaceHit, msg::ReplaceDone}));
    EXPECT_EQ(inWorkingCopy(), (Bytes{5, 9, 3, 4}));
}

TEST_F(DumpRewriterTest, AFileThatCannotBeOpenedForWritingRefusesReplaceCurrentWithItsPath) {
    // Nobody, root included, writes a program while it runs.
    std::filesystem::copy_file("/bin/sleep", tmp.path("data.bin"));
    path = tmp.path("data.bin");
    ASSERT_TRUE(flow.openAsNewWork(path));
    const Bytes before = onDisk();
    pid_t running = -1;
    char* argv[] = {path.data(), const_cast<char*>("10"), nullptr};
    ASSERT_EQ(::posix_spawn(&running, path.c_str(), nullptr, nullptr, argv, environ), 0);
    ::usleep(200000);
    work.searchHit() = {0, 1};
    EXPECT_FALSE(rewriter.replaceCurrentHit(Bytes{0x7F}, [] { return replacementOf({9}); }));
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().id, msg::OpenFailed);
    EXPECT_EQ(ui.shown().back().text, path + "\nファイルのオープン失敗しました");
    EXPECT_FALSE(work.modified());
    EXPECT_EQ(onDisk(), before);
}

TEST_F(DumpRewriterTest, AWriteFailingHalfWayPutsThePreviousContentBack) {
    Bytes bytes(3 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "rewritten in place" : "replaced by a new file");
        open(bytes);
        if (secondName)
            giveASecondName();
        FailingRewriter failing{work, flow, ui, folder, runPassHere};
        failing.failAfter = static_cast<std::int64_t>(bytes.size() / 2);
        ui.clearRecord();
        EXPECT_FALSE(failing.replaceAllMatches(Bytes{0}, Bytes{1, 1}));
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(ui.shown().back().id, msg::WriteFailed);
        EXPECT_FALSE(work.modified());

        work.searchHit() = {0, 1};
        ui.clearRecord();
        EXPECT_FALSE(failing.replaceCurrentHit(Bytes{0}, [] { return replacementOf({}); }));
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(ui.shown().back().id, msg::WriteFailed);
        EXPECT_EQ(halfWrittenFiles(), 0);
    }
}

TEST_F(DumpRewriterTest, ReplaceAllCancelledHalfWayPutsThePreviousContentBack) {
    Bytes bytes(12 << 20, 0);
    for (std::size_t i = 0; i < bytes.size(); i += 1000)
        bytes[i] = 0xEE;
    // A new file is written while counting, then backed up; in place, the scratch copy, the
    // counting, the backup and the writing are passes of their own. A backup reports no
    // progress: stopped, it ends and the stop is heard after it.
    struct Case {
        bool secondName;
        int cancelledRun;
        std::vector<int> shown;
    };
    for (const Case& c :
         {Case{false, 0, {}}, Case{false, 1, {msg::AskReplaceAll}}, Case{true, 0, {}},
          Case{true, 2, {msg::AskReplaceAll}}, Case{true, 3, {msg::AskReplaceAll}}}) {
        SCOPED_TRACE((c.secondName ? "rewritten in place, run " : "replaced by a new file, run ") +
                     std::to_string(c.cancelledRun));
        open(bytes);
        if (c.secondName)
            giveASecondName();
        int runs = 0;
        const PassRunner cancelOne = [&](const Pass& pass) {
            if (runs++ < c.cancelledRun)
                return runPassHere(pass);
            (void)cancelHalfWay(pass);
            return false;
        };
        FailingRewriter cancelled{work, flow, ui, folder, cancelOne};
        ui.clearRecord();
        EXPECT_FALSE(cancelled.replaceAllMatches(Bytes{0xEE}, Bytes{1, 2}));
        EXPECT_EQ(runs, c.cancelledRun + 1);
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(ui.shownIds(), c.shown);
        EXPECT_FALSE(work.modified());
        EXPECT_EQ(halfWrittenFiles(), 0);
    }
}

TEST_F(DumpRewriterTest, ANewFileNotPutInPlaceLeavesFileAndViewAsTheyWere) {
    // The view reads the new file while it goes to the disk. Should it then not take the dump
    // file's place (its name gone, or the user stopping the wait for the disk), the view must
    // not go on showing content that never arrived.
    const Bytes bytes{1, 2, 3, 2};
    for (const bool stopped : {false, true}) {
        for (const bool allOfThem : {true, false}) {
            SCOPED_TRACE(std::string(stopped ? "stopped, " : "name lost, ") +
                         (allOfThem ? "replace all" : "replace current"));
            open(bytes);
            // An older backup stays as it was, and no backup is left as a second name of the
            // file still in place (it would change with the file).
            tmp.write("data_Back.bin", Bytes{7});
            // Both write the new file, make the backup and wait for the disk, in passes of
            // their own; the wait is stopped, or the new file is lost on the way.
            int runs = 0;
            const PassRunner failPuttingInPlace = [&](const Pass& pass) {
                if (runs++ == 2 && stopped)
                    return false;
                const bool ran = pass({});
                for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
                    if (!stopped && entry.path().filename().string().starts_with(".byzel-") &&
                        !sameFile(entry.path().string(), path))
                        std::filesystem::remove(entry.path());
                return ran;
            };
            DumpRewriter failing{work, flow, ui, folder, failPuttingInPlace};
            work.searchHit() = {1, 1};
            ui.clearRecord();
            EXPECT_FALSE(
                allOfThem ? failing.replaceAllMatches(Bytes{2}, Bytes{9, 9})
                          : failing.replaceCurrentHit(Bytes{2}, [] { return replacementOf({9}); }));
            EXPECT_EQ(runs, 3);
            ASSERT_FALSE(ui.shown().empty());
            if (stopped) {
                EXPECT_FALSE(ui.wasShown(msg::WriteFailed));
            } else {
                EXPECT_EQ(ui.shown().back().id, msg::WriteFailed);
                EXPECT_EQ(ui.shown().back().text, path + "\nファイルへの書込みに失敗しました");
            }
            EXPECT_EQ(onDisk(), bytes);
            EXPECT_EQ(inWorkingCopy(), bytes);
            // Stopped before the dump file's name changed hands, the older backup is kept;
            // whatever happens after, no backup is the file still in place by another name.
            if (stopped) {
                EXPECT_EQ(TempFolder::read(backupPathFor(path)), Bytes{7});
            }
            EXPECT_FALSE(sameFile(backupPathFor(path), path));
            EXPECT_FALSE(work.modified());
            EXPECT_EQ(halfWrittenFiles(), 0);
        }
    }
}

TEST_F(DumpRewriterTest, RowWrittenInPlace) {
    open({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    EXPECT_TRUE(rewriter.writeRow(1, Bytes{0xA0, 0xA1, 0xA2}));
    Bytes expected = onDisk();
    EXPECT_EQ(expected.size(), 19u);
    EXPECT_EQ(expected[16], 0xA0);
    EXPECT_EQ(expected[18], 0xA2);
    EXPECT_TRUE(work.modified());
    EXPECT_EQ(inWorkingCopy(), expected);

    ui.answer(No);
    EXPECT_FALSE(rewriter.writeRow(0, Bytes(16, 0xFF)));
    EXPECT_EQ(onDisk(), expected);

    // Stopped while the backup is made: nothing is written.
    DumpRewriter stopped{work, flow, ui, folder, [](const Pass& pass) { return !pass({}); }};
    work.setModified(false);
    ui.clearRecord();
    EXPECT_FALSE(stopped.writeRow(0, Bytes(16, 0xFF)));
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskWriteRow});
    EXPECT_FALSE(work.modified());
}

TEST_F(DumpRewriterTest, RowRefusedOnAFileThatWentAway) {
    open(Bytes(20, 3));
    std::filesystem::remove(path);
    work.setModified(false);
    EXPECT_FALSE(rewriter.writeRow(0, Bytes(16, 0xFF)));
    EXPECT_EQ(ui.shown().back().id, msg::OpenFailed);
    EXPECT_FALSE(work.modified());
    EXPECT_FALSE(nameTaken(path));
    EXPECT_FALSE(nameTaken(backupPathFor(path)));
}

TEST_F(DumpRewriterTest, RowWriteFailingPutsThePreviousContentBack) {
    open(Bytes(40, 3));
    rewriter.failAfter = 4;
    EXPECT_FALSE(rewriter.writeRow(1, Bytes(16, 0xFF)));
    EXPECT_EQ(onDisk(), Bytes(40, 3));
    EXPECT_EQ(ui.shown().back().id, msg::WriteFailed);
}

TEST_F(DumpRewriterTest, ValueWrittenAcrossARowEndChangesOnlyItsBytes) {
    Bytes bytes(40);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    open(bytes);
    work.setModified(false);
    EXPECT_TRUE(rewriter.writeAt(14, Bytes{0x11, 0x22, 0x33, 0x44}, "u32 LE"));
    Bytes expected = bytes;
    std::copy_n(Bytes{0x11, 0x22, 0x33, 0x44}.begin(), 4, expected.begin() + 14);
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(inWorkingCopy(), expected);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), bytes);
    EXPECT_TRUE(work.modified());
    // The question names the place, the type and the bytes there and to come.
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskWriteValue});
    EXPECT_EQ(ui.shown()[0].text, "アドレス 0000000E の u32 LE\n"
                                  "変更前: ｢0E 0F 10 11｣(4バイト)\n"
                                  "変更後: ｢11 22 33 44｣(4バイト)\n"
                                  "この値を書き込んでもよろしいですか");

    // A value the file no longer holds whole is not written in part.
    ASSERT_EQ(::truncate(path.c_str(), 38), 0);
    ui.clearRecord();
    EXPECT_FALSE(rewriter.writeAt(36, Bytes{9, 9, 9, 9}, "u32 LE"));
    EXPECT_EQ(ui.shown().back().id, msg::InspectFileChanged);
    EXPECT_EQ(onDisk(), Bytes(expected.begin(), expected.begin() + 38));
}

// The regular files beside the dump file, by name, with their content.
std::map<std::string, Bytes> filesIn(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
    return files;
}

// Every rewrite of the dump file, and whether the user may not write it for want of the owner
// write permission (which root is held to as well) or because opening it is refused (EPERM, as
// for an immutable file).
enum class AnyRewrite { All, Current, Row, Value, TakeBack };

class ReadOnlyDumpFileTest : public DumpRewriterTest,
                             public ::testing::WithParamInterface<std::tuple<AnyRewrite, bool>> {
protected:
    bool rewrite() {
        work.searchHit() = {1, 1};
        switch (std::get<0>(GetParam())) {
        case AnyRewrite::All:
            return rewriter.replaceAllMatches(Bytes{2}, Bytes{9, 9});
        case AnyRewrite::Current:
            return rewriter.replaceCurrentHit(Bytes{2}, [] { return replacementOf({9}); });
        case AnyRewrite::Row:
            return rewriter.writeRow(0, Bytes{7, 7, 7, 7});
        case AnyRewrite::Value:
            return rewriter.writeAt(1, Bytes{7, 7}, "u16 LE");
        case AnyRewrite::TakeBack:
            break;
        }
        return rewriter.takeBackLastRewrite();
    }
};

TEST_P(ReadOnlyDumpFileTest, IsRefusedBeforeAnythingIsTouched) {
    open({1, 2, 3, 2});
    tmp.write("data_Back.bin", Bytes{0xB0, 0x0B});
    if (std::get<1>(GetParam()))
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    else
        rewriter.openError = EPERM;
    const auto before = filesIn(tmp.path());
    EXPECT_FALSE(rewrite());
    // Not even asked: refused with the file's name, an older backup and the folder as they were.
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::DumpFileReadOnly});
    EXPECT_EQ(ui.shown().back().text, path +
                                          "\nこのファイルは読み取り専用のため、書き換えられません\n"
                                          "ファイルは変更していません");
    EXPECT_EQ(filesIn(tmp.path()), before);
    EXPECT_EQ(inWorkingCopy(), (Bytes{1, 2, 3, 2}));
    EXPECT_FALSE(work.modified());
}

std::string readOnlyName(const ::testing::TestParamInfo<std::tuple<AnyRewrite, bool>>& param) {
    static const char* const kinds[] = {"ReplaceAll", "ReplaceCurrent", "Row", "Value", "TakeBack"};
    return std::string(kinds[static_cast<int>(std::get<0>(param.param))]) +
           (std::get<1>(param.param) ? "WithoutWritePermission" : "RefusedToOpen");
}

INSTANTIATE_TEST_SUITE_P(EachRewrite, ReadOnlyDumpFileTest,
                         ::testing::Combine(::testing::Values(AnyRewrite::All, AnyRewrite::Current,
                                                              AnyRewrite::Row, AnyRewrite::Value,
                                                              AnyRewrite::TakeBack),
                                            ::testing::Bool()),
                         readOnlyName);

TEST_F(DumpRewriterTest, AnOlderBackupStaysWhenTheFileWillNotOpenForWritingInPlace) {
    // Rewrites in place make their backup first, under a passing name; it takes the older
    // backup's name only once the dump file is open for writing.
    for (const AnyRewrite kind :
         {AnyRewrite::All, AnyRewrite::Current, AnyRewrite::Row, AnyRewrite::Value}) {
        SCOPED_TRACE(static_cast<int>(kind));
        open({1, 2, 3, 2});
        giveASecondName();
        tmp.write("data_Back.bin", Bytes{0xB0, 0x0B});
        const auto before = filesIn(tmp.path());
        FailingRewriter busy{work, flow, ui, folder, runPassHere};
        busy.openError = ETXTBSY;
        work.searchHit() = {1, 1};
        ui.clearRecord();
        EXPECT_FALSE(kind == AnyRewrite::All ? busy.replaceAllMatches(Bytes{2}, Bytes{9, 9})
                     : kind == AnyRewrite::Current
                         ? busy.replaceCurrentHit(Bytes{2}, [] { return replacementOf({9}); })
                     : kind == AnyRewrite::Row ? busy.writeRow(0, Bytes{7, 7, 7, 7})
                                               : busy.writeAt(1, Bytes{7, 7}, "u16 LE"));
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_EQ(ui.shown().back().id, msg::OpenFailed);
        EXPECT_EQ(ui.shown().back().text, path + "\nファイルのオープン失敗しました");
        EXPECT_EQ(filesIn(tmp.path()), before);
        EXPECT_FALSE(work.modified());
    }
}

// The three rewrites, each of the same hit or occurrence: true when the file was rewritten.
enum class Rewrite { All, Current, Row };

class RewriteSafetyTest : public DumpRewriterTest,
                          public ::testing::WithParamInterface<std::tuple<Rewrite, bool>> {
protected:
    bool rewrite(DumpRewriter& r) {
        work.searchHit() = {1, 1};
        switch (std::get<0>(GetParam())) {
        case Rewrite::All:
            return r.replaceAllMatches(Bytes{2}, Bytes{9, 9});
        case Rewrite::Current:
            return r.replaceCurrentHit(Bytes{2}, [] { return replacementOf({9}); });
        case Rewrite::Row:
            break;
        }
        return r.writeRow(0, Bytes(16, 0xFF));
    }
    void openWithNames(const Bytes& bytes) {
        open(bytes);
        if (std::get<1>(GetParam()))
            giveASecondName();
    }
    // The rewrite was refused with the message, and nothing changed anywhere.
    void expectRefused(int id, const std::string& text, const Bytes& before) {
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_EQ(ui.shown().back().id, id);
        EXPECT_EQ(ui.shown().back().text, text);
        EXPECT_EQ(onDisk(), before);
        EXPECT_EQ(inWorkingCopy(), before);
        EXPECT_FALSE(work.modified());
        EXPECT_EQ(halfWrittenFiles(), 0);
    }
};

TEST_P(RewriteSafetyTest, NoRewriteWithoutItsBackup) {
    const Bytes bytes{1, 2, 3, 2};
    openWithNames(bytes);
    // A folder has the backup's name: it can never hold the backup.
    std::filesystem::create_directory(backupPathFor(path));
    EXPECT_FALSE(rewrite(rewriter));
    expectRefused(msg::BackupFailed,
                  backupPathFor(path) +
                      "\nバックアップを作成できないため、ファイルは変更していません",
                  bytes);
    EXPECT_TRUE(std::filesystem::is_directory(backupPathFor(path)));
}

TEST_P(RewriteSafetyTest, AFileAnotherRewriteHoldsIsLeftAlone) {
    const Bytes bytes{1, 2, 3, 2};
    openWithNames(bytes);
    RewriteLock other;
    ASSERT_EQ(other.lock(path), RewriteLock::Result::Locked);
    EXPECT_FALSE(rewrite(rewriter));
    expectRefused(msg::RewriteBusy,
                  path + "\n他のプログラムがこのファイルを書き換えているため、処理できません\n"
                         "書き換えが終わってから、やり直してください",
                  bytes);
    EXPECT_FALSE(std::filesystem::exists(backupPathFor(path)));
    other.unlock();
    EXPECT_TRUE(rewrite(rewriter));
    // Done, the lock is given back.
    EXPECT_EQ(other.lock(path), RewriteLock::Result::Locked);
}

std::string rewriteName(const ::testing::TestParamInfo<std::tuple<Rewrite, bool>>& param) {
    static const char* const kinds[] = {"ReplaceAll", "ReplaceCurrent", "Row"};
    return std::string(kinds[static_cast<int>(std::get<0>(param.param))]) +
           (std::get<1>(param.param) ? "InPlace" : "ByNewFile");
}

INSTANTIATE_TEST_SUITE_P(EachRewrite, RewriteSafetyTest,
                         ::testing::Combine(::testing::Values(Rewrite::All, Rewrite::Current,
                                                              Rewrite::Row),
                                            ::testing::Bool()),
                         rewriteName);

TEST_F(DumpRewriterTest, AReplaceThatWouldGrowPastTheLargestSizeChangesNothing) {
    // The new size is known before anything is written, and the pass stops at the occurrence
    // that decides it.
    constexpr std::int64_t kSize = 64;
    rewriter.setLargestSize(kSize + 1);
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "by a new file");
        Bytes bytes(kSize, 0);
        bytes[0] = 'A';
        bytes[1] = 'B';
        path = tmp.write("large.bin", bytes);
        ASSERT_TRUE(flow.openAsNewWork(path));
        if (secondName)
            giveASecondName();
        for (const bool allOfThem : {true, false}) {
            ui.clearRecord();
            work.searchHit() = {0, 2};
            EXPECT_FALSE(allOfThem ? rewriter.replaceAllMatches(Bytes{'A', 'B'}, Bytes{1, 2, 3, 4})
                                   : rewriter.replaceCurrentHit(Bytes{'A', 'B'}, [] {
                                         return replacementOf({1, 2, 3, 4});
                                     }));
            EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::TooLarge});
            EXPECT_EQ(ui.shown().back().text, path + "\nサイズが大きすぎます");
            EXPECT_EQ(onDisk(), bytes);
            EXPECT_FALSE(std::filesystem::exists(backupPathFor(path)));
            EXPECT_FALSE(work.modified());
            EXPECT_EQ(halfWrittenFiles(), 0);
        }
        EXPECT_TRUE(work.isOpen());
        EXPECT_EQ(work.dump().size(), kSize);
    }
}

TEST_F(DumpRewriterTest, ATerminationSignalPutsTheOldContentBackBeforeTheProgramEnds) {
    Bytes bytes(3 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    // By a new file the signal comes while the new file is written; in place, while the dump
    // file itself is (after the scratch copy, the count and the backup), twice, as an
    // impatient user would send it. Neither may end the program before the file is whole.
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "by a new file");
        open(bytes);
        if (secondName)
            giveASecondName();
        const TerminationSignalsStopWork signalsStopWork;
        const std::string note = folder.filePath(kRewriteNoteName);
        int runs = 0;
        bool notedWhileWriting = false;
        const PassRunner signalHalfWay = [&](const Pass& pass) {
            const bool writing = ++runs == (secondName ? 4 : 1);
            return pass([&](std::int64_t done, std::int64_t total) {
                if (writing && done * 2 >= total && requestedTermination() == 0) {
                    notedWhileWriting = nameTaken(note);
                    std::raise(SIGTERM);
                    if (secondName)
                        std::raise(SIGINT);
                }
                return true;
            });
        };
        DumpRewriter interrupted{work, flow, ui, folder, signalHalfWay};
        ui.clearRecord();
        EXPECT_FALSE(interrupted.replaceAllMatches(Bytes{0}, Bytes{1, 1}));
        EXPECT_NE(requestedTermination(), 0);
        clearTerminationRequest();
        EXPECT_EQ(notedWhileWriting, secondName);
        EXPECT_FALSE(nameTaken(note));
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(inWorkingCopy(), bytes);
        EXPECT_FALSE(work.modified());
        EXPECT_EQ(halfWrittenFiles(), 0);
        EXPECT_TRUE(ui.shownIds().empty() || ui.shownIds() == std::vector<int>{msg::AskReplaceAll});
    }
}

TEST_F(DumpRewriterTest, TakingBackTheLastRewriteSwapsTheFileWithItsBackup) {
    const Bytes before{0xAA, 0xAA, 0x01, 0x02};
    const Bytes after{0xBB, 0x01, 0x02};
    open(before);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ui.answer(Yes);
    ASSERT_TRUE(rewriter.replaceAllMatches(Bytes{0xAA, 0xAA}, Bytes{0xBB}));

    ui.answer(No);
    EXPECT_FALSE(rewriter.takeBackLastRewrite());
    EXPECT_EQ(onDisk(), after);

    ui.answer(Yes);
    EXPECT_TRUE(rewriter.takeBackLastRewrite());
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(inWorkingCopy(), before);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), after) << "the rewritten content stays";
    EXPECT_TRUE(work.modified());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Taking it back again is the rewrite once more.
    ui.answer(Yes);
    EXPECT_TRUE(rewriter.takeBackLastRewrite());
    EXPECT_EQ(onDisk(), after);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), before);

    // Another name of the file would keep the rewritten content: refused, nothing changed.
    giveASecondName();
    ui.answer(Yes);
    EXPECT_FALSE(rewriter.takeBackLastRewrite());
    EXPECT_EQ(ui.shown().back().id, msg::CannotTakeBackRewrite);
    EXPECT_EQ(onDisk(), after);
    EXPECT_EQ(TempFolder::read(backupPathFor(path)), before);

    ASSERT_EQ(::unlink(backupPathFor(path).c_str()), 0);
    EXPECT_FALSE(rewriter.takeBackLastRewrite());
    EXPECT_EQ(ui.shown().back().id, msg::NoRewriteBackup);
    EXPECT_EQ(onDisk(), after);
}

} // namespace
} // namespace byzel
