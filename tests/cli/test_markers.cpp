/*
 * Checks the markers and import-markers commands and the markersToJson and markersFromJson
 * functions behind them. Marker contents go to JSON and back, and each result is compared byte for
 * byte with imageOf of the original contents. Each test builds MarkerFileContents in memory and
 * writes its image into a TempFolder. It then runs the program through runCli and checks stdout,
 * stderr and the exit status. The JSON printed by markers is fed straight back to import-markers,
 * so the round trip depends on that exact text. The cases cover odd bytes, colours, warnings for
 * markers that import refuses, fingerprints and offsets past 32 bits.
 */
#include "cli/markerjson.h"
#include "clirun.h"
#include "core/markerfile/markerfile.h"
#include "markerrecords.h"
#include "memorysource.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::imageOf;
using byzel::testing::marker;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

// A marker file with everything a careless writer might leave in it.
MarkerFileContents oddContents() {
    MarkerFileContents c;
    // The path holds bytes that are not valid text, and the test expects the JSON to carry a
    // dumpPathBytes field for it.
    const std::string_view path = "C:\\\x83\x66\x81\x5B\x83\x5E\\\xFF\xFE.bin"; // ƒf[ƒ^, bad bytes
    std::memcpy(c.header.path.data(), path.data(), path.size());
    // These bytes sit well past the end of the path's text, so they come back only if the round
    // trip carries the whole field and not just its text.
    std::memcpy(c.header.path.data() + 200, "junk", 4);
    // These header fields get values no tidy writer would store, such as a negative linkLines. The
    // byte-for-byte comparison later requires each of them to come back unchanged.
    c.header.linkLines = -5;
    c.header.reserved = 0xDEADBEEF;
    c.header.linkedScrolling = 7;
    c.header.padding = 0xBEEF;
    c.records.push_back(marker(32, 47, "\x83\x77\x83\x62\x83\x5F \"q\"\t\\")); // ヘッダ
    c.records.push_back(marker(0, 3, "lone lead \x82"));
    // This record gets colorIndex 3 and a stored colour of 0xFF123456. The test expects the JSON
    // to show #FFB0B0 for it, while colorRef keeps 4279383126, which is 0xFF123456 in decimal.
    c.records.back().colorIndex = 3;
    c.records.back().color = 0xFF123456;
    c.records.push_back(marker(100, 100, "tail\x7F"));
    // Text placed at remark offset 245 lies beyond the remark's own text, so it also survives only
    // if the whole field round-trips.
    std::memcpy(c.records.back().remark.data() + 245, "after", 5);
    // countCopy matches the record count here. The offsets test sets it to 1 against four records
    // and still expects an exact round trip, so the field is carried exactly as stored.
    c.header.countCopy = static_cast<std::uint16_t>(c.records.size());
    return c;
}

