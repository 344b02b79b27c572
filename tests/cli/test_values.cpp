/*
 * Checks how the CLI turns markers into values and descriptions. readMarker reads a marker's bytes
 * from a ByteSource into a MarkerReading, which hexColumn, textColumn, littleEndianValue and
 * bigEndianValue turn into columns. csvRecord and jsonObject format a whole ValueRow, and
 * describeMarkers turns a MarkerTable plus a file size into YAML text and a list of notes. Helpers
 * build marker records, a row full of characters that need escaping, and a source of any size that
 * stores no bytes. The SampleValues tests run an external sample maker into a temporary folder and
 * then the built program, checking its output, its exit status (0 done, 1 failed, 2 refused
 * command line) and when it may overwrite an output file.
 */
#include "cli/ksydescription.h"
#include "cli/markervalues.h"
#include "cli/valuesformat.h"

#include "clirun.h"
#include "memorysource.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdlib>

namespace byzel::cli {
namespace {

using byzel::testing::MemorySource;
using byzel::testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Builds a MarkerRecord whose end is inclusive, as its callers use it: marker(0, length - 1)
// covers length bytes. The remark's bytes are copied to the front of r.remark with no terminator
// added, so a remark must be no longer than that array.
MarkerRecord marker(Offset start, Offset end, std::string_view remark = {}) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    std::copy(remark.begin(), remark.end(), r.remark.begin());
    return r;
}

// Reads the first 1 to 8 bytes of a nine-byte source in both byte orders. The 0xF8 in the eighth
// byte sets the top bit of the 64-bit value, so the little-endian result must come out as
// 0xF807060504030201, neither cut nor sign-extended.
TEST(MarkerValues, OneToEightBytesInBothOrders) {
    const MemorySource source(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8, 0x09});
    struct Expected {
        std::uint64_t le, be;
    };
    // Row i holds the values of the first i + 1 bytes: for the two bytes 01 02, little-endian
    // gives 0x0201 and big-endian 0x0102.
    const Expected expected[] = {
        {0x01, 0x01},
        {0x0201, 0x0102},
        {0x030201, 0x010203},
        {0x04030201, 0x01020304},
        {0x0504030201, 0x0102030405},
        {0x060504030201, 0x010203040506},
        {0x07060504030201, 0x01020304050607},
        {0xF807060504030201, 0x01020304050607F8},
    };
    for (int length = 1; length <= 8; ++length) {
        const MarkerReading r = readMarker(source, marker(0, length - 1));
        EXPECT_EQ(littleEndianValue(r, length), expected[length - 1].le) << length;
        EXPECT_EQ(bigEndianValue(r, length), expected[length - 1].be) << length;
    }
    // Nine bytes do not fit in 64 bits, so both orders give no value even though all nine bytes
    // are in the source.
    const MarkerReading nine = readMarker(source, marker(0, 8));
    EXPECT_FALSE(littleEndianValue(nine, 9));
    EXPECT_FALSE(bigEndianValue(nine, 9));
    // Only part of the value is in the file: no number is made up from it.
    const MarkerReading cut = readMarker(source, marker(7, 10));
    EXPECT_EQ(cut.status, MarkerReading::Status::Short);
    EXPECT_EQ(hexColumn(cut), "F8 09");
    EXPECT_FALSE(littleEndianValue(cut, 4));
}

