/*
 * Runs the count command on a seven-byte file. It checks the per-character listing, the code table
 * and the total that close the output, the --type and --max filters, and the refusal of
 * out-of-range option values.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

TEST(CliCount, ListsCharactersThenTheCodeTable) {
    TempFolder dir;
    // Two A, one B, CR LF and one two-byte code 0x82A0, which is 33440 in decimal. The listing
    // shows only A, B and that code.
    const std::string file = dir.write("d.bin", std::string_view("AAB\r\n\x82\xA0"));
    const CliRun run = runCli(dir, "count " + file);
    EXPECT_EQ(run.status, 0) << run.err;
    // Each listing line is a six-wide count, the character, its hex code and its decimal code,
    // most frequent first; a blank line ends the listing.
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n") + 2),
              "     2\tA\t0x0041\t65\n     1\tB\t0x0042\t66\n"
              "     1\t\xE3\x81\x82\t0x82A0\t33440\n\n");
    EXPECT_NE(run.out.find("\n 4 :         0        2        1"), std::string::npos);
    // The output ends with the total in parentheses: 7 here, the file's byte count.
    EXPECT_EQ(run.out.substr(run.out.size() - 4), "(7)\n");

    // 25 bytes is exactly the single line for the two-byte code plus the blank line, so --type 1
    // keeps only that entry.
    EXPECT_EQ(runCli(dir, "count " + file + " --type 1").out.substr(0, 25),
              "     1\t\xE3\x81\x82\t0x82A0\t33440\n\n");
    const CliRun limited = runCli(dir, "count " + file + " --max 1");
    // --max 1 keeps just the top entry ("A", count 2); the 20 bytes are that line and the blank
    // line. The cut is reported on standard error.
    EXPECT_EQ(limited.out.substr(0, 20), "     2\tA\t0x0041\t65\n\n");
    EXPECT_NE(limited.err.find("max"), std::string::npos);
    // Out-of-range option values are usage errors (status 2), not I/O failures (status 1).
    EXPECT_EQ(runCli(dir, "count " + file + " --type 5").status, 2);
    EXPECT_EQ(runCli(dir, "count " + file + " --max 0").status, 2);
}

} // namespace
} // namespace byzel::cli
