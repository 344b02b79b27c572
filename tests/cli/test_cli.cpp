/*
 * Tests the command-line tool end to end on its marker JSON and dump commands. markersToJson and
 * markersFromJson are called directly, and the markers and import-markers commands are run on
 * files in a TempFolder; encoded marker file images are compared byte for byte. The dump command's
 * listing is compared with what exportDumpListText writes. Refusals are checked by exit status,
 * mostly 2 for bad arguments or refused content and 1 for file trouble, and by files left as they
 * were. The helpers build records and images so each test sets only the fields it is about.
 */
#include "cli/markerjson.h"

#include "clirun.h"
#include "core/dumplist/dumpexport.h"
#include "core/markerfile/markerfile.h"
#include "filesizelimit.h"
#include "memorysource.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace byzel::cli {
namespace {

using byzel::testing::TempFolder;

using byzel::testing::CliRun;
using byzel::testing::runCli;

// memcpy copies only the remark's bytes, with no terminator, into the record's remark array. The
// rest of the array stays as a default MarkerRecord has it.
MarkerRecord marker(Offset start, Offset end, std::string_view remark, ColorRef color = 0xB0B0FF) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = color;
    std::memcpy(r.remark.data(), remark.data(), remark.size());
    return r;
}

// A marker file with everything a careless writer might leave in it.
MarkerFileContents oddContents() {
    MarkerFileContents c;
    const std::string_view path = "C:\\\x83\x66\x81\x5B\x83\x5E\\\xFF\xFE.bin"; // ƒf[ƒ^, bad bytes
    std::memcpy(c.header.path.data(), path.data(), path.size());
    // Bytes far past the end of the path text, which the JSON must carry back as well.
    std::memcpy(c.header.path.data() + 200, "junk", 4);
    // Out-of-range header values and filled reserved fields, which must come back unchanged.
    c.header.linkLines = -5;
    c.header.reserved = 0xDEADBEEF;
    c.header.linkedScrolling = 7;
    c.header.padding = 0xBEEF;
    c.records.push_back(marker(32, 47, "\x83\x77\x83\x62\x83\x5F \"q\"\t\\")); // ヘッダ
    c.records.push_back(marker(0, 3, "lone lead \x82"));
    c.records.back().colorIndex = 3;
    c.records.back().color = 0xFF123456;
    c.records.push_back(marker(100, 100, "tail\x7F"));
    // Bytes at offset 245 of the remark, past its text, form another hidden part of the record.
    std::memcpy(c.records.back().remark.data() + 245, "after", 5);
    // countCopy is set by hand here; the large-offset test sets it against its record count.
    c.header.countCopy = static_cast<std::uint16_t>(c.records.size());
    return c;
}

std::vector<std::uint8_t> imageOf(const MarkerFileContents& c) {
    return encodeMarkerFile(c.header, c.records);
}

TEST(MarkerJson, OddContentComesBackByteForByte) {
    const MarkerFileContents odd = oddContents();
    const std::string json = markersToJson(odd);
    // The CP932 remark appears as UTF-8, with its quote, tab and backslash escaped.
    EXPECT_NE(json.find("\"remark\": \"\xE3\x83\x98\xE3\x83\x83\xE3\x83\x80 \\\"q\\\"\\t\\\\\""),
              std::string::npos);
    // dumpPathBytes appears because this path cannot be kept as text alone.
    EXPECT_NE(json.find("\"dumpPathBytes\""), std::string::npos);
    // DEL is escaped, so it cannot reach a terminal.
    EXPECT_NE(json.find("\"remark\": \"tail\\u007f\""), std::string::npos);
    // colorRef keeps all 32 stored bits: 0xFF123456 is 4279383126.
    EXPECT_NE(json.find("\"color\": \"#FFB0B0\",\n      \"colorRef\": 4279383126"),
              std::string::npos);

    const JsonImport back = markersFromJson(json);
    ASSERT_TRUE(back.contents) << back.error;
    // Re-encoding the imported contents must give the original image, junk and reserved fields
    // included.
    EXPECT_EQ(imageOf(*back.contents), imageOf(odd));

    // The same through the program, file to file.
    TempFolder dir;
    dir.write("odd.mkg", imageOf(odd));
    const CliRun shown = runCli(dir, "markers " + dir.path("odd.mkg"));
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The command prints exactly what markersToJson returns.
    EXPECT_EQ(shown.out, json);
    dir.write("odd.json", shown.out);
    const CliRun imported =
        runCli(dir, "import-markers " + dir.path("odd.json") + " -o " + dir.path("back.mkg"));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(TempFolder::read(dir.path("back.mkg")), imageOf(odd));
}