TEST(MarkerValues, LongShortAndDamagedMarkers) {
    // 100000 bytes of 0xAB, handed out at most 5 bytes per read call.
    MemorySource source(Bytes(100000, 0xAB));
    source.limitReads(5); // the reader has to go on after partial reads
    // The marker spans 99990 bytes, yet only kShownMarkerBytes are read, as the bytesRead check
    // proves; cut records that more bytes follow, and the hex column ends in "..." for it.
    const MarkerReading longOne = readMarker(source, marker(10, 99999));
    EXPECT_EQ(longOne.status, MarkerReading::Status::Whole);
    EXPECT_EQ(longOne.firstCount, kShownMarkerBytes);
    EXPECT_TRUE(longOne.cut);
    EXPECT_EQ(source.bytesRead(), std::size_t{kShownMarkerBytes});
    EXPECT_TRUE(hexColumn(longOne).ends_with("AB AB ..."));

    // A marker exactly kShownMarkerBytes long is shown whole, so cut stays false and no "..." is
    // added.
    const MarkerReading exactly = readMarker(source, marker(0, kShownMarkerBytes - 1));
    EXPECT_FALSE(exactly.cut);
    EXPECT_FALSE(hexColumn(exactly).ends_with("..."));

    // Offset 100000 equals the source size, so no byte is there: the reading is Short, its hex
    // column is empty, and its status is named "short".
    const MarkerReading past = readMarker(source, marker(100000, 100003));
    EXPECT_EQ(past.status, MarkerReading::Status::Short);
    EXPECT_EQ(hexColumn(past), "");
    EXPECT_STREQ(statusName(past.status), "short");

    // A negative start and an end before the start are both Invalid rather than read.
    EXPECT_EQ(readMarker(source, marker(-4, 3)).status, MarkerReading::Status::Invalid);
    EXPECT_EQ(readMarker(source, marker(9, 8)).status, MarkerReading::Status::Invalid);
}

// Control bytes, the CR and LF included, each come out as one space so the column stays one line,
// while the two-byte character takes a single place for its two bytes.
TEST(MarkerValues, TextIsOneLineOfWholeCharacters) {
    // "A", control bytes, "ア" (83 41), and a byte that the code page gives as a C1 control.
    const MemorySource source(std::string_view("A\x01\x1B\x7F\x83\x41\x80\r\n", 9));
    EXPECT_EQ(textColumn(readMarker(source, marker(0, 8))), "A   \xE3\x82\xA2\xEF\xBF\xBD  ");

    // A double-byte character cut by the 32-byte limit is left out rather than half shown.
    std::string bytes(kShownMarkerBytes - 1, 'x');
    bytes += "\x83\x41";
    const MemorySource longText(bytes);
    EXPECT_EQ(textColumn(readMarker(longText, marker(0, kShownMarkerBytes + 1))),
              std::string(kShownMarkerBytes - 1, 'x'));
}

// Builds a row with each case the output formats must handle: quotes, a comma in the file name, a
// CR LF and multi-byte UTF-8 in the remark, a text of one quote character, the largest unsigned
// 64-bit value as little-endian and the largest signed 64-bit value as big-endian.
ValueRow hostileRow() {
    ValueRow row;
    row.number = 3;
    row.start = 16;
    row.end = 23;
    row.length = 8;
    row.remark = "say \"hi\", then\r\n\xE6\x97\xA5\xE6\x9C\xAC #1";
    row.file = "dir/a,b.bin";
    row.status = "ok";
    row.hex = "FF FF FF FF FF FF FF FF";
    row.littleEndian = 0xFFFFFFFFFFFFFFFF;
    row.bigEndian = 0x7FFFFFFFFFFFFFFF;
    row.text = "\"";
    return row;
}

TEST(ValuesFormat, CsvQuotesOnlyWhereNeeded) {
    // Only the remark, the file name and the text hold a quote, comma or line break, so only they
    // are wrapped in quotes, with inner quotes doubled: the one-quote text becomes four quote
    // characters. Numbers are plain unsigned decimals, and the record ends in CR LF.
    EXPECT_EQ(csvRecord(hostileRow()),
              "3,16,23,8,\"say \"\"hi\"\", then\r\n\xE6\x97\xA5\xE6\x9C\xAC #1\",\"dir/a,b.bin\","
              "ok,FF FF FF FF FF FF FF FF,18446744073709551615,9223372036854775807,\"\"\"\"\r\n");
}