TEST(MarkerJson, OddContentComesBackByteForByte) {
    const MarkerFileContents odd = oddContents();
    const std::string json = markersToJson(odd);
    // The remark's CP932 bytes appear in the JSON as UTF-8. The quote, tab and backslash after
    // them are escaped as \", \t and \\.
    EXPECT_NE(json.find("\"remark\": \"\xE3\x83\x98\xE3\x83\x83\xE3\x83\x80 \\\"q\\\"\\t\\\\\""),
              std::string::npos);
    EXPECT_NE(json.find("\"dumpPathBytes\""), std::string::npos);
    // DEL is escaped, so it cannot reach a terminal.
    EXPECT_NE(json.find("\"remark\": \"tail\\u007f\""), std::string::npos);
    EXPECT_NE(json.find("\"color\": \"#FFB0B0\",\n      \"colorRef\": 4279383126"),
              std::string::npos);

    // Parsing the printed JSON must rebuild every header and record byte, including padding and
    // the bytes past each text, for the two images to compare equal.
    const JsonImport back = markersFromJson(json);
    ASSERT_TRUE(back.contents) << back.error;
    EXPECT_EQ(imageOf(*back.contents), imageOf(odd));

    // The same through the program, file to file.
    TempFolder dir;
    dir.write("odd.mkg", imageOf(odd));
    // The command's stdout must equal markersToJson's result exactly, so the file route and the
    // function route share one format.
    const CliRun shown = runCli(dir, "markers " + dir.path("odd.mkg"));
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, json);
    dir.write("odd.json", shown.out);
    // import-markers writes the rebuilt image to the -o path, and reading that file back must give
    // the original image.
    const CliRun imported =
        runCli(dir, "import-markers " + dir.path("odd.json") + " -o " + dir.path("back.mkg"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(TempFolder::read(dir.path("back.mkg")), imageOf(odd));
}

TEST(MarkerJson, PlainTextNeedsNoByteFields) {
    MarkerFileContents c;
    // setDumpPath accepts this UTF-8 path, so the JSON can show it as plain text.
    ASSERT_TRUE(c.header.setDumpPath("/data/\xC3\xBC\xF0\x9F\x98\x80.bin")); // no CP932 form
    c.records.push_back(marker(0, 9, "\x90\xE6\x93\xAA"));                   // 先頭
    const std::string json = markersToJson(c);
    EXPECT_NE(json.find("\"dumpPath\": \"/data/\xC3\xBC\xF0\x9F\x98\x80.bin\""), std::string::npos);
    // No field name ending in Bytes appears, because both the path and the remark convert cleanly
    // and neither needs a byte copy.
    EXPECT_EQ(json.find("Bytes\""), std::string::npos);
    // The newline right after the closing quote shows that remark is the last field of its record.
    EXPECT_NE(json.find("\"remark\": \"\xE5\x85\x88\xE9\xA0\xAD\"\n"), std::string::npos);
}

TEST(MarkerJson, ColorIsTheColourShown) {
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath("a.bin"));
    // Both records store 0x00123456. With colorIndex 0 the shown colour reads the stored value low
    // byte first: red 56, green 34, blue 12, giving #563412. colorRef keeps 1193046, which is
    // 0x123456.
    c.records = {marker(0, 1, "", 0x00123456), marker(2, 3, "", 0x00123456)};
    c.records[1].colorIndex = 2; // shown light blue whatever is stored
    const std::string json = markersToJson(c);
    EXPECT_NE(
        json.find("\"colorIndex\": 0,\n      \"color\": \"#563412\",\n      \"colorRef\": 1193046"),
        std::string::npos)
        << json;
    // With colorIndex 2 only the shown colour changes, while colorRef still holds 1193046. The
    // exact round trip below shows that import rebuilds the stored colour from colorRef, not from
    // color.
    EXPECT_NE(
        json.find("\"colorIndex\": 2,\n      \"color\": \"#B9B9FF\",\n      \"colorRef\": 1193046"),
        std::string::npos)
        << json;
    const JsonImport back = markersFromJson(json);
    ASSERT_TRUE(back.contents) << back.error;
    EXPECT_EQ(imageOf(*back.contents), imageOf(c));

    // JSON written before color showed the standard colour still reads the same.
    std::string older = json;
    // Putting the stored colour's text at the index-2 record must still import to the same image.
    older.replace(older.find("#B9B9FF"), 7, "#563412");
    const JsonImport fromOlder = markersFromJson(older);
    ASSERT_TRUE(fromOlder.contents) << fromOlder.error;
    EXPECT_EQ(imageOf(*fromOlder.contents), imageOf(c));
}

