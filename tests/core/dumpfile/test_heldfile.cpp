/*
 * Checks that a HeldFile, whether mapped or read, keeps serving the bytes it was opened on after
 * its path is removed and a longer file is written under that name. It also checks that the bytes
 * survive a move and that reads at or before the file's ends give nothing. A folder or a missing
 * path fails to open, while an empty file opens with size zero.
 */
#include "core/dumpfile/heldfile.h"
#include "core/dumpfile/scanblocks.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace byzel {
namespace {

using testing::TempFolder;

std::string contentsOf(const HeldFile& file) {
    std::string seen;
    scanBlocks(file, 0, file.size(),
               [&](std::span<const std::uint8_t> bytes) {
                   seen.append(bytes.begin(), bytes.end());
                   return true;
               },
               {});
    return seen;
}

TEST(HeldFile, KeepsTheBytesItOpenedWhenTheFileIsRemovedOrReplaced) {
    TempFolder dir;
    for (const bool mapped : {false, true}) {
        const std::string path = dir.write("data.bin", std::string_view("first content"));
        auto file = HeldFile::open(path, mapped);
        ASSERT_TRUE(file);
        // A mapped file exposes its bytes directly, while a file that is read gives an empty span.
        EXPECT_EQ(file->bytesInMemory(0, file->size()).empty(), !mapped);
        ASSERT_EQ(std::remove(path.c_str()), 0);
        dir.write("data.bin", std::string_view("another, longer content"));
        const HeldFile moved(std::move(*file));
        // 13 is the length of "first content", not of the longer replacement.
        EXPECT_EQ(moved.size(), 13);
        EXPECT_EQ(contentsOf(moved), "first content");
        std::uint8_t past[4];
        EXPECT_EQ(moved.readAt(13, past), 0);
        EXPECT_EQ(moved.readAt(-1, past), 0);
    }
}

TEST(HeldFile, RefusesWhatIsNoRegularFile) {
    TempFolder dir;
    EXPECT_FALSE(HeldFile::open(dir.path(), true));
    EXPECT_FALSE(HeldFile::open(dir.path("missing"), false));
    // An empty file opens, with nothing to map.
    const auto empty = HeldFile::open(dir.write("empty", std::string_view()), true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
}

} // namespace
} // namespace byzel
