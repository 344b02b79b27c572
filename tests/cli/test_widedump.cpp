/*
 * Runs the dump command on sparse files to check the address column. Rows at or past 4 GiB get a
 * ninth hex digit and push the hex and text columns one place right, while rows near 2 GiB in a
 * file under 4 GiB keep eight digits.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

constexpr off_t k4G = off_t{1} << 32;

// A sparse file of size bytes with text at offset; nothing else is written to the disk.
std::string sparseFile(const TempFolder& dir, off_t size, off_t offset, std::string_view text) {
    // The file is always big.bin and is truncated on open, so a second call replaces the first;
    // ftruncate leaves a hole, and only text is written.
    const std::string path = dir.path("big.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    EXPECT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return path;
}

TEST(CliWideDump, RowsPast4GiBGetANinthDigitAndTheColumnsMoveWithIt) {
    TempFolder dir;
    const std::string file = sparseFile(dir, k4G + 20, k4G + 16, "Byzel");
    // --top takes a row number: row 0x10000000 times 16 bytes is offset 0x100000000. Only two rows
    // exist from there, so --rows 5 prints two.
    const CliRun run = runCli(dir, "dump " + file + " --top 0x10000000 --rows 5 --dump-only");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string row = "100000000 ";
    for (int i = 0; i < 16; ++i)
        row += "00 ";
    row += std::string(19, ' ') + "\r\n";
    const std::string last =
        "100000010 42 79 7A 65 6C" + std::string(34, ' ') + "Byzel" + std::string(14, ' ') + "\r\n";
    EXPECT_EQ(run.out,
              "  address 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  [     text     ]  "
              "\r\n" +
                  std::string(75, '-') + "\r\n" + row + last);

    // The rows around 2 GiB keep their eight digits in a file of less than 4 GiB.
    const std::string smaller = sparseFile(dir, k4G - 1, (off_t{1} << 31) - 1, "AB");
    // Row 0x7FFFFFF starts at offset 0x7FFFFFF0; "AB" written at 0x7FFFFFFF puts B, 42, first in
    // row 0x80000000.
    const CliRun old = runCli(dir, "dump " + smaller + " --top 0x7FFFFFF --rows 2 --dump-only");
    ASSERT_EQ(old.status, 0) << old.err;
    EXPECT_NE(old.out.find("\r\n7FFFFFF0 00 "), std::string::npos) << old.out;
    EXPECT_NE(old.out.find("\r\n80000000 42 00 "), std::string::npos) << old.out;
}

} // namespace
} // namespace byzel::cli
