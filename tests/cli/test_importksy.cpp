/*
 * Tests the export-ksy and import-ksy commands. Markers are read back through the markers
 * command's JSON, then reduced to "start..end color remark" strings for comparison. A round trip
 * exports a work's markers as a Kaitai Struct description, lays that description over the same
 * dump file, and expects the same markers. Other tests lay hand-written descriptions, or
 * descriptions of real ELF and WAV files, and check which fields become markers, what is reported,
 * and which outputs are refused.
 */
#include "clirun.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

QJsonObject markersOf(const TempFolder& dir, const std::string& work) {
    // The markers command prints the work as one JSON object on standard output.
    const CliRun r = runCli(dir, "markers " + work);
    EXPECT_EQ(r.status, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// What a marker shows: its range, colour and remark.
std::vector<std::string> shown(const QJsonObject& work) {
    // Only range, colour and remark are compared; other keys in the JSON are ignored.
    std::vector<std::string> out;
    for (const auto& value : work["markers"].toArray()) {
        const QJsonObject m = value.toObject();
        out.push_back(
            std::to_string(m["start"].toInteger()) + ".." + std::to_string(m["end"].toInteger()) +
            " " + m["color"].toString().toStdString() + " " + m["remark"].toString().toStdString());
    }
    return out;
}

// export-ksy, then import-ksy of that description over the same dump file.
void expectRoundTrip(const TempFolder& dir, const std::string& work, const std::string& dump) {
    // Both files are written with --force, so repeated round trips in one folder replace them.
    const std::string ksy = dir.path("round.ksy"), back = dir.path("back.mkg");
    CliRun r = runCli(dir, "export-ksy " + work + " -o " + ksy + " --force");
    ASSERT_EQ(r.status, 0) << r.err;
    r = runCli(dir, "import-ksy " + ksy + " " + dump + " -o " + back + " --force");
    ASSERT_EQ(r.status, 0) << r.err;
    // A description exported from markers must lay over its own dump file without any warning.
    EXPECT_EQ(r.err, "");
    const QJsonObject before = markersOf(dir, work), after = markersOf(dir, back);
    EXPECT_EQ(shown(after), shown(before));
    // The new work points at the dump file given to import-ksy.
    EXPECT_EQ(after["dumpPath"].toString().toStdString(), dump);
}

TEST(ImportKsy, RoundTripOfTheSampleWork) {
#ifndef BYZEL_MAKESAMPLE_PATH
    // Without the sample-making program the test is skipped rather than failed.
    GTEST_SKIP() << "the sample work is made only with the desktop program";
#else
    TempFolder dir;
    // The sample program writes sample.mkg and sample.wav into the folder it is given.
    ASSERT_EQ(std::system((std::string(BYZEL_MAKESAMPLE_PATH) + " " + dir.path()).c_str()), 0);
    expectRoundTrip(dir, dir.path("sample.mkg"), dir.path("sample.wav"));
#endif
}

TEST(ImportKsy, RoundTripOfJapaneseRemarksGapsAndAdjacentMarkers) {
    TempFolder dir;
    std::string data(300, '\0');
    // i * 7 wraps modulo 256, so the 300 bytes are not all alike.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    const std::string dump = dir.write("data.bin", data);
    // The markers include an empty remark, one holding quotes, a hash and a newline, one reading
    // "true", adjacent markers at 20 and 21..40, a gap between 9 and 20, and a marker on the last
    // byte, 299. All must survive the YAML round trip.
    const std::string json = R"({"dumpPath": ")" + dump + R"(", "markers": [
        {"start": 0, "end": 3, "color": "#FFFFAC", "colorIndex": 1, "remark": "シグネチャ"},
        {"start": 4, "end": 4, "color": "#123456", "remark": ""},
        {"start": 5, "end": 9, "color": "#FF0000", "remark": "a: \"b\" # c\n  d"},
        {"start": 20, "end": 20, "color": "#000000", "remark": "true"},
        {"start": 21, "end": 40, "color": "#00FF00", "remark": "長さ（バイト）"},
        {"start": 299, "end": 299, "color": "#0000FF", "remark": "最後"}]})";
    const std::string work = dir.path("work.mkg");
    // import-markers builds the work from the JSON, and its exit status must be 0.
    ASSERT_EQ(runCli(dir, "import-markers " + dir.write("w.json", json) + " -o " + work).status, 0);
    expectRoundTrip(dir, work, dump);
}

