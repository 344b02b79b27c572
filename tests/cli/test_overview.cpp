/*
 * Checks the overview command. It splits a file into a chosen number of blocks and prints each
 * block's offsets, entropy and class. With --markers it adds how much of the file a marker file
 * covers and where the gaps lie. threeParts gives 12288 bytes of text, zeros and seeded random
 * bytes so that each class appears, and markerFile encodes a marker file from start and end pairs.
 * The JSON form is read with QJsonDocument and checked field by field.
 */
#include "clirun.h"
#include "core/markerfile/markerfile.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

// 4 KiB of text, 4 KiB of zeros, 4 KiB of random bytes.
std::string threeParts() {
    std::string bytes;
    while (bytes.size() < 4096)
        bytes += "All work and no play makes Jack a dull boy.\n";
    bytes.resize(4096);
    bytes += std::string(4096, '\0');
    // The fixed seed keeps the random part the same on every run, so its block's entropy begins
    // with 7.9 each time.
    std::mt19937 random(5);
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> markerFile(std::initializer_list<std::pair<Offset, Offset>> ranges) {
    MarkerFileContents c;
    for (const auto& [start, end] : ranges) {
        MarkerRecord r;
        r.start = start;
        r.end = end;
        r.color = 0x00FFFF;
        c.records.push_back(r);
    }
    c.header.countCopy = static_cast<std::uint16_t>(c.records.size());
    return encodeMarkerFile(c.header, c.records);
}

TEST(CliOverview, LinesNameEachBlocksOffsetsEntropyAndClass) {
    TempFolder dir;
    const std::string file = dir.write("data.bin", threeParts());
    // Three blocks of 4096 bytes line up with the three parts, giving text, zero and high-entropy
    // in turn.
    const CliRun run = runCli(dir, "overview " + file + " --blocks 3");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string zero = "00001000-00001FFF\t0.000\tzero\n";
    EXPECT_EQ(run.out.substr(0, 18), "00000000-00000FFF\t");
    EXPECT_NE(run.out.find("\ttext\n" + zero + "00002000-00002FFF\t7.9"), std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("\thigh-entropy\n")) << run.out;
}

TEST(CliOverview, CoverageOfAMarkerFileWithItsGaps) {
    TempFolder dir;
    const std::string file = dir.write("data.bin", threeParts());
    // Overlapping markers over the text, one past the end of the file.
    const std::string work =
        dir.write("work.mkg", markerFile({{0, 2047}, {1024, 4095}, {10000, 20000}}));
    const CliRun text = runCli(dir, "overview " + file + " --blocks 1 --markers " + work);
    ASSERT_EQ(text.status, 0) << text.err;
    // 6384 of 12288 is 51.95%, printed as 51.9, so the value is not rounded up. The single gap
    // runs from 4096 to 9999 (0x270F), which is 10000 - 4096 = 5904 bytes.
    EXPECT_NE(text.out.find("\ncoverage\t51.9%\t6384 of 12288 bytes\t1 gaps\n"
                            "gap\t00001000-0000270F\t5904 bytes\n"),
              std::string::npos)
        << text.out;

    const CliRun json = runCli(dir, "overview " + file + " --blocks 2 --json --markers " + work);
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(object["size"].toInteger(), 12288);
    // Two blocks split 12288 bytes into 6144 each, and the last ends at byte 12287.
    EXPECT_EQ(object["blockLength"].toInteger(), 6144);
    const QJsonArray blocks = object["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[1].toObject()["end"].toInteger(), 12287);
    const QJsonObject coverage = object["coverage"].toObject();
    EXPECT_EQ(coverage["coveredBytes"].toInteger(), 6384);
    EXPECT_DOUBLE_EQ(coverage["percent"].toDouble(), 51.9);
    EXPECT_EQ(coverage["gaps"].toArray()[0].toObject()["start"].toInteger(), 4096);
}

TEST(CliOverview, RefusesBadArgumentsAndUnreadableMarkerFiles) {
    TempFolder dir;
    const std::string file = dir.write("data.bin", threeParts());
    // Bad or missing arguments give 2, while a broken marker file or a missing data file gives 1.
    EXPECT_EQ(runCli(dir, "overview " + file + " --blocks 0").status, 2);
    EXPECT_EQ(runCli(dir, "overview " + file + " --blocks x").status, 2);
    EXPECT_EQ(runCli(dir, "overview").status, 2);
    const std::string broken = dir.write("broken.mkg", std::string_view("not a marker file"));
    EXPECT_EQ(runCli(dir, "overview " + file + " --markers " + broken).status, 1);
    EXPECT_EQ(runCli(dir, "overview " + dir.path("missing.bin")).status, 1);
    // An empty file has no blocks, and no bytes to cover.
    const std::string empty = dir.write("empty.bin", std::string_view());
    const CliRun run =
        runCli(dir, "overview " + empty + " --markers " + dir.write("w.mkg", markerFile({})));
    EXPECT_EQ(run.status, 0) << run.err;
    // With no bytes there are no block lines, only a blank line and the coverage line at 0.0%.
    EXPECT_EQ(run.out, "\ncoverage\t0.0%\t0 of 0 bytes\t0 gaps\n");
}

} // namespace
} // namespace byzel::cli
