/*
 * Tests DumpFile, which opens a dump file and reads a working copy in a WorkFolder, so the dump
 * file itself stays free to be rewritten. Where no copy is made, because the work folder is
 * unusable, the copy fails, or a big file cannot be cloned, it reads the dump file in place.
 * ScriptedUi records the messages shown: missing files and folders fail silently, while a pipe and
 * an overlong path bring messages. Size, lastOffset and totalRows follow the geometry rules.
 */
#include "core/dumpfile/dumpfile.h"

#include "core/dumpfile/dumpsource.h"
#include "core/dumpfile/workfolder.h"
#include "core/text/messages.h"
#include "filesizelimit.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <linux/fs.h>
#include <numeric>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUi;
using testing::TempFolder;

// Bytes first, first + 1 and so on, wrapping after 255 since they are uint8_t.
std::vector<std::uint8_t> countingBytes(std::size_t n, std::uint8_t first = 0) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The buffer is cut to the count readAt returns, so a short read at the end shows up as fewer
// bytes.
std::vector<std::uint8_t> readBytes(const DumpFile& dump, Offset offset, std::size_t count) {
    std::vector<std::uint8_t> buffer(count);
    buffer.resize(static_cast<std::size_t>(dump.readAt(offset, buffer)));
    return buffer;
}

// Members are built in declaration order: m_work needs m_temporaryRoot's path and m_dump needs
// m_work, so this order must stay.
class DumpFileTest : public ::testing::Test {
protected:
    TempFolder m_files;
    TempFolder m_temporaryRoot;
    WorkFolder m_work{m_temporaryRoot.path()};
    DumpFile m_dump{m_work};
    ScriptedUi m_ui;
};

TEST_F(DumpFileTest, ReadsItsWorkingCopySoTheDumpFileStaysFreeForRewrites) {
    const std::string path = m_files.write("data.bin", countingBytes(32));
    ASSERT_TRUE(m_dump.open(path, m_ui));
    EXPECT_EQ(m_dump.readingPath(), m_work.filePath(kWorkingCopyName));
    EXPECT_EQ(m_dump.size(), 32);
    EXPECT_EQ(m_dump.lastOffset(), 31);
    // 32 bytes give 3 rows: two full ones and the empty row that follows a full last row.
    EXPECT_EQ(m_dump.totalRows(), 3);
    EXPECT_EQ(readBytes(m_dump, 16, 16), countingBytes(16, 16));
    EXPECT_EQ(readBytes(m_dump, 24, 16), countingBytes(8, 24)) << "short at the end";
    EXPECT_TRUE(readBytes(m_dump, 32, 16).empty());
    EXPECT_TRUE(readBytes(m_dump, -1, 16).empty());

    // Rewriting the dump file changes nothing read until reopen copies it again.
    m_files.write("data.bin", countingBytes(40, 100));
    EXPECT_EQ(readBytes(m_dump, 0, 1), countingBytes(1)) << "the copy is what is read";
    ASSERT_TRUE(m_dump.reopen(path, m_ui));
    EXPECT_EQ(m_dump.size(), 40);
    EXPECT_EQ(readBytes(m_dump, 0, 1), countingBytes(1, 100));
    EXPECT_TRUE(m_ui.shown().empty());
}

TEST_F(DumpFileTest, EmptyFileOpensWithOneRow) {
    ASSERT_TRUE(m_dump.open(m_files.write("empty", ""), m_ui));
    EXPECT_EQ(m_dump.lastOffset(), -1);
    EXPECT_EQ(m_dump.totalRows(), 1);
    EXPECT_TRUE(readBytes(m_dump, 0, 16).empty());
}

// A failed open closes the file opened before it, without a message.
TEST_F(DumpFileTest, FolderOrMissingFileFailsSilentlyAndLeavesNothingOpen) {
    ASSERT_TRUE(m_dump.open(m_files.write("data.bin", "abc"), m_ui));
    EXPECT_FALSE(m_dump.open(m_files.path(), m_ui));
    EXPECT_FALSE(m_dump.isOpen());
    EXPECT_TRUE(readBytes(m_dump, 0, 4).empty());
    EXPECT_FALSE(m_dump.open(m_files.path("missing"), m_ui));
    EXPECT_FALSE(m_dump.isOpen());
    EXPECT_TRUE(m_ui.shown().empty());
}

