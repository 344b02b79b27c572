/*
 * Tests writing the bytes under chosen markers into one file. writeMarkersToFile drives the dialog
 * through a ScriptedUi: a list naming no usable marker is refused before any file is asked for, an
 * existing file is replaced only after the user agrees, and the work's own dump and marker files
 * are refused however the path reaches them; after writing it offers to show the folder.
 * writeMarkerBytes and copyMarkerBytes do the copying, and a failed or stopped copy leaves an
 * earlier file as it was. markerBytesHeld counts what markers still hold within the data.
 */
#include "core/markers/markertable.h"
#include "core/text/messages.h"
#include "core/tools/markerfiles.h"
#include "core/ui/progress.h"
#include "core/ui/savetarget.h"
#include "filesizelimit.h"
#include "memorysource.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace byzel {
namespace {

using testing::MemorySource;
using testing::ScriptedUi;
using testing::TempFolder;

class MarkerFilesTest : public ::testing::Test {
protected:
    // Source bytes equal their offsets 0..0x3F, so each written byte shows where it came from;
    // markers 0 and 1 cover 0x10..0x13 and 0x20..0x21.
    MarkerFilesTest() {
        std::iota(source.bytes().begin(), source.bytes().end(), std::uint8_t{0});
        markers.append(0x10, 0x13, 0);
        markers.append(0x20, 0x21, 0);
    }
    // kept lists the files that must not be written to; the callback records the folder-showing
    // request and reports success.
    bool write(std::vector<int> indexes) {
        return writeMarkersToFile(source, markers, indexes, kept, ui, [this](const std::string& p) {
            shownFolders.push_back(p);
            return true;
        });
    }

    TempFolder tmp;
    MemorySource source{std::vector<std::uint8_t>(0x40)};
    MarkerTable markers;
    ScriptedUi ui;
    std::vector<KeptFile> kept;
    std::vector<std::string> shownFolders;
};

TEST_F(MarkerFilesTest, WritesTheMarkersBytesInListOrder) {
    const std::string out = tmp.path("out.bin");
    // out is new, so no overwrite question comes; No declines showing the folder.
    ui.chooseFile(out).answer(No);
    EXPECT_TRUE(write(allMarkerIndexes(markers)));
    EXPECT_EQ(TempFolder::read(out),
              (std::vector<std::uint8_t>{0x10, 0x11, 0x12, 0x13, 0x20, 0x21}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskShowSavedFolder});
    EXPECT_EQ(ui.fileRequests().at(0).title, "ファイルを指定");
    EXPECT_TRUE(shownFolders.empty());

    ui.clearRecord();
    // out now exists: the first Yes allows the overwrite, the second shows the folder. Bytes
    // follow the given order 1, 0, not the table order.
    ui.chooseFile(out).answer(Yes).answer(Yes);
    EXPECT_TRUE(write({1, 0}));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskOverwriteFile, msg::AskShowSavedFolder}));
    EXPECT_EQ(TempFolder::read(out),
              (std::vector<std::uint8_t>{0x20, 0x21, 0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(shownFolders, std::vector<std::string>{out});
}

TEST_F(MarkerFilesTest, AnExistingFileIsReplacedWhollyAndOnlyWhenTheUserSaysSo) {
    // No to the overwrite ends the write with false and the 100 bytes stay.
    const std::string out = tmp.write("old.bin", std::string(100, 'x'));
    ui.chooseFile(out).answer(No);
    EXPECT_FALSE(write({1}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::AskOverwriteFile});
    EXPECT_EQ(TempFolder::read(out).size(), 100u);

    ui.chooseFile(out).answer(Yes);
    EXPECT_TRUE(write({1}));
    EXPECT_EQ(TempFolder::read(out), (std::vector<std::uint8_t>{0x20, 0x21}));
    // The replacement leaves no second or temporary file beside it.
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"old.bin"});
}

TEST_F(MarkerFilesTest, TheWorksOwnFilesAreRefusedHoweverTheyAreNamed) {
    const std::string dump = tmp.write("dump.bin", std::string(0x40, 'd'));
    const std::string work = tmp.write("work.mkg", std::string(8, 'm'));
    // Each protected path is paired with the message shown when it is chosen.
    kept = {{dump, msg::DumpFileNotATarget}, {work, msg::MarkerFileNotATarget}};
    std::filesystem::create_symlink(dump, tmp.path("link.bin"));
    ASSERT_EQ(::link(dump.c_str(), tmp.path("second.bin").c_str()), 0);
    // The dump file by its name, through ./, through a symbolic link and through a hard link must
    // each be refused with its own path on the first line of the error.
    for (const std::string& name :
         {dump, tmp.path() + "/./dump.bin", tmp.path("link.bin"), tmp.path("second.bin")}) {
        ui.clearRecord();
        ui.chooseFile(name);
        EXPECT_FALSE(write({0, 1})) << name;
        ASSERT_EQ(ui.shownIds(), std::vector<int>{msg::DumpFileNotATarget}) << name;
        EXPECT_EQ(ui.shown()[0].text.substr(0, name.size() + 1), name + "\n");
        EXPECT_EQ(ui.shown()[0].style, BoxStyle::Error);
    }
    ui.clearRecord();
    ui.chooseFile(work);
    EXPECT_FALSE(write({0}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::MarkerFileNotATarget});
    EXPECT_EQ(TempFolder::read(dump), std::vector<std::uint8_t>(0x40, 'd'));
    EXPECT_EQ(TempFolder::read(work), std::vector<std::uint8_t>(8, 'm'));
}

