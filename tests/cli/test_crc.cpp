/*
 * Runs the crc command over inclusive byte ranges and checks its two-line "Address"/"CRC" report
 * and its exit statuses. Bad or incomplete ranges give status 2, and a file that cannot be opened
 * gives status 1.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

TEST(CliCrc, ReportsTheRangeInTheProgramsForm) {
    TempFolder dir;
    const std::string file = dir.write("d.bin", std::string_view("..........123456789"));
    // Start 0xA and end 18 are both inclusive, so the range is offsets 10..18, the nine digits.
    // Addresses print as eight hex digits (18 is 00000012), and the CRC prints as spaced hex
    // bytes.
    const CliRun run = runCli(dir, "crc " + file + " 0xA 18");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Address:\t0000000A - 00000012\nCRC:\tCB F4 39 26\n");
    // A one-byte range is allowed when start equals end.
    EXPECT_EQ(runCli(dir, "crc " + file + " 3 3").out, "Address:\t00000003 - 00000003\nCRC:\t"
                                                       "0E D4 E2 42\n");
}

TEST(CliCrc, RefusesRangesOutsideTheFile) {
    TempFolder dir;
    const std::string file = dir.write("d.bin", std::string_view("0123456789"));
    // For a ten-byte file: a start after the end, an end at offset 10 (one past the last byte), a
    // non-number and a missing end are all usage errors.
    EXPECT_EQ(runCli(dir, "crc " + file + " 5 4").status, 2);
    EXPECT_EQ(runCli(dir, "crc " + file + " 0 10").status, 2);
    EXPECT_EQ(runCli(dir, "crc " + file + " 0 x").status, 2);
    EXPECT_EQ(runCli(dir, "crc " + file + " 0").status, 2);
    // A file that does not exist is status 1, like other I/O failures.
    EXPECT_EQ(runCli(dir, "crc " + dir.path("none.bin") + " 0 1").status, 1);
}

} // namespace
} // namespace byzel::cli