TEST(MarkerJson, PlainTextNeedsNoByteFields) {
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath("/data/\xC3\xBC\xF0\x9F\x98\x80.bin")); // no CP932 form
    c.records.push_back(marker(0, 9, "\x90\xE6\x93\xAA"));                   // 先頭
    const std::string json = markersToJson(c);
    EXPECT_NE(json.find("\"dumpPath\": \"/data/\xC3\xBC\xF0\x9F\x98\x80.bin\""), std::string::npos);
    // With a path that setDumpPath accepted and a CP932 remark, no field ending in Bytes appears.
    EXPECT_EQ(json.find("Bytes\""), std::string::npos);
    EXPECT_NE(json.find("\"remark\": \"\xE5\x85\x88\xE9\xA0\xAD\"\n"), std::string::npos);
}

TEST(MarkerJson, ColorIsTheColourShown) {
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath("a.bin"));
    // Both records store 0x123456. The "#" form puts the low byte first, as #563412, and colorRef
    // is the stored value in decimal, 1193046.
    c.records = {marker(0, 1, "", 0x00123456), marker(2, 3, "", 0x00123456)};
    c.records[1].colorIndex = 2; // shown light blue whatever is stored
    const std::string json = markersToJson(c);
    EXPECT_NE(
        json.find("\"colorIndex\": 0,\n      \"color\": \"#563412\",\n      \"colorRef\": 1193046"),
        std::string::npos)
        << json;
    EXPECT_NE(
        json.find("\"colorIndex\": 2,\n      \"color\": \"#B9B9FF\",\n      \"colorRef\": 1193046"),
        std::string::npos)
        << json;
    const JsonImport back = markersFromJson(json);
    ASSERT_TRUE(back.contents) << back.error;
    EXPECT_EQ(imageOf(*back.contents), imageOf(c));

    // JSON written before color showed the standard colour still reads the same.
    std::string older = json;
    // Import must give the image of c whichever colour form the second record's color holds.
    older.replace(older.find("#B9B9FF"), 7, "#563412");
    const JsonImport fromOlder = markersFromJson(older);
    ASSERT_TRUE(fromOlder.contents) << fromOlder.error;
    EXPECT_EQ(imageOf(*fromOlder.contents), imageOf(c));
}

TEST(MarkerJson, MarkersWarnsOfWhatImportRefuses) {
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath("a.bin"));
    // Counting from 1, marker 1 covers markers 2 and 3, marker 4 runs backward and marker 5 starts
    // below 0; only marker 6 is sound.
    c.records = {marker(0, 100, "wide"),   marker(5, 6, "inside"),    marker(50, 60, "inside too"),
                 marker(9, 3, "backward"), marker(-4, 2, "negative"), marker(200, 200, "fine")};
    TempFolder dir;
    dir.write("bad.mkg", imageOf(c));
    const CliRun shown = runCli(dir, "markers " + dir.path("bad.mkg"));
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("\"remark\": \"fine\""), std::string::npos);
    for (const char* says :
         {"marker 4: start 9 is after end 3", "marker 5: bytes -4..2 reach below offset 0",
          "markers 1 and 2 overlap (bytes 0..100 and 5..6)",
          "markers 1 and 3 overlap (bytes 0..100 and 50..60)",
          "import-markers refuses such markers"})
        EXPECT_NE(shown.err.find(says), std::string::npos) << says << "\n" << shown.err;
    // Five lines, one for each expected message, so the sound marker adds none.
    EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 5) << shown.err;

    dir.write("bad.json", shown.out);
    // The warned-of markers make import fail with status 2.
    EXPECT_EQ(
        runCli(dir, "import-markers " + dir.path("bad.json") + " -o " + dir.path("w.mkg")).status,
        2);

    // A sound file is shown without a word on standard error.
    dir.write("good.mkg", imageOf(oddContents()));
    // oddContents, odd bytes and all, draws no warning.
    EXPECT_EQ(runCli(dir, "markers " + dir.path("good.mkg")).err.find("warning"),
              std::string::npos);
}

