/*
 * Checks the refind command. It takes a work and a changed file, reports for each marker whether
 * its bytes stayed, moved, changed or were not found, and with -o writes a new work for the
 * changed file. Folder builds a 3000-byte random data.bin with three markers, plus a data2.bin
 * with 100 bytes inserted at offset 1000 and the third marker's bytes inverted. The tests read the
 * text and JSON reports, the exit status and the rewritten marker files. They also check that
 * refused runs leave every file as it was. Two cases use WAV data from the wavfile helpers.
 */
#include "core/markerfile/markerfile.h"

#include "clirun.h"
#include "tempfolder.h"
#include "wavfile.h"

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

// The starts of the markers of the marker file at path.
std::vector<Offset> startsIn(const std::string& path) {
    // A file that does not parse yields an empty list rather than an error.
    const auto work = parseMarkerFile(TempFolder::read(path));
    std::vector<Offset> starts;
    if (work)
        for (const auto& r : work->records)
            starts.push_back(r.start);
    return starts;
}

// A work over data.bin in dir with markers over the given ranges, without a fingerprint.
std::string writeWork(const TempFolder& dir, const std::vector<std::pair<Offset, Offset>>& ranges) {
    HeaderBlock header;
    // EXPECT_TRUE is used because ASSERT_TRUE can only appear in a function returning void, and
    // this one returns a path.
    EXPECT_TRUE(header.setDumpPath(dir.path("data.bin")));
    std::vector<MarkerRecord> markers;
    for (const auto& [start, end] : ranges)
        markers.push_back(marker(start, end));
    return dir.write("work.mkg", encodeMarkerFile(header, markers));
}

// data.bin with three markers, its work without a fingerprint, and data2.bin: 100 bytes
// inserted before the second marker and the third one's bytes changed.
struct Folder {
    TempFolder dir;
    std::string data = randomText(3000, 1);
    std::string changed;