TEST(ValuesFormat, JsonKeepsTextsAndLargeValuesExact) {
    // jsonObject must give a single line, so the line break inside the remark has to be escaped.
    const std::string json = jsonObject(hostileRow());
    EXPECT_EQ(json.find('\n'), std::string::npos);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(o["remark"].toString().toStdString(), hostileRow().remark);
    // 18446744073709551615 is past the signed 64-bit range, so it comes back as a string to stay
    // exact; the big-endian value fits and reads back as a number with toInteger.
    EXPECT_EQ(o["le"].toString(), "18446744073709551615");
    EXPECT_EQ(o["be"].toInteger(), 0x7FFFFFFFFFFFFFFF);
    // A value that could not be formed is written as JSON null.
    ValueRow none = hostileRow();
    none.littleEndian.reset();
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(jsonObject(none)))
                    .object()["le"]
                    .isNull());
}

TEST(KsyDescription, IdentifiersFollowKaitaiRules) {
    // The identifier comes from the file name without its extension, whatever the extension's
    // case: letters are lowered, a space or a run of dashes becomes one underscore, a name
    // starting with a digit gets "work_" in front, a name left with no usable characters becomes
    // "work", and underscores at either end are dropped.
    EXPECT_EQ(ksyIdentifierFor("/x/Sample Work.mkg"), "sample_work");
    EXPECT_EQ(ksyIdentifierFor("/x/2024--log.MKG"), "work_2024_log");
    EXPECT_EQ(ksyIdentifierFor("/x/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.mkg"), "work");
    EXPECT_EQ(ksyIdentifierFor("/x/_a_.mkg"), "a");
    // A valid identifier starts with a lowercase letter and holds only lowercase letters, digits
    // and underscores; the empty string is refused.
    EXPECT_TRUE(isKsyIdentifier("a_1"));
    for (const char* bad : {"", "1a", "_a", "A", "a-b", "a b"})
        EXPECT_FALSE(isKsyIdentifier(bad)) << bad;
}

TEST(KsyDescription, GapsRestAndLeftOutMarkers) {
    // Markers 1 and 2 cover bytes 4..8 one after the other, marker 3 overlaps both, marker 4 runs
    // from 20 to 30 in a 25-byte file, and marker 5 lies wholly past the end.
    MarkerTable markers;
    markers.assign(std::vector<MarkerRecord>{marker(4, 7, "a: \"b\" # c\n  d"), marker(8, 8),
                                             marker(6, 9), marker(20, 30, "true"),
                                             marker(100, 101)});
    // Texts a YAML reader would take for a boolean, a null or a number stay texts.
    const KsyDescription d = describeMarkers(markers, 25, {"null", true, "123"});
    const YAML::Node root = YAML::Load(d.yaml);
    EXPECT_NE(d.yaml.find("id: \"null\""), std::string::npos) << d.yaml;
    EXPECT_NE(d.yaml.find("file-extension: \"123\""), std::string::npos);
    EXPECT_NE(d.yaml.find("doc: \"true\""), std::string::npos);
    EXPECT_EQ(root["meta"]["id"].as<std::string>(), "null");
    EXPECT_EQ(root["meta"]["endian"].as<std::string>(), "be");
    EXPECT_EQ(root["meta"]["encoding"].as<std::string>(), "SJIS");
    const YAML::Node seq = root["seq"];
    // A gap takes the number of the marker that follows it: gap_1 covers bytes 0..3 and gap_4
    // bytes 9..19. Marker 3, left out, gets no field and causes no renumbering, and marker 4 keeps
    // its full 11 bytes.
    const std::vector<std::pair<std::string, int>> fields = {
        {"gap_1", 4}, {"marker_1", 4}, {"marker_2", 1}, {"gap_4", 11}, {"marker_4", 11}};
    // The one entry beyond the fields is the final "rest", which takes whatever remains to the end
    // of the stream.
    ASSERT_EQ(seq.size(), fields.size() + 1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(seq[i]["id"].as<std::string>(), fields[i].first);
        EXPECT_EQ(seq[i]["size"].as<int>(), fields[i].second);
    }
    // The remark must come back exactly, colon, quotes, hash, line break and indentation included.
    EXPECT_EQ(seq[1]["doc"].as<std::string>(), "a: \"b\" # c\n  d");
    // An empty remark stays empty when the description is read back.
    EXPECT_EQ(seq[2]["doc"].as<std::string>(), "");
    EXPECT_EQ(seq[2]["-byzel-color"].as<std::string>(), "#000000");
    // Gaps carry -byzel-unmarked as true; markers leave the key out.
    EXPECT_TRUE(seq[0]["-byzel-unmarked"].as<bool>());
    EXPECT_FALSE(seq[1]["-byzel-unmarked"]);
    EXPECT_EQ(seq[5]["id"].as<std::string>(), "rest");
    EXPECT_TRUE(seq[5]["size-eos"].as<bool>());
    // Marker 3 shares bytes, marker 4 reaches past the end, marker 5 lies wholly past it.
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_NE(d.notes[0].find("marker 3 shares bytes with marker 2"), std::string::npos);
    EXPECT_NE(d.notes[1].find("marker 4 reaches past"), std::string::npos);
    EXPECT_NE(d.notes[2].find("marker 5 lies past"), std::string::npos);
}