TEST(MarkerJson, TheFingerprintRoundTripsAndMustFitTheMarkers) {
    TempFolder dir;
    std::string data(5000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    MarkerFileContents c;
    std::memcpy(c.header.path.data(), "data.bin", 8);
    // The second marker reaches past the 5000 bytes of data, and the third lies far beyond them at
    // 2^33.
    c.records = {marker(0, 15, "head"), marker(4990, 5200, "tail"),
                 marker(Offset{1} << 33, (Offset{1} << 33) + 3, "far")};
    const auto print = takeFingerprint(byzel::testing::MemorySource(data), c.records, {});
    ASSERT_TRUE(print);
    // The fingerprint is written into the image, and the round trip must give the same bytes.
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
    // This cuts from the comma before the last start entry to the close of its list, leaving two
    // entries for three markers.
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
    // Each change alters one value, and the test checks import's message for it.
    const std::string badLength = changed("\"headLength\": 16", "\"headLength\": 17");
    EXPECT_NE(refusal(badLength).find("\"headLength\" must be a whole number"), std::string::npos);
    const std::string pastEnd = changed("\"size\": 5000", "\"size\": 4000");
    EXPECT_NE(refusal(pastEnd).find("no fingerprint of a file of 4000 bytes"), std::string::npos)
        << refusal(pastEnd);
    // The untouched JSON is accepted, so each refusal comes from its one change.
    EXPECT_EQ(refusal(json), "");
}

TEST(MarkerJson, OffsetsPastFourGiBRoundTripThroughTheCommands) {
    constexpr Offset k2G = Offset{1} << 31;
    constexpr Offset k4G = Offset{1} << 32;
    constexpr Offset kMax = std::numeric_limits<Offset>::max();
    MarkerFileContents c;
    std::memcpy(c.header.path.data(), "disk.img", 8);
    c.records = {marker(k4G, k4G + 15, "four"), marker(0, k2G - 1, "low"), marker(k2G, k2G, "two"),
                 marker(kMax - 1, kMax, "end")};
    // countCopy does not match the four records, and the round trip must keep it so.
    c.header.countCopy = 1;
    TempFolder dir;
    const std::string work = dir.write("big.mkg", imageOf(c));

    const CliRun shown = runCli(dir, "markers " + work);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    // 4294967296 is 2^32, 4294967311 is 2^32+15, 2147483647 is 2^31-1, 2147483648 is 2^31, and
    // 9223372036854775807 is the largest Offset.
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
        // Only the start varies. The end is the largest Offset, so every valid start fits.
        const JsonImport result =
            markersFromJson(R"({"dumpPath": "a", "markers": [{"start": )" + start +
                            R"(, "end": 9223372036854775807, "color": "#000000", "remark": ""}]})");
        return result.contents ? std::to_string(result.contents->records[0].start) : result.error;
    };
    // 9007199254740993 is 2^53+1, which a double cannot hold, so whole numbers must be read
    // exactly. The exponent form 4.294967311e9 is taken as the whole number it names.
    EXPECT_EQ(startOf("9007199254740993"), "9007199254740993");
    EXPECT_EQ(startOf("9223372036854775806"), "9223372036854775806");
    EXPECT_EQ(startOf("4.294967311e9"), "4294967311");
    // One past the largest Offset, 1e19 and -1 are each refused.
    for (const char* refused : {"9223372036854775808", "1e19", "-1"})
        EXPECT_NE(startOf(refused).find("must be a whole number from 0 to 9223372036854775807"),
                  std::string::npos)
            << refused;
}

// The dump list the program's text export writes for these bytes and markers.
std::string exported(const std::string& bytes, const std::vector<MarkerRecord>& sorted,
                     const TempFolder& dir) {
    // Writes the whole-file listing into expected.txt in dir with the program's own export, then
    // returns it. The markers must come already sorted.
    byzel::testing::MemorySource source(bytes);
    MarkerTable markers;
    markers.assign(sorted);
    byzel::testing::ScriptedUi ui;
    Offset top = 0;
    const std::string path = dir.path("expected.txt");
    EXPECT_TRUE(exportDumpListText(path, ExportRange::WholeFile, 1, 0, false, {source, markers, 0},
                                   top, ui));
    const auto text = TempFolder::read(path);
    return {text.begin(), text.end()};
}

TEST(CliDump, MarkerFileWhoseDumpFileMovedBesideIt) {
    TempFolder dir;
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    dir.write("data.bin", bytes);
    MarkerFileContents c;
    // The stored path does not exist; data.bin lies beside work.mkg instead.
    ASSERT_TRUE(c.header.setDumpPath("C:\\gone\\data.bin"));
    c.records = {marker(40, 50, "second"), marker(0, 3, "first")};
    dir.write("work.mkg", imageOf(c));

    // The stored markers are out of order, and the expected listing takes them sorted by start.
    const std::string expected = exported(bytes, {c.records[1], c.records[0]}, dir);
    const CliRun toStdout = runCli(dir, "dump " + dir.path("work.mkg"));
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);
    const CliRun toFile =
        runCli(dir, "dump " + dir.path("work.mkg") + " -o " + dir.path("out.txt"));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const auto written = TempFolder::read(dir.path("out.txt"));
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);

    // Nowhere to be found: the stored path is named, and the status says so.
    std::filesystem::remove(dir.path("data.bin"));
    const CliRun missing = runCli(dir, "dump " + dir.path("work.mkg"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("C:\\gone\\data.bin"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());
}

TEST(CliDump, RefusesNonsenseAndKeepsFiles) {
    TempFolder dir;
    // 40 bytes at 16 per row make rows 0 to 2, so --top 2 is the last valid top and --top 3 is
    // refused.
    const std::string data = dir.write("data.bin", std::string(40, 'A')); // rows 0 to 2
    dir.write("old.txt", "old");
    const auto contents = [&](const std::string& name) {
        const auto bytes = TempFolder::read(dir.path(name));
        return std::string(bytes.begin(), bytes.end());
    };

    const CliRun page = runCli(dir, "dump " + data + " --top 2 --rows 5 --dump-only");
    EXPECT_EQ(page.status, 0) << page.err;
    // Row 2 starts at 0x20 and holds 'A' bytes (0x41). Asking for 5 rows past the end still
    // succeeds.
    EXPECT_NE(page.out.find("\r\n00000020 41 41 41 41 41 41 41 41  "), std::string::npos);

    // Each bad argument gives status 2, a message and no output.
    for (const std::string args : {"--top 3", "--top -1", "--rows 0", "--top x", "--bogus"}) {
        const CliRun run = runCli(dir, "dump " + data + " " + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_FALSE(run.err.empty()) << args;
        EXPECT_TRUE(run.out.empty()) << args;
    }
    // An existing output without --force is refused with status 1 and left alone. An output that
    // names the input is refused with status 2, even with --force.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("old.txt")).status, 1);
    EXPECT_EQ(contents("old.txt"), "old");
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + data + " --force").status, 2);
    EXPECT_EQ(contents("data.bin"), std::string(40, 'A'));
    EXPECT_EQ(runCli(dir, "dump " + dir.path("none.bin")).status, 1);
    // dir.path("") names the folder itself.
    const CliRun folder = runCli(dir, "dump " + dir.path(""));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
    // A plain data file is not a marker file.
    EXPECT_EQ(runCli(dir, "markers " + data).status, 1);
    EXPECT_EQ(runCli(dir, "frobnicate").status, 2);
}