    Folder() {
        dir.write("data.bin", data);
        // Everything from offset 1000 on moves 100 bytes later, so the second and third markers
        // shift by +100 and the first does not.
        changed = data.substr(0, 1000) + randomText(100, 2) + data.substr(1000);
        // Bytes 2100..2131 are the third marker's bytes 2000..2031 after the shift. Inverting them
        // makes that marker both moved and changed.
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
    // Offsets are hex: 0x5DC-0x61B is 1500..1563, now at 0x640 = 1600, and 0x7D0 = 2000 is now at
    // 0x834 = 2100.
    EXPECT_EQ(text.out, "   1  00000064-00000083  at its old place\n"
                        "   2  000005DC-0000061B  moved by +100  00000640-0000067F\n"
                        "   3  000007D0-000007EF  changed, moved by +100  00000834-00000853\n");
    EXPECT_NE(text.err.find("holds no fingerprint"), std::string::npos) << text.err;

    const CliRun json = runCli(f.dir, "refind --json " + paths);
    ASSERT_EQ(json.status, 0) << json.err;
    // Without a stored fingerprint, the JSON reports the fingerprint as taken.
    EXPECT_NE(json.out.find("\"fingerprint\": \"taken\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{ \"number\": 2, \"start\": 1500, \"end\": 1563, \"outcome\": "
                            "\"moved\", \"newStart\": 1600, \"newEnd\": 1663, \"shift\": 100 }"),
              std::string::npos)
        << json.out;

    const CliRun written = runCli(f.dir, "refind " + paths + " -o " + f.dir.path("new.mkg"));
    ASSERT_EQ(written.status, 0) << written.err;
    const auto work = parseMarkerFile(TempFolder::read(f.dir.path("new.mkg")));
    ASSERT_TRUE(work);
    // The new work names data2.bin and stores a fingerprint sized to the changed file's 3100
    // bytes.
    EXPECT_EQ(work->header.storedPath(), f.dir.path("data2.bin"));
    ASSERT_EQ(work->records.size(), 3u);
    EXPECT_EQ(work->records[1].start, 1600);
    EXPECT_EQ(work->records[2].start, 2100);
    ASSERT_TRUE(work->fingerprint);
    EXPECT_EQ(work->fingerprint->size, static_cast<std::int64_t>(f.changed.size()));

    // The new work keeps its fingerprint: its markers are where it says.
    const CliRun again =
        runCli(f.dir, "refind --json " + f.dir.path("new.mkg") + " " + f.dir.path("data2.bin"));
    ASSERT_EQ(again.status, 0) << again.err;
    // With the stored fingerprint matching the file, no marker is reported as moved.
    EXPECT_NE(again.out.find("\"fingerprint\": \"stored\""), std::string::npos);
    EXPECT_EQ(again.out.find("\"moved\""), std::string::npos) << again.out;
}

TEST(CliRefind, RefusesWhatItCannotDoAndWritesNothing) {
    Folder f;
    const std::string work = f.dir.path("work.mkg"), changed = f.dir.path("data2.bin");
    const auto workBefore = TempFolder::read(work);

    f.dir.write("taken.mkg", "keep");
    // taken.mkg exists, so writing to it without --force fails with 1 and leaves its 4 bytes.
    EXPECT_EQ(
        runCli(f.dir, "refind " + work + " " + changed + " -o " + f.dir.path("taken.mkg")).status,
        1);
    EXPECT_EQ(TempFolder::read(f.dir.path("taken.mkg")).size(), 4u);
    // The work itself as output is refused with 2 even without --force, and so is the changed file
    // with --force.
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + changed + " -o " + work).status, 2);
    EXPECT_EQ(
        runCli(f.dir, "refind " + work + " " + changed + " -o " + changed + " --force").status, 2);
    const auto dataBefore = TempFolder::read(f.dir.path("data.bin"));
    const CliRun overDump = runCli(f.dir, "refind " + work + " " + changed + " -o " +
                                              f.dir.path("data.bin") + " --force");
    EXPECT_EQ(overDump.status, 2);
    EXPECT_NE(overDump.err.find("data.bin: is the dump file of " + work), std::string::npos)
        << overDump.err;
    EXPECT_EQ(TempFolder::read(f.dir.path("data.bin")), dataBefore);
    // A missing second argument gives 2. A missing file, or a first argument that is not a work,
    // gives 1.
    EXPECT_EQ(runCli(f.dir, "refind " + work).status, 2);
    EXPECT_EQ(runCli(f.dir, "refind " + work + " " + f.dir.path("nothing.bin")).status, 1);
    EXPECT_EQ(runCli(f.dir, "refind " + changed + " " + changed).status, 1);

    // Without a fingerprint and without its dump file there is nothing to look by.
    std::filesystem::remove(f.dir.path("data.bin"));
    const CliRun lost = runCli(f.dir, "refind " + work + " " + changed);
    // The failure leaves stdout empty and the work unchanged.
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("nothing to find the markers by"), std::string::npos) << lost.err;
    EXPECT_TRUE(lost.out.empty());
    EXPECT_EQ(TempFolder::read(work), workBefore);
    EXPECT_FALSE(std::filesystem::exists(f.dir.path("new.mkg")));
}

