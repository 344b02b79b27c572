// Commands on a marker file whose extension block cannot be read: the markers of the records are
// still worked on, and what was not read is told on standard error.
#include "clirun.h"
#include "core/markerfile/markerfile.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = 0x00FFFF;
    return r;
}

TEST(CliDamagedWork, TheRecordsAreWorkedOnAndTheLossIsTold) {
    constexpr Offset k4G = Offset{1} << 32;
    TempFolder dir;
    HeaderBlock header;
    ASSERT_TRUE(header.setDumpPath(dir.write("data.bin", std::string(4096, 'x'))));
    auto image = encodeMarkerFile(header, std::vector{marker(0, 15), marker(k4G, k4G + 15)});
    image.back() ^= 0xFF; // the checksum no longer matches
    const std::string work = dir.write("work.mkg", image);

    const CliRun shown = runCli(dir, "markers " + work);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"end\": 15"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("4294967296"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find(work + ": マーカファイルの拡張ブロックのチェックサムが一致しません"),
              std::string::npos)
        << shown.err;

    const CliRun covered = runCli(dir, "overview " + dir.path("data.bin") + " --markers " + work);
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_NE(covered.out.find("coverage\t0.3%\t16 of 4096 bytes"), std::string::npos)
        << covered.out;
    EXPECT_NE(covered.err.find("チェックサムが一致しません"), std::string::npos) << covered.err;
}

} // namespace
} // namespace byzel::cli