TEST(ImportKsy, WritesOnlyANewWorkAndRefusesWhatItCannotLay) {
    TempFolder dir;
    // The first byte, 3, is the length of body, so body covers offsets 1..3.
    const std::string dump = dir.write("d.bin", std::string("\x03xyzTAIL", 8));
    const std::string desc = dir.write("d.ksy", "meta: {id: d}\n"
                                                "seq:\n"
                                                "  - {id: len, type: u1}\n"
                                                "  - {id: body, size: len, doc: 本体}\n"
                                                "  - {id: bits, type: b4}\n");
    const auto dumpBytes = TempFolder::read(dump);
    const std::string out = dir.path("out.mkg");
    CliRun r = runCli(dir, "import-ksy " + desc + " " + dump + " -o " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    // An unsupported field type is reported and skipped, and the run still succeeds.
    EXPECT_NE(r.err.find("seq/2 (bits): type b4 is not read"), std::string::npos) << r.err;
    // Laid fields get the colour #FFFFAC; a field's doc becomes the remark, otherwise its id is
    // used.
    EXPECT_EQ(shown(markersOf(dir, out)),
              (std::vector<std::string>{"0..0 #FFFFAC len", "1..3 #FFFFAC 本体"}));

    const auto written = TempFolder::read(out);
    // An existing output without --force is status 1, and the file keeps its bytes.
    r = runCli(dir, "import-ksy " + desc + " " + dump + " -o " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; add --force"), std::string::npos);
    EXPECT_EQ(TempFolder::read(out), written);
    // Laid from offset 4, "T" is the length: 84 bytes reach past the end of the file.
    r = runCli(dir, "import-ksy " + desc + " " + dump + " --at 4 -o " + out + " --force");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("reach past the end of the file"), std::string::npos) << r.err;
    // When body cannot fit, only len is laid, at the given start offset.
    EXPECT_EQ(shown(markersOf(dir, out)), (std::vector<std::string>{"4..4 #FFFFAC len"}));

    const std::string bad = dir.write("bad.ksy", "seq: [");
    const std::string fresh = dir.path("fresh.mkg");
    r = runCli(dir, "import-ksy " + bad + " " + dump + " -o " + fresh);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not YAML"), std::string::npos) << r.err;
    // --at 8 equals the file size, one past its last byte, so it is a usage error like -1.
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " --at 8 -o " + fresh).status, 2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " --at -1 -o " + fresh).status, 2);
    // Without -o, or without a dump file, the command is a usage error; a dump file that does not
    // exist is status 1.
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump).status, 2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " -o " + fresh).status, 2);
    EXPECT_EQ(
        runCli(dir, "import-ksy " + desc + " " + dir.path("none.bin") + " -o " + fresh).status, 1);
    // Reading a file that was never created gives no bytes, so none of these refused runs wrote
    // fresh.mkg.
    EXPECT_TRUE(TempFolder::read(fresh).empty());
    // The description and the dump file are never written over.
    const auto descBytes = TempFolder::read(desc);
    // The description and the dump file are refused as outputs even with --force.
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " -o " + desc + " --force").status,
              2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " -o " + dump + " --force").status,
              2);
    EXPECT_EQ(TempFolder::read(desc), descBytes);
    EXPECT_EQ(TempFolder::read(dump), dumpBytes);
}

// An ELF header as gcc writes it for x86-64, and the program headers after it.
const char* const kElfDescription = R"(meta: {id: elf64, endian: le}
seq:
  - {id: magic, contents: [0x7f, ELF]}
  - {id: bits, type: u1, valid: 2}
  - {id: byte_order, type: u1, valid: 1}
  - {id: ident_version, type: u1}
  - {id: abi, type: u1}
  - {id: padding, size: 8}
  - {id: file_type, type: u2}
  - {id: machine, type: u2}
  - {id: version, type: u4}
  - {id: entry, type: u8}
  - {id: program_headers_at, type: u8, valid: 64}
  - {id: section_headers_at, type: u8}
  - {id: flags, type: u4}
  - {id: header_size, type: u2}
  - {id: program_header_size, type: u2, valid: 56}
  - {id: program_header_count, type: u2}
  - {id: section_header_size, type: u2}
  - {id: section_header_count, type: u2}
  - {id: names_section, type: u2}
  - {id: program_headers, type: program_header, repeat: expr, repeat-expr: program_header_count}
types:
  program_header:
    seq:
      - {id: kind, type: u4}
      - {id: flags, type: u4}
      - {id: offset, type: u8}
      - {id: address, type: u8}
      - {id: physical_address, type: u8}
      - {id: file_size, type: u8}
      - {id: memory_size, type: u8}
      - {id: alignment, type: u8}
)";

