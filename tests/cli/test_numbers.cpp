/*
 * Checks numbers at the edges of what the program accepts: negative arguments, negative option
 * values, offsets in an empty file, and a marker that ends at INT32_MAX. Commands run through
 * runCli against small files in a TempFolder, and the tests read the exit status and stderr. The
 * last test also reads the YAML from describeMarkers and the output of values.
 */
#include "cli/ksydescription.h"
#include "core/markerfile/markerfile.h"

#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <climits>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

// Sets only start and end. Every other field keeps what a default-constructed MarkerRecord holds.
MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    return r;
}

TEST(CliNumbers, NegativeNumbersAreRefusedAsNumbers) {
    TempFolder dir;
    const std::string file = dir.write("d.bin", std::string_view("0123456789"));
    // A plain -1 and a negative hex -0x10 are both read as numbers and refused with status 2, not
    // treated as options.
    for (const std::string& args : {"crc " + file + " 0 -1", "crc " + file + " -0x10 3"}) {
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("is a negative number; offsets and numbers here are 0 or more"),
                  std::string::npos)
            << args << ": " << run.err;
    }
    // An option's value is its own: the option says what it takes.
    const CliRun from = runCli(dir, "search " + file + " 30 --from -1");
    EXPECT_EQ(from.status, 2);
    EXPECT_NE(from.err.find("--from takes an offset of 0 or more, not \"-1\""), std::string::npos)
        << from.err;
    // What is no number stays an unknown option.
    EXPECT_NE(runCli(dir, "crc " + file + " 0 -x").err.find("Unknown option 'x'"),
              std::string::npos);
    // An empty file has no last byte to name.
    const std::string empty = dir.write("e.bin", std::string_view());
    EXPECT_NE(
        runCli(dir, "crc " + empty + " 0 0").err.find("is past the end of " + empty + " (0 bytes)"),
        std::string::npos);
}

TEST(CliNumbers, MarkersReachingTheLargestOffset) {
    // A marker to 2^31 - 1 is 2^31 bytes long; files shorter than 2^31 bytes do not hold it.
    MarkerTable markers;
    markers.assign(std::vector<MarkerRecord>{marker(0, INT32_MAX)});
    // describeMarkers gives exactly one note, naming files below 2147483648 bytes, and the seq
    // entry's size is 2^31, which a signed 32-bit value cannot hold.
    const KsyDescription d = describeMarkers(markers, 10, {"w", false, {}});
    ASSERT_EQ(d.notes.size(), 1u);
    EXPECT_NE(d.notes[0].find("files shorter than 2147483648 bytes"), std::string::npos)
        << d.notes[0];
    EXPECT_EQ(YAML::Load(d.yaml)["seq"][0]["size"].as<std::int64_t>(), std::int64_t{1} << 31);

    TempFolder dir;
    const std::string data = dir.write("d.bin", std::string_view("0123456789"));
    MarkerFileContents work;
    ASSERT_TRUE(work.header.setDumpPath(data));
    work.records = {marker(0, INT32_MAX)};
    const std::string path = dir.write("w.mkg", encodeMarkerFile(work.header, work.records));
    const CliRun values = runCli(dir, "values " + path);
    ASSERT_EQ(values.status, 0) << values.err;
    // values writes lines ending in CRLF. This one is marker 1 from 0 to 2147483647 with
    // 2147483648 (end - start + 1) in the fourth field and the last two fields empty.
    EXPECT_NE(values.out.find("\r\n1,0,2147483647,2147483648,,"), std::string::npos) << values.out;
}

} // namespace
} // namespace byzel::cli