TEST(MarkerJson, MarkersWarnsOfWhatImportRefuses) {
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath("a.bin"));
    // Marker 1 (0..100) holds markers 2 and 3, marker 4 runs backward, marker 5 starts below 0,
    // and marker 6 is sound and must still be printed.
    c.records = {marker(0, 100, "wide"),   marker(5, 6, "inside"),    marker(50, 60, "inside too"),
                 marker(9, 3, "backward"), marker(-4, 2, "negative"), marker(200, 200, "fine")};
    TempFolder dir;
    dir.write("bad.mkg", imageOf(c));
    const CliRun shown = runCli(dir, "markers " + dir.path("bad.mkg"));
    // These problems are only warnings for markers: it exits 0 and prints every marker.
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("\"remark\": \"fine\""), std::string::npos);
    for (const char* says :
         {"marker 4: start 9 is after end 3", "marker 5: bytes -4..2 reach below offset 0",
          "markers 1 and 2 overlap (bytes 0..100 and 5..6)",
          "markers 1 and 3 overlap (bytes 0..100 and 50..60)",
          "import-markers refuses such markers"})
        EXPECT_NE(shown.err.find(says), std::string::npos) << says << "\n" << shown.err;
    // There are five lines, one per expected message, so no further pair is reported, not even
    // marker 5 (-4..2) against marker 1 (0..100).
    EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 5) << shown.err;

    dir.write("bad.json", shown.out);
    // The same JSON given to import-markers is refused with status 2.
    EXPECT_EQ(
        runCli(dir, "import-markers " + dir.path("bad.json") + " -o " + dir.path("w.mkg")).status,
        2);

    // A sound file is shown without a word on standard error.
    dir.write("good.mkg", imageOf(oddContents()));
    // oddContents has ranges 32..47, 0..3 and 100..100, which neither overlap nor run backward, so
    // no line containing warning appears.
    EXPECT_EQ(runCli(dir, "markers " + dir.path("good.mkg")).err.find("warning"),
              std::string::npos);
}

TEST(MarkerJson, TheFingerprintRoundTripsAndMustFitTheMarkers) {
    TempFolder dir;
    // Deterministic filler that varies from byte to byte. For example, i = 251 gives 1757 + 1 =
    // 1758, which is stored as 1758 mod 256 = 222.
    std::string data(5000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    MarkerFileContents c;
    std::memcpy(c.header.path.data(), "data.bin", 8);
    // One marker lies inside the 5000 bytes, one runs past the end and one starts at 2^33, far
    // beyond the data. The round trip must keep all three.
    c.records = {marker(0, 15, "head"), marker(4990, 5200, "tail"),
                 marker(Offset{1} << 33, (Offset{1} << 33) + 3, "far")};
    const auto print = takeFingerprint(byzel::testing::MemorySource(data), c.records, {});
    ASSERT_TRUE(print);
    // Passing the fingerprint makes encodeMarkerFile store it in the image, and the later import
    // must reproduce that image exactly, fingerprint included.
    const auto image = encodeMarkerFile(c.header, c.records, &*print);
    const std::string work = dir.write("work.mkg", image);

    const CliRun shown = runCli(dir, "markers " + work);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"fingerprint\": {"), std::string::npos) << shown.out;
    dir.write("work.json", shown.out);
    const CliRun back =
        runCli(dir, "import-markers " + dir.path("work.json") + " -o " + dir.path("back.mkg"));
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(TempFolder::read(dir.path("back.mkg")), image);

    // One entry per marker, holding only what a fingerprint can hold.
    const auto refusal = [&](std::string json) {
        const JsonImport imported = markersFromJson(json);
        return imported.contents ? std::string() : imported.error;
    };
    const std::string json = shown.out;
    // rfind finds the separator before the last entry in the text that opens with start at this
    // indent. Erasing up to its list's closing bracket drops that one entry, leaving 2 entries for
    // 3 markers.
    const auto lastEntry = json.rfind(",\n      { \"start\"");
    const auto listEnd = json.find("\n    ]", lastEntry);
    std::string oneLess = json;
    oneLess.erase(lastEntry, listEnd - lastEntry);
    EXPECT_NE(refusal(oneLess).find("2 entries for 3 markers"), std::string::npos)
        << refusal(oneLess);
    const auto changed = [&](std::string_view from, std::string_view to) {
        std::string text = json;
        return text.replace(text.find(from), from.size(), to);
    };
    // headLength 16 matches the 16-byte marker 0..15, and 17 is refused with the quoted message.
    const std::string badLength = changed("\"headLength\": 16", "\"headLength\": 17");
    EXPECT_NE(refusal(badLength).find("\"headLength\" must be a whole number"), std::string::npos);
    // A stored size of 4000 is refused, and the message quotes the edited size.
    const std::string pastEnd = changed("\"size\": 5000", "\"size\": 4000");
    EXPECT_NE(refusal(pastEnd).find("no fingerprint of a file of 4000 bytes"), std::string::npos)
        << refusal(pastEnd);
    // The untouched JSON imports without error, so every refusal above comes from its edit alone.
    EXPECT_EQ(refusal(json), "");
}