// A file of any size without its bytes: each byte is the low byte of its offset.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(std::int64_t size) : m_size(size) {}
    // Returns 0 for any offset outside 0..size - 1, otherwise fills as many bytes as fit before
    // the end, each the low byte of offset + i: at offset 2^31 - 1 the first two bytes are FF 00.
    std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset >= m_size)
            return 0;
        const auto n = static_cast<std::int32_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), m_size - offset));
        for (std::int32_t i = 0; i < n; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset + i);
        return n;
    }
    [[nodiscard]] std::int64_t size() const override { return m_size; }

private:
    std::int64_t m_size;
};

TEST(MarkerValues, OffsetsPastFourGiBReadTheirOwnBytes) {
    constexpr Offset k2G = Offset{1} << 31;
    constexpr Offset k4G = Offset{1} << 32;
    // The file is 2^32 + 16 bytes, so 2^32 + 15 is its last offset.
    const CountingSource file(k4G + 16);
    struct Case {
        Offset start, end;
        MarkerReading::Status status;
        std::string hex;
    };
    // Two bytes across 2 GiB read FF 00; two bytes at 2^32 + 14 read 0E 0F; a marker ending one
    // byte past the end keeps only 0F and is Short.
    for (const Case& c : {Case{k2G - 1, k2G, MarkerReading::Status::Whole, "FF 00"},
                          Case{k4G + 14, k4G + 15, MarkerReading::Status::Whole, "0E 0F"},
                          Case{k4G + 15, k4G + 16, MarkerReading::Status::Short, "0F"}}) {
        const MarkerReading reading = readMarker(file, marker(c.start, c.end));
        EXPECT_EQ(reading.status, c.status) << c.start;
        EXPECT_EQ(hexColumn(reading), c.hex) << c.start;
    }

    ValueRow row = hostileRow();
    row.start = k4G + 14;
    row.end = k4G + 15;
    // 2^32 + 14 is 4294967310; the first 26 characters cover number, start, end and length.
    EXPECT_EQ(csvRecord(row).substr(0, 26), "3,4294967310,4294967311,8,");
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(jsonObject(row))).object();
    EXPECT_EQ(o["start"].toInteger(), k4G + 14);
    EXPECT_EQ(o["end"].toInteger(), k4G + 15);

    // In a file of 2^32 + 16 bytes: gap_1 is 2^31 - 1 bytes, marker_1 is 2, gap_2 runs from 2^31 +
    // 1 to 2^32 - 1, marker_2 is 16 and ends at the file's end, and rest follows, five entries in
    // all.
    MarkerTable markers;
    markers.assign(std::vector<MarkerRecord>{marker(k2G - 1, k2G), marker(k4G, k4G + 15)});
    const YAML::Node seq =
        YAML::Load(describeMarkers(markers, k4G + 16, {"big", false, ""}).yaml)["seq"];
    ASSERT_EQ(seq.size(), 5u);
    EXPECT_EQ(seq[0]["size"].as<std::int64_t>(), k2G - 1);
    EXPECT_EQ(seq[2]["id"].as<std::string>(), "gap_2");
    EXPECT_EQ(seq[2]["size"].as<std::int64_t>(), k4G - k2G - 1);
    EXPECT_EQ(seq[3]["size"].as<std::int64_t>(), 16);
}

