#include "core/markerfile/markerfile.h"

#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <random>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

std::string randomText(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = 0xB0B0FF;
    return r;
}

// data.bin with three markers, its work without a fingerprint, and data2.bin: 100 bytes
// inserted before the second marker and the third one's bytes changed.
struct Folder {
    TempFolder dir;
    std::string data = randomText(3000, 1);
    std::string changed;

    Folder() {
        dir.write("data.bin", data);
        changed = data.substr(0, 1000) + randomText(100, 2) + data.substr(1000);
        for (std::size_t at = 2100; at < 2132; ++at)
            changed[at] = static_cast<char>(~changed[at]);
        dir.write("data2.bin", changed);
        HeaderBlock header;
        EXPECT_TRUE(header.setDumpPath(dir.path("data.bin")));
        const std::vector<MarkerRecord> markers = {marker(100, 131), marker(1500, 1563),
                                                   marker(2000, 2031)};
        dir.write("work.mkg", encodeMarkerFile(header, markers));
    }
};

TEST(CliRefind, ListsEveryMarkerAndWritesAWorkForTheChangedFile) {
    Folder f;
    const std::string paths = f.dir.path("work.mkg") + " " + f.dir.path("data2.bin");
    const CliRun text = runCli(f.dir, "refind " + paths);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "   1  00000064-00000083  at its old place\n"
                        "   2  000005DC-0000061B  moved by +100  00000640-0000067F\n"
                        "   3  000007D0-000007EF  changed, moved by +100  00000834-00000853\n");
    EXPECT_NE(text.err.find("holds no fingerprint"), std::string::npos) << text.err;

    const CliRun json = runCli(f.dir, "refind --json " + paths);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"fingerprint\": \"taken\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{ \"number\": 2, \"start\": 1500, \"end\": 1563, \"outcome\": "
                            "\"moved\", \"newStart\": 1600, \"newEnd\": 1663, \"shift\": 100 }"),
              std::string::npos)
        << json.out;

    const CliRun written = runCli(f.dir, "refind " + paths + " -o " + f.dir.path("new.mkg"));
    ASSERT_EQ(written.status, 0) << written.err;
    const auto work = parseMarkerFile(TempFolder::read(f.dir.path("new.mkg")));
    ASSERT_TRUE(work);
    EXPECT_EQ(work->header.storedPath(), f.dir.path("data2.bin"));
    ASSERT_EQ(work->records.size(), 3u);
    EXPECT_EQ(work->records[1].start, 1600);
    EXPECT_EQ(work->records[2].start, 2100);
    ASSERT_TRUE(work->fingerprint);
    EXPECT_EQ(work->fingerprint->size, static_cast<std::int64_t>(f.changed.size()));

    // The new work keeps its fingerprint: its markers are where it says.
    const CliRun again = runCli(f.dir, "refind --json " + f.dir.path("new.mkg") + " " +
                                           f.dir.path("data2.bin"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("\"fingerprint\": \"stored\""), std::string::npos);
    EXPECT_EQ(again.out.find("\"moved\""), std::string::npos) << again.out;
}

TEST(CliRefind, RefusesWhatItCannotDoAndWritesNothing) {
    Folder f;
    const std::string work = f.dir.path("work.mkg"), changed = f.dir.path("data2.bin");
    const auto workBefore = TempFolder::read(work);

    f.dir.write("taken.mkg", "keep");
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + changed + " -o " + f.dir.path("taken.mkg"))
                  .status,
              1);
    EXPECT_EQ(TempFolder::read(f.dir.path("taken.mkg")).size(), 4u);
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + changed + " -o " + work).status, 2);
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + changed + " -o " + changed + " --force")
                  .status,
              2);
    EXPECT_EQ(runCli(f.dir, "refind " + work).status, 2);
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + f.dir.path("nothing.bin")).status, 1);
    EXPECT_EQ(runCli(f.dir, "refind " + changed + " " + changed).status, 1);

    // Without a fingerprint and without its dump file there is nothing to look by.
    std::filesystem::remove(f.dir.path("data.bin"));
    const CliRun lost = runCli(f.dir, "refind " + work + " " + changed);
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("nothing to find the markers by"), std::string::npos) << lost.err;
    EXPECT_TRUE(lost.out.empty());
    EXPECT_EQ(TempFolder::read(work), workBefore);
    EXPECT_FALSE(std::filesystem::exists(f.dir.path("new.mkg")));
}

} // namespace
} // namespace byzel::cli