TEST(CliDump, PageOfALinkedWorkStartsTheRemarksAtItsFirstMarker) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string(100, 'A'));
    MarkerFileContents c;
    ASSERT_TRUE(c.header.setDumpPath(data));
    c.records = {marker(0, 0, "one"), marker(48, 49, "two"), marker(60, 61, "three")};
    dir.write("work.mkg", imageOf(c));
    const auto firstRemark = [&](const std::string& args) {
        const CliRun run = runCli(dir, "dump " + dir.path("work.mkg") + " " + args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Header and rule, each with its CRLF, then 76 characters of the first line, lead to ten
        // characters of its first remark.
        return run.out.substr(103 + 2 + 101 + 2 + 76, 10); // header, rule, first line
    };
    EXPECT_EQ(firstRemark("--top 2"), "    1 one\r");
    c.header.linkedScrolling = 1;
    dir.write("work.mkg", imageOf(c));
    // With linking on, --top 2 starts the remarks at marker 2, the first one at or below row 2,
    // because marker 1 at byte 0 lies above it. Without --top the page starts at row 0 and marker
    // 1.
    EXPECT_EQ(firstRemark("--top 2"), "    2 two\r");
    EXPECT_EQ(firstRemark(""), "    1 one\r");
}

TEST(CliDump, NamesAreTheBytesGivenQuotesAndAllNotUtf8) {
    TempFolder dir;
    const auto contents = [&](const std::string& name) {
        const auto bytes = TempFolder::read(dir.path(name));
        return std::string(bytes.begin(), bytes.end());
    };
    dir.write("report", "decoy");
    dir.write("report\" (copy).bin", std::string(20, 'Q'));
    // Had the name been cut at the quote or space, the decoy would be read; 'Q' is 0x51.
    const CliRun quoted = runCli(dir, "dump --dump-only '" + dir.path("report\" (copy).bin") + "'");
    ASSERT_EQ(quoted.status, 0) << quoted.err;
    EXPECT_NE(quoted.out.find("51 51 51 51"), std::string::npos);

    const std::string sjisName = "\x83\x66\x81\x5B\x83\x5E.bin"; // データ.bin in Shift-JIS
    const std::string sjisOut = "\x8F\x6F\x97\xCD.txt";          // 出力.txt in Shift-JIS
    dir.write(sjisName, std::string(20, 'Q'));
    const CliRun listed =
        runCli(dir, "dump --dump-only '" + dir.path(sjisName) + "' -o '" + dir.path(sjisOut) + "'");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Both files hold 20 'Q's, so the listing through Shift-JIS names must equal the first one
    // byte for byte.
    EXPECT_EQ(contents(sjisOut), quoted.out);
    // Only these six entries exist, so no extra or mangled name is left behind.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"report", "report\" (copy).bin", "stderr.txt", "stdout.txt",
                                        sjisName, sjisOut}));
}