// ---- the built program on the sample work ----

using byzel::testing::CliRun;
using byzel::testing::runCli;

// Splits on CR LF only: text after the last CR LF is dropped, so output that ends in CR LF yields
// exactly its lines, and a lone LF does not split a line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    return out;
}

class SampleValues : public ::testing::Test {
protected:
    // Without BYZEL_MAKESAMPLE_PATH each test here is skipped. With it, the sample maker writes
    // sample.mkg and sample.wav into the temporary folder, and the WAV bytes are kept for later
    // comparison.
    void SetUp() override {
#ifndef BYZEL_MAKESAMPLE_PATH
        GTEST_SKIP() << "the sample work is made only with the desktop program";
#else
        ASSERT_EQ(std::system((std::string(BYZEL_MAKESAMPLE_PATH) + " " + dir.path()).c_str()), 0);
        work = dir.path("sample.mkg");
        wav = TempFolder::read(dir.path("sample.wav"));
#endif
    }

    TempFolder dir;
    std::string work;
    Bytes wav;
};

TEST_F(SampleValues, OwnDumpFileChangedCopiesAndAMissingFile) {
    // With only the work given, the work's own dump file is read.
    const CliRun own = runCli(dir, "values " + work);
    ASSERT_EQ(own.status, 0) << own.err;
    const auto rows = lines(own.out);
    ASSERT_EQ(rows.size(), 27u); // header and 26 markers
    EXPECT_EQ(rows[0], "number,start,end,length,remark,file,status,hex,le,be,text");
    EXPECT_TRUE(rows[1].starts_with("1,0,3,4,RIFF")) << rows[1];
    // Marker 1 is bytes 0..3, 52 49 46 46: little-endian that is 0x46464952 = 1179011410,
    // big-endian 0x52494646 = 1380533830.
    EXPECT_TRUE(rows[1].ends_with("sample.wav,ok,52 49 46 46,1179011410,1380533830,RIFF"));

    // One copy cut to 152 bytes, and one full copy with byte 22 and bytes 24..26 changed.
    Bytes shorter(wav.begin(), wav.begin() + 152);
    const std::string shortFile = dir.write("short.wav", shorter);
    Bytes other = wav;
    other[22] = 2;                                     // two channels
    other[24] = 0x44, other[25] = 0xAC, other[26] = 0; // 44100 Hz
    const std::string otherFile = dir.write("other.wav", other);
    // Naming files replaces the work's own dump: the missing file gives a message and exit status
    // 1, yet each readable file still gets all 26 rows.
    const CliRun copies = runCli(dir, "values " + work + " " + shortFile + " " +
                                          dir.path("gone.wav") + " " + otherFile);
    EXPECT_EQ(copies.status, 1);
    EXPECT_NE(copies.err.find("gone.wav: no such file"), std::string::npos) << copies.err;
    const auto both = lines(copies.out);
    ASSERT_EQ(both.size(), 1u + 2 * 26);
    // The shorter copy ends inside marker 25; marker 26 lies wholly past its end.
    EXPECT_TRUE(both[25].ends_with("short.wav,short,F0 00,,,\xEF\xBF\xBD ")) << both[25];
    EXPECT_TRUE(both[26].ends_with("short.wav,short,,,,")) << both[26];
    EXPECT_NE(both[24].find("short.wav,ok,"), std::string::npos);
    // Rows 27..52 belong to the changed copy: marker 7 holds 02 00, 2 little-endian and 0x0200 =
    // 512 big-endian; marker 8 holds 44 AC 00 00, 44100 and 0x44AC0000 = 1152122880.
    EXPECT_TRUE(both[26 + 7].ends_with("other.wav,ok,02 00,2,512,  ")) << both[26 + 7];
    EXPECT_TRUE(both[26 + 8].ends_with("other.wav,ok,44 AC 00 00,44100,1152122880,D\xEF\xBD\xAC  "))
        << both[26 + 8];
}