// The canonical 44-byte header of a PCM WAV file and its samples.
const char* const kWavDescription = R"(meta: {id: wav, endian: le}
seq:
  - {id: riff, contents: RIFF}
  - {id: riff_size, type: u4}
  - {id: wave, contents: WAVE}
  - {id: format_chunk, contents: "fmt "}
  - {id: format_size, type: u4, valid: 16}
  - {id: format_tag, type: u2, valid: 1}
  - {id: channels, type: u2}
  - {id: sample_rate, type: u4}
  - {id: byte_rate, type: u4}
  - {id: block_align, type: u2}
  - {id: bits_per_sample, type: u2}
  - {id: data_chunk, contents: data}
  - {id: data_size, type: u4}
  - {id: samples, size: data_size}
)";

TEST(ImportKsy, ADescriptionLaysNothingPastWhereARealFileStopsMatchingIt) {
    TempFolder dir;
    // A WAV file from Python's wave module; the ELF file is byzel-cli itself, as gcc made it.
    const std::string wav = dir.path("tone.wav");
    ASSERT_EQ(std::system(("python3 -c \"import wave; w = wave.open('" + wav +
                           "', 'wb'); w.setnchannels(1); w.setsampwidth(2); "
                           "w.setframerate(8000); w.writeframes(bytes(range(256)) * 8); "
                           "w.close()\"")
                              .c_str()),
              0);
    const std::string elf = BYZEL_CLI_PATH;
    const std::string elfKsy = dir.write("elf.ksy", kElfDescription);
    const std::string wavKsy = dir.write("wav.ksy", kWavDescription);
    const std::string out = dir.path("out.mkg");
    const auto lay = [&](const std::string& ksy, const std::string& file,
                         const std::string& options = "") {
        // Every run replaces out.mkg; options are appended after --force.
        return runCli(dir, "import-ksy " + ksy + " " + file + " -o " + out + " --force" + options);
    };
    // laidCount reads back how many markers the last run laid.
    const auto laidCount = [&] { return markersOf(dir, out)["markers"].toArray().size(); };

    // Each description over its own kind of file lays every field.
    CliRun r = lay(elfKsy, elf);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto elfMarkers = markersOf(dir, out)["markers"].toArray();
    // The header description has 19 fields before the program headers, and each program header
    // adds 8. So every laid marker beyond the first 19 must come in groups of 8.
    ASSERT_GT(elfMarkers.size(), 19);
    EXPECT_EQ((elfMarkers.size() - 19) % 8, 0);
    r = lay(wavKsy, wav);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // format_tag is the sixth field, at offsets 20..21, after four 4-byte fields and format_size.
    EXPECT_EQ(shown(markersOf(dir, out))[5], "20..21 #FFFFAC format_tag");
    // One marker for each of the WAV description's 14 fields.
    EXPECT_EQ(laidCount(), 14);

    // Over the other kind, laying stops at the signature, as a Kaitai Struct parser stops.
    r = lay(elfKsy, wav);
    EXPECT_EQ(r.status, 0) << r.err;
    // The report gives the file's bytes and the expected contents in hex, and says laying stops
    // there. No marker is laid at all, not even the mismatching signature.
    EXPECT_NE(r.err.find("seq/0 (magic): the file's bytes at offset 0 (52 49 46 46) differ from "
                         "its contents (7F 45 4C 46); a Kaitai Struct parser stops here"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(laidCount(), 0);
    r = lay(wavKsy, elf);
    EXPECT_EQ(r.status, 0) << r.err;
    // The WAV description over the ELF file also stops at its first field.
    EXPECT_EQ(laidCount(), 0);
    // A signature that matches by chance, then a field that fails its valid.
    const std::string fake = dir.write("fake.bin", std::string("\x7f"
                                                               "ELF\x01\x01",
                                                               6) +
                                                       std::string(200, '\0'));
    r = lay(elfKsy, fake);
    EXPECT_NE(r.err.find("seq/1 (bits): its value 1 fails valid/eq"), std::string::npos) << r.err;
    // Only the signature, laid before the failing field, becomes a marker.
    EXPECT_EQ(laidCount(), 1);

    // Asked to, it lays on past the difference, and says so.
    r = lay(elfKsy, wav, " --past-mismatch");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("differ from its contents (7F 45 4C 46); laid anyway"), std::string::npos)
        << r.err;
    EXPECT_GT(laidCount(), 19);
}

} // namespace
} // namespace byzel::cli
