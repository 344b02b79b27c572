/*
 * Checks the offsets search prints for the first hit, for every hit and for upward search, and
 * that replace rewrites the file after keeping a backup beside it. Status 1 means nothing was
 * found or the replace was refused, and 2 a malformed pattern or command.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace byzel::cli {
namespace {

using byzel::testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

using byzel::testing::CliRun;
using byzel::testing::runCli;

TEST(CliSearch, FirstAllAndUpwardHits) {
    TempFolder dir;
    const std::string file = dir.write("a.bin", Bytes{0xAA, 0xAA, 0xAA, 0x41, 0x42});
    EXPECT_EQ(runCli(dir, "search " + file + " \"AA AA\"").out, "0\n");
    EXPECT_EQ(runCli(dir, "search " + file + " \"AA AA\" --all").out, "0\n1\n");
    // From offset 2 only one AA remains, so the two-byte pattern has no match.
    EXPECT_EQ(runCli(dir, "search " + file + " aaaa --from 0x2").status, 1);
    // Upward from 4, the nearest start of AA AA is 1, not 0.
    EXPECT_EQ(runCli(dir, "search " + file + " aaaa --from 4 --up").out, "1\n");
    // The only 41 42 starts at 3, after offset 2, so upward search finds nothing and prints
    // nothing.
    const CliRun none = runCli(dir, "search " + file + " 4142 --up --from 2");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    // An odd number of hex digits is rejected with status 2, as is the 13-byte pattern below.
    EXPECT_EQ(runCli(dir, "search " + file + " 4").status, 2);
    EXPECT_EQ(runCli(dir, "search " + file + " 01020304050607080910111213").status, 2);
}

TEST(CliSearch, AllListsEveryMatchOfAFileOfManyBlocks) {
    TempFolder dir;
    std::string data(5 << 20, ' ');
    std::string expected;
    // Pairs every 97 bytes across 5 MiB fall at every alignment, so some of them straddle whatever
    // block boundaries the search reads by.
    for (std::size_t at = 95; at + 1 < data.size(); at += 97) {
        data[at] = '\xAB';
        data[at + 1] = '\xCD';
        expected += std::to_string(at) + "\n";
    }
    const CliRun run = runCli(dir, "search " + dir.write("a.bin", data) + " \"AB CD\" --all");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST(CliReplace, AllAndAtRewriteTheFileAfterABackup) {
    TempFolder dir;
    const std::string file = dir.write("a.bin", Bytes{0xAA, 0xAA, 0xAA, 7});
    // Matches do not overlap: AA AA at 0 is replaced and the third AA is left, giving one
    // replacement.
    CliRun r = runCli(dir, "replace " + file + " \"AA AA\" BB --all");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(TempFolder::read(file), (Bytes{0xBB, 0xAA, 7}));
    EXPECT_EQ(TempFolder::read(dir.path("a_Back.bin")), (Bytes{0xAA, 0xAA, 0xAA, 7}));

    // An empty replacement deletes the matched byte.
    r = runCli(dir, "replace " + file + " AA \"\" --at 1");
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(TempFolder::read(file), (Bytes{0xBB, 7}));

    // Byte 0 is now BB, not AA, so the targeted replace is refused and the file is left as it was.
    r = runCli(dir, "replace " + file + " AA 01 --at 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\n");
    EXPECT_NE(r.err.find("検索結果と検索文字列が異なっているため処理できません"),
              std::string::npos);
    // Without --all or --at the command is malformed.
    EXPECT_EQ(runCli(dir, "replace " + file + " AA 01").status, 2);
    EXPECT_EQ(TempFolder::read(file), (Bytes{0xBB, 7}));
}

} // namespace
} // namespace byzel::cli