TEST(CliDump, AFailedWriteKeepsTheEarlierOutputWhole) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string(64 * 1024, 'A'));
    const std::string out = dir.write("out.txt", "earlier listing");
    CliRun run;
    {
        // The listing is far longer than the file system lets the tool write: a full disk.
        byzel::testing::FileSizeLimit limit(16 * 1024);
        run = runCli(dir, "dump " + data + " -o " + out + " --force");
    }
    // The write fails with status 1, the earlier file stays whole, and no other file remains.
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    const auto kept = TempFolder::read(out);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier listing");
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"data.bin", "out.txt", "stderr.txt", "stdout.txt"}));
}

TEST(CliDump, ALinkLeadingNowhereIsAnExistingOutput) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string(40, 'A'));
    std::filesystem::create_symlink(dir.path("nowhere.txt"), dir.path("link.txt"));
    // A link to a target that does not exist counts as an existing output. It is refused with
    // status 1, stays a link, and nothing is made at its target.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("link.txt")).status, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("nowhere.txt")));
    const std::string json = dir.write("in.json", R"({"dumpPath": "a.bin", "markers": []})");
    // import-markers treats the link the same way.
    EXPECT_EQ(runCli(dir, "import-markers " + json + " -o " + dir.path("link.txt")).status, 1);
    // With --force, the dump is written through the link and succeeds.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("link.txt") + " --force").status, 0);
}

} // namespace
} // namespace byzel::cli