TEST_F(SampleValues, JsonRowsAndTheOutputFileRule) {
    const std::string out = dir.path("values.json");
    // The JSON output goes to the file as one array of 26 objects.
    CliRun r = runCli(dir, "values " + work + " --format json -o " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = TempFolder::read(out);
    const QJsonArray rows =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())))
            .array();
    ASSERT_EQ(rows.size(), 26);
    EXPECT_EQ(rows[2].toObject()["remark"].toString(),
              QString::fromUtf8("RIFF形式の種類 \"WAVE\"：音声データ"));
    // The last marker is longer than kShownMarkerBytes, so its hex ends in " ...".
    EXPECT_EQ(rows[25].toObject()["hex"].toString().right(4), " ...");

    // The output file now exists, so writing without --force fails with status 1 and leaves its
    // bytes untouched; with --force it is replaced by output without --format json, which differs
    // from the JSON.
    r = runCli(dir, "values " + work + " --format csv -o " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; add --force to overwrite it"), std::string::npos);
    EXPECT_EQ(TempFolder::read(out), bytes);
    EXPECT_EQ(runCli(dir, "values " + work + " -o " + out + " --force").status, 0);
    EXPECT_NE(TempFolder::read(out), bytes);

    // An unknown format and a missing work are command-line errors, status 2.
    EXPECT_EQ(runCli(dir, "values " + work + " --format xml").status, 2);
    EXPECT_EQ(runCli(dir, "values").status, 2);
    // Writing over a file being read is refused.
    EXPECT_EQ(runCli(dir, "values " + work + " -o " + dir.path("sample.wav") + " --force").status,
              2);
    EXPECT_EQ(TempFolder::read(dir.path("sample.wav")), wav);
    // A full disk is a failure, not a finished table.
    EXPECT_EQ(runCli(dir, "values " + work + " -o /dev/full --force").status, 1);
}

TEST_F(SampleValues, KsyOfTheSample) {
    // The id comes from the work's name, the extension matches sample.wav's, and the sequence
    // holds 27 entries.
    CliRun r = runCli(dir, "export-ksy " + work);
    ASSERT_EQ(r.status, 0) << r.err;
    const YAML::Node root = YAML::Load(r.out);
    EXPECT_EQ(root["meta"]["id"].as<std::string>(), "sample");
    EXPECT_EQ(root["meta"]["file-extension"].as<std::string>(), "wav");
    EXPECT_EQ(root["seq"].size(), 27u);

    // An id with an uppercase letter and an unknown byte order are command-line errors, status 2.
    // A valid id with be is written to the file; a second write there without --force fails with
    // status 1, as does a write to /dev/full.
    EXPECT_EQ(runCli(dir, "export-ksy " + work + " --id Bad").status, 2);
    EXPECT_EQ(runCli(dir, "export-ksy " + work + " --endian middle").status, 2);
    const std::string out = dir.path("s.ksy");
    EXPECT_EQ(runCli(dir, "export-ksy " + work + " --id riff_wave --endian be -o " + out).status,
              0);
    EXPECT_EQ(YAML::LoadFile(out)["meta"]["endian"].as<std::string>(), "be");
    EXPECT_EQ(runCli(dir, "export-ksy " + work + " -o " + out).status, 1);
    EXPECT_EQ(runCli(dir, "export-ksy " + work + " -o /dev/full --force").status, 1);
}

} // namespace
} // namespace byzel::cli