TEST_F(DumpFileTest, PipeIsRefusedWithTheOpenMessageInsteadOfHanging) {
    const std::string pipe = m_files.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(m_dump.open(pipe, m_ui));
    ASSERT_EQ(m_ui.shownIds(), std::vector<int>{msg::OpenFailed});
    // rfind at position 0 checks that the message starts with the pipe's path and a line break.
    EXPECT_EQ(m_ui.shown()[0].text.rfind(pipe + "\n", 0), 0u);
    EXPECT_FALSE(m_dump.isOpen());
}

// Whether files in folder can be cloned; where they can, every dump file gets a working copy.
bool clonesIn(TempFolder& folder) {
    // Leaves clone-from and clone-to in the folder; FICLONE succeeds only where the filesystem can
    // share data between files.
    UniqueFd from(::open(folder.write("clone-from", "x").c_str(), O_RDONLY | O_CLOEXEC));
    UniqueFd to(::open(folder.path("clone-to").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    return ::ioctl(to.get(), FICLONE, from.get()) == 0;
}

TEST_F(DumpFileTest, BigSparseFilesOpenWithoutAPlainWorkingCopy) {
    const bool clones = clonesIn(m_temporaryRoot);
    const std::uint8_t mark[] = {0xA5, 0x5A};
    // Sizes of 3 GiB, 16 GiB and 1 TiB, sparse except two marker bytes at 0x7FFFFFFF, at 2^32
    // (skipped for 3 GiB, where it lies past size - 2) and at the end.
    for (const std::int64_t size :
         {std::int64_t{3} << 30, std::int64_t{16} << 30, std::int64_t{1} << 40}) {
        const std::string path = m_files.path("huge.bin");
        {
            UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
            ASSERT_EQ(::ftruncate(fd.get(), size), 0);
            for (const Offset at : {Offset{0x7FFFFFFF}, Offset{1} << 32, size - 2})
                ASSERT_TRUE(at > size - 2 || ::pwrite(fd.get(), mark, sizeof mark, at) == 2);
        }
        ASSERT_TRUE(m_dump.open(path, m_ui)) << size;
        EXPECT_TRUE(m_ui.shown().empty());
        EXPECT_FALSE(m_dump.copyPending()) << "no copy runs in the background";
        // With cloning the copy costs no room; without it no working copy is made, and the file is
        // read in place.
        EXPECT_EQ(m_dump.readingPath(), clones ? m_work.filePath(kWorkingCopyName) : path);
        EXPECT_EQ(m_dump.size(), size);
        EXPECT_EQ(m_dump.lastOffset(), size - 1);
        // Reading from 0x7FFFFFFE gets a hole byte, A5 5A, then another hole byte, across the 2
        // GiB boundary.
        EXPECT_EQ(readBytes(m_dump, 0x7FFFFFFE, 4), (std::vector<std::uint8_t>{0, 0xA5, 0x5A, 0}));
        if (size > Offset{1} << 32) {
            EXPECT_EQ(readBytes(m_dump, (Offset{1} << 32) + 1, 2),
                      (std::vector<std::uint8_t>{0x5A, 0}));
        }
        // Sixteen bytes asked for three bytes before the end give just those three.
        EXPECT_EQ(readBytes(m_dump, size - 3, 16), (std::vector<std::uint8_t>{0, 0xA5, 0x5A}));
        m_dump.close();
        fs::remove(path);
    }
}

TEST(PlainCopyAffordable, LeavesAtLeastAGibibyteAndAsMuchAgainAsTheCopyTakes) {
    constexpr std::int64_t GiB = std::int64_t{1} << 30;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The second value must be at least the copy's size plus the larger of 1 GiB and that size:
    // 100 bytes need GiB + 100, and GiB + 1 bytes need 2 GiB + 2.
    EXPECT_TRUE(plainCopyAffordable(100, {100 * GiB, GiB + 100}));
    EXPECT_FALSE(plainCopyAffordable(100, {100 * GiB, GiB + 99}));
    EXPECT_TRUE(plainCopyAffordable(GiB + 1, {100 * GiB, 2 * GiB + 2}));
    EXPECT_FALSE(plainCopyAffordable(GiB + 1, {100 * GiB, 2 * GiB + 1}));
    EXPECT_FALSE(plainCopyAffordable(kPlainCopyLimit, {kMax, kMax})) << "never, however much room";
    EXPECT_FALSE(plainCopyAffordable(0, {0, 0}));
}

TEST_F(DumpFileTest, WithoutAUsableTemporaryFolderTheDumpFileItselfIsRead) {
    // A folder under a regular file cannot be made, so this work folder is unusable.
    WorkFolder unusable(m_files.write("plain", "x") + "/sub");
    DumpFile dump(unusable);
    const std::string path = m_files.write("data.bin", countingBytes(20));
    ASSERT_TRUE(dump.open(path, m_ui));
    EXPECT_EQ(dump.readingPath(), path);
    EXPECT_EQ(dump.totalRows(), 2);
    EXPECT_EQ(readBytes(dump, 10, 16), countingBytes(10, 10));
    EXPECT_TRUE(m_ui.shown().empty());
}

TEST_F(DumpFileTest, FailedCopyFallsBackToTheDumpFileAndLeavesNoPartialCopy) {
    const std::string path = m_files.write("data.bin", countingBytes(8192));
    {
        // The limit lasts only through open, so the copy fails partway, while the dump file is
        // still read in full afterwards.
        testing::FileSizeLimit limit(1024);
        ASSERT_TRUE(m_dump.open(path, m_ui));
    }
    EXPECT_EQ(m_dump.readingPath(), path);
    EXPECT_EQ(m_dump.size(), 8192);
    EXPECT_EQ(readBytes(m_dump, 8190, 16), countingBytes(2, 8190 % 256));
    EXPECT_FALSE(fs::exists(m_work.filePath(kWorkingCopyName)));
}

TEST_F(DumpFileTest, WorkingCopyOpenedAsDumpFileIsNotCopiedOntoItself) {
    ASSERT_TRUE(m_dump.open(m_files.write("data.bin", countingBytes(64)), m_ui));
    const std::string copy = m_dump.readingPath();
    // Opening the working copy itself must not copy it onto itself, which would lose its bytes.
    ASSERT_TRUE(m_dump.open(copy, m_ui));
    EXPECT_EQ(m_dump.size(), 64);
    EXPECT_EQ(readBytes(m_dump, 60, 4), countingBytes(4, 60));
}

TEST_F(DumpFileTest, ReopenRefusesPathsTooLongForAMarkerFile) {
    ASSERT_TRUE(m_dump.open(m_files.write("data.bin", "abc"), m_ui));
    const std::string folder = m_files.path() + "/";
    // The path is 256 bytes in all.
    const std::string tooLong = folder + std::string(256 - folder.size(), 'a');
    EXPECT_FALSE(m_dump.reopen(tooLong, m_ui));
    ASSERT_EQ(m_ui.shownIds(), std::vector<int>{msg::PathTooLong});
    EXPECT_EQ(m_ui.shown()[0].text, tooLong + "\nパスが長すぎます");
    EXPECT_FALSE(m_dump.isOpen());

    // Counted in the bytes the marker file stores: 100 kana are 300 bytes of UTF-8 but 200
    // of Shift-JIS.
    m_ui.clearRecord();
    std::string kana;
    for (int i = 0; i < 100; ++i)
        kana += "あ";
    // "/" plus 100 kana is 301 bytes of UTF-8 but 201 of Shift-JIS, so it passes the length check
    // and fails only as missing, without a message.
    EXPECT_FALSE(m_dump.reopen("/" + kana, m_ui));
    EXPECT_TRUE(m_ui.shown().empty()) << "missing, but not too long";
}

} // namespace
} // namespace byzel