TEST(CliRefind, AFileMovedOnAsAWholeTakesEveryMarkerAlongSilenceIncluded) {
    TempFolder dir;
    // 24 markers of 16 bytes back to back over a recording, three of them in its silence; the
    // new file has 4 bytes more in front.
    const auto wav = byzel::testing::pcmWav(byzel::testing::toneSamples(2000, 200, 224));
    dir.write("data.bin", wav);
    std::vector<std::pair<Offset, Offset>> ranges;
    for (Offset k = 0; k < 24; ++k)
        ranges.emplace_back(284 + 16 * k, 299 + 16 * k);
    const std::string work = writeWork(dir, ranges);
    // Four bytes put in front move every byte of the recording by exactly 4, silence included.
    std::vector<std::uint8_t> shifted = {1, 2, 3, 4};
    shifted.insert(shifted.end(), wav.begin(), wav.end());
    const std::string file = dir.write("new.wav", shifted);

    const CliRun run = runCli(dir, "refind " + work + " " + file + " -o " + dir.path("new.mkg"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t lines = 0;
    // Each search resumes one past the previous hit, so every occurrence is counted once.
    for (std::size_t at = run.out.find("moved by +4"); at != std::string::npos;
         at = run.out.find("moved by +4", at + 1))
        ++lines;
    EXPECT_EQ(lines, 24u) << run.out;
    EXPECT_NE(run.err.find("0 at their old place, 24 moved, 0 changed, 0 not found\n"),
              std::string::npos)
        << run.err;
    std::vector<Offset> expected;
    for (const auto& range : ranges)
        expected.push_back(range.first + 4);
    // Every start comes out 4 larger; for example, 284 becomes 288.
    EXPECT_EQ(startsIn(dir.path("new.mkg")), expected);
}

TEST(CliRefind, AMoveThatCannotBeMadeIsNamedAndTheNewWorkStillLooksForIt) {
    TempFolder dir;
    const std::string data = randomText(3000, 5);
    dir.write("data.bin", data);
    const std::string work = writeWork(dir, {{100, 131}, {140, 171}});
    // 40 bytes in front of the first marker, and the second one's bytes and surroundings gone:
    // the first is found on the place the second still holds.
    std::string changed = data.substr(0, 100) + randomText(40, 6) + data.substr(100);
    const std::string noise = randomText(60, 7);
    // The noise covers 172..231, which includes 180..211 where the second marker's bytes moved,
    // but leaves the first marker's new place 140..171 intact.
    changed.replace(172, 60, noise);
    const std::string file = dir.write("data2.bin", changed);

    const std::string out = dir.path("new.mkg");
    const CliRun run = runCli(dir, "refind " + work + " " + file + " -o " + out);
    // A move blocked by another marker makes the run exit 1, yet the new work is still written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "   1  00000064-00000083  moved by +40  0000008C-000000AB; stays: another "
                       "marker holds those bytes\n"
                       "   2  0000008C-000000AB  not found\n");
    EXPECT_NE(run.err.find("1 of those found stay where they were"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("marker 1: not moved to 0000008C-000000AB, where another marker holds "
                           "bytes; it stays at 00000064-00000083"),
              std::string::npos)
        << run.err;
    // Both markers keep their old starts, 100 and 140, in the written work.
    EXPECT_EQ(startsIn(out), (std::vector<Offset>{100, 140}));

    // The new work does not take the bytes now under them for theirs.
    const CliRun again = runCli(dir, "refind " + out + " " + file);
    // The rerun again finds marker 1 40 bytes later and still cannot find marker 2. So the written
    // work did not take the bytes now at the old offsets as the markers' own.
    EXPECT_EQ(again.out, "   1  00000064-00000083  moved by +40  0000008C-000000AB\n"
                         "   2  0000008C-000000AB  not found\n");
}

TEST(CliRefind, AChunkPutInAfterTheFormatMovesOnlyWhatFollowsIt) {
    TempFolder dir;
    const auto wav = byzel::testing::pcmWav(byzel::testing::toneSamples(4000), 2, 22050);
    dir.write("data.bin", wav);
    const auto fields = byzel::testing::pcmWavFields(8000);
    // The ranges from pcmWavFields(8000) become 14 markers. The last, 0x2C..0x1F6B, is 44..8043,
    // which is 8000 bytes.
    const std::string work = writeWork(dir, {fields.begin(), fields.end()});
    const std::string file = dir.write("fact.wav", byzel::testing::withFactChunk(wav, 2000));
    const CliRun run = runCli(dir, "refind " + work + " " + file);
    ASSERT_EQ(run.status, 0) << run.err;
    // Only bytes 4..7 change while staying in place. Markers up to 0x23 keep their place, and
    // everything from 0x24 on moves by 12.
    EXPECT_EQ(run.out, "   1  00000000-00000003  at its old place\n"
                       "   2  00000004-00000007  changed in place  00000004-00000007\n"
                       "   3  00000008-0000000B  at its old place\n"
                       "   4  0000000C-0000000F  at its old place\n"
                       "   5  00000010-00000013  at its old place\n"
                       "   6  00000014-00000015  at its old place\n"
                       "   7  00000016-00000017  at its old place\n"
                       "   8  00000018-0000001B  at its old place\n"
                       "   9  0000001C-0000001F  at its old place\n"
                       "  10  00000020-00000021  at its old place\n"
                       "  11  00000022-00000023  at its old place\n"
                       "  12  00000024-00000027  moved by +12  00000030-00000033\n"
                       "  13  00000028-0000002B  moved by +12  00000034-00000037\n"
                       "  14  0000002C-00001F6B  moved by +12  00000038-00001F77\n");
}

} // namespace
} // namespace byzel::cli