TEST_F(MarkerFilesTest, LargeMarkersAreCopiedWholeAndShortOnesEndAtTheData) {
    // 3 blocks + 5 bytes read 4096 at a time. Marker 0 covers all of them; marker 1 starts on the
    // last byte and runs past the end, adding just that byte: 3 blocks + 6.
    MemorySource big(std::vector<std::uint8_t>(3 * kPassBlockSize + 5, 0xAB));
    big.limitReads(4096);
    MarkerTable table;
    table.append(0, 3 * kPassBlockSize + 4, 0);
    table.append(3 * kPassBlockSize + 4, 3 * kPassBlockSize + 100, 0); // runs past the end
    const std::string out = tmp.path("big.bin");
    ASSERT_TRUE(writeMarkerBytes(big, table, std::vector<int>{0, 1}, out, ui));
    EXPECT_EQ(TempFolder::read(out).size(), 3u * kPassBlockSize + 6);
}

TEST_F(MarkerFilesTest, MarkersLeftPastTheEndAreToldOfAndNeverMakeAnEmptyFile) {
    // As a replace that shrank the file to 0x40 bytes leaves them.
    markers.append(0x3E, 0x45, 0);
    markers.append(0x50, 0x5F, 0);
    const std::string out = tmp.write("keep.bin", std::string(2, 'k'));
    // Marker 3 alone holds no bytes: this is told before any file is asked for, and keep.bin keeps
    // its two bytes.
    EXPECT_FALSE(write({3}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::MarkersHoldNoBytes});
    EXPECT_TRUE(ui.fileRequests().empty());
    EXPECT_EQ(TempFolder::read(out), (std::vector<std::uint8_t>{'k', 'k'}));

    ui.clearRecord();
    ui.chooseFile(tmp.path("part.bin")).answer(No);
    // Marker 2 is cut to 0x3E..0x3F and marker 3 adds nothing; the saved message counts both
    // markers that ran past the end.
    EXPECT_TRUE(write({0, 2, 3}));
    EXPECT_EQ(TempFolder::read(tmp.path("part.bin")),
              (std::vector<std::uint8_t>{0x10, 0x11, 0x12, 0x13, 0x3E, 0x3F}));
    ASSERT_EQ(ui.shownIds(), std::vector<int>{msg::AskShowSavedFolder});
    EXPECT_TRUE(ui.shown()[0].text.starts_with(
        "2 個のマーカはファイルの終端を越えているため、終端までのバイトを書き出しました\n"
        "正常に保存しました"));

    const int all[] = {0, 1, 2, 3};
    // 4 bytes from marker 0, 2 from marker 1 and 2 from marker 2 lie within 0x40; cutShort counts
    // markers 2 and 3.
    const MarkerBytesHeld held = markerBytesHeld(markers, all, 0x40);
    EXPECT_EQ(held.bytes, 4 + 2 + 2);
    EXPECT_EQ(held.cutShort, 2);
}

TEST_F(MarkerFilesTest, AsksNothingForAListThatNamesNoMarkers) {
    // An empty list, a repeated index and an index past the two markers are each refused without
    // asking for a file.
    EXPECT_FALSE(write({}));
    EXPECT_FALSE(write({0, 1, 0}));
    EXPECT_FALSE(write({2}));
    EXPECT_TRUE(ui.fileRequests().empty());
}

TEST_F(MarkerFilesTest, CancelWritesNothing) {
    // With no file chosen in the script the write is cancelled: nothing shown, nothing created.
    EXPECT_FALSE(write({0}));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(MarkerFilesTest, FileThatCannotBeCreatedIsReportedAndNothingWritten) {
    // A path in a folder that does not exist cannot be opened; OpenFailed is shown and no file
    // made.
    ui.chooseFile(tmp.path("missing/out.bin"));
    EXPECT_FALSE(write({0}));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::OpenFailed});
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(MarkerFilesTest, FailedWriteKeepsTheEarlierFile) {
    const std::string out = tmp.write("keep.bin", std::string(2, 'k'));
    {
        // Limits written files to 3 bytes in this scope, so writing the six bytes fails; the two
        // old bytes survive and no other file is left.
        testing::FileSizeLimit limit(3);
        ui.chooseFile(out);
        EXPECT_FALSE(write({0, 1}));
    }
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskOverwriteFile, msg::WriteFailed}));
    EXPECT_EQ(TempFolder::read(out), (std::vector<std::uint8_t>{'k', 'k'}));
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"keep.bin"});
}

TEST_F(MarkerFilesTest, StoppedCopyLeavesTheEarlierFileAndNoOther) {
    const std::string out = tmp.write("keep.bin", std::string(2, 'k'));
    const int both[] = {0, 1};
    // A progress callback that returns false stops the copy with Stopped.
    EXPECT_EQ(copyMarkerBytes(source, markers, both, out,
                              [](std::int64_t, std::int64_t) { return false; }),
              MarkerBytesResult::Stopped);
    EXPECT_EQ(TempFolder::read(out), (std::vector<std::uint8_t>{'k', 'k'}));
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"keep.bin"});
}

TEST(FolderOfPath, CutsAtTheLastSeparator) {
    EXPECT_EQ(folderOfPath("/home/u/a.mkg"), "/home/u");
    EXPECT_EQ(folderOfPath("C:\\work\\a.mkg"), "C:\\work");
    EXPECT_EQ(folderOfPath("[マーカファイル名未定義]"), "");
}

} // namespace
} // namespace byzel