TEST(MarkerJson, OffsetsPastFourGiBRoundTripThroughTheCommands) {
    constexpr Offset k2G = Offset{1} << 31;
    constexpr Offset k4G = Offset{1} << 32;
    constexpr Offset kMax = std::numeric_limits<Offset>::max();
    MarkerFileContents c;
    std::memcpy(c.header.path.data(), "disk.img", 8);
    // The markers are not sorted, and the last one ends at the largest Offset, 2^63 - 1.
    c.records = {marker(k4G, k4G + 15, "four"), marker(0, k2G - 1, "low"), marker(k2G, k2G, "two"),
                 marker(kMax - 1, kMax, "end")};
    // countCopy disagrees with the four records, yet the image must still round-trip exactly.
    c.header.countCopy = 1;
    TempFolder dir;
    const std::string work = dir.write("big.mkg", imageOf(c));

    const CliRun shown = runCli(dir, "markers " + work);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // None of these ranges overlap, so no warning is written.
    EXPECT_EQ(shown.err, "");
    // Offsets past 2^31 and 2^32 are printed as plain decimal whole numbers.
    for (const char* offset :
         {"\"start\": 4294967296", "\"end\": 4294967311", "\"end\": 2147483647",
          "\"start\": 2147483648", "\"end\": 9223372036854775807"})
        EXPECT_NE(shown.out.find(offset), std::string::npos) << offset;
    dir.write("big.json", shown.out);
    const CliRun imported =
        runCli(dir, "import-markers " + dir.path("big.json") + " -o " + dir.path("back.mkg"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(TempFolder::read(dir.path("back.mkg")), imageOf(c));

    // Whole numbers past 2^53 come through exactly; past the offsets they are refused.
    const auto startOf = [](const std::string& start) {
        const JsonImport result =
            markersFromJson(R"({"dumpPath": "a", "markers": [{"start": )" + start +
                            R"(, "end": 9223372036854775807, "color": "#000000", "remark": ""}]})");
        // startOf returns the parsed start as decimal text, or the error when import refuses the
        // JSON.
        return result.contents ? std::to_string(result.contents->records[0].start) : result.error;
    };
    // 2^53 + 1 cannot be held exactly by a double, so getting it back shows the parser keeps whole
    // numbers exact.
    EXPECT_EQ(startOf("9007199254740993"), "9007199254740993");
    EXPECT_EQ(startOf("9223372036854775806"), "9223372036854775806");
    // Exponent form is accepted when its value is whole: 4.294967311e9 is 4294967311.
    EXPECT_EQ(startOf("4.294967311e9"), "4294967311");
    // 2^63 is one past the largest Offset, 1e19 is beyond it and -1 is below 0, so all three get
    // the range message.
    for (const char* refused : {"9223372036854775808", "1e19", "-1"})
        EXPECT_NE(startOf(refused).find("must be a whole number from 0 to 9223372036854775807"),
                  std::string::npos)
            << refused;
}

} // namespace
} // namespace byzel::cli
