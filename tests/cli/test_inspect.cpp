/*
 * Runs the inspect command, which decodes the bytes at one offset as every inspector field, and
 * checks its text and JSON forms. The tests check column alignment, that JSON numbers come out
 * exact for scripts, that help names every field key, that offsets past 4 GiB are read, and that
 * offsets outside the file are refused.
 */
#include "clirun.h"
#include "core/tools/inspect.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

TEST(CliInspect, PrintsTheInspectorsRowsAsTextOrJson) {
    TempFolder dir;
    const std::string data =
        dir.write("data.bin", std::vector<std::uint8_t>{0xFF, 0xD2, 0x04, 0x00, 0x00, 'h', 'i'});

    // At offset 1 the bytes are D2 04 00 00 'h' 'i', six bytes in all.
    const CliRun text = runCli(dir, "inspect " + data + " 1");
    ASSERT_EQ(text.status, 0) << text.err;
    // Values line up after the longest name, "unix32 LE (local)".
    const std::string pad(13, ' ');
    // D2 04 00 00 little-endian is 1234, grouped with a comma in text.
    EXPECT_NE(text.out.find("\nu32 LE" + pad + "1,234\n"), std::string::npos) << text.out;
    // A 64-bit float needs eight bytes but only six remain, so it shows "-".
    EXPECT_NE(text.out.find("\nf64 LE" + pad + "-\n"), std::string::npos) << text.out;
    // D2 is not followed by a continuation byte, so it shows as the replacement character, and
    // 0x04 appears in caret form.
    EXPECT_NE(text.out.find("\nUTF-8" + pad + " \xEF\xBF\xBD^D\n"), std::string::npos) << text.out;

    // The offset may be given in hex.
    const CliRun json = runCli(dir, "inspect " + data + " 0x1 --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(root["offset"].toInt(), 1);
    const QJsonArray rows = root["rows"].toArray();
    // JSON has one row for every inspector field, in the same order.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(inspectFields().size()));
    EXPECT_EQ(rows[10].toObject()["key"].toString(), "u32le");
    EXPECT_EQ(rows[10].toObject()["type"].toString(), "u32 LE");
    EXPECT_EQ(rows[10].toObject()["value"].toInteger(), 1234);
    EXPECT_EQ(rows[10].toObject()["text"].toString(), "1,234");
    // "bytes" gives how many bytes the row read.
    EXPECT_EQ(rows[10].toObject()["bytes"].toInt(), 4);
    // Row 22 could not be read here: its bytes and value are null and its text is "-".
    EXPECT_TRUE(rows[22].toObject()["bytes"].isNull());
    EXPECT_TRUE(rows[22].toObject()["value"].isNull());
    EXPECT_EQ(rows[22].toObject()["text"].toString(), "-");
}

// The rows of inspect --json by key, and the raw text of the output.
struct JsonRows {
    std::map<std::string, QJsonObject> byKey;
    std::string text;
};

// Writes bytes to value.bin, inspects them at offset 0 as JSON, and indexes the rows by key. Each
// call overwrites the same file.
JsonRows inspectJson(const TempFolder& dir, const std::vector<std::uint8_t>& bytes) {
    const std::string data = dir.write("value.bin", bytes);
    const CliRun run = runCli(dir, "inspect " + data + " 0 --json");
    EXPECT_EQ(run.status, 0) << run.err;
    JsonRows rows;
    rows.text = run.out;
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object()["rows"].toArray();
    for (const QJsonValue& row : list)
        rows.byKey[row.toObject()["key"].toString().toStdString()] = row.toObject();
    return rows;
}

TEST(CliInspect, JsonGivesScriptsExactNumbers) {
    TempFolder dir;
    // Integers beyond 2^53 as plain digits, the rest as numbers; never grouped, never "0x".
    JsonRows ones = inspectJson(dir, std::vector<std::uint8_t>(8, 0xFF));
    // 2^64-1 is beyond 2^53, the largest integer a JSON double holds exactly, so it is printed as
    // a digit string.
    EXPECT_EQ(ones.byKey["u64le"]["value"].toString(), "18446744073709551615");
    EXPECT_EQ(ones.byKey["s64le"]["value"].toInteger(), -1);
    EXPECT_EQ(ones.byKey["u32be"]["value"].toInteger(), 4294967295);
    // Every 0xFF byte has the LEB128 continuation bit set, so no value ends within the eight
    // bytes.
    EXPECT_TRUE(ones.byKey["uleb128"]["value"].isNull()) << "not ended within the bytes";
    EXPECT_EQ(ones.byKey["f32le"]["value"].toString(), "nan");
    for (const auto& [key, row] : ones.byKey) {
        const QString name = QString::fromStdString(key);
        // Only integer and float keys (for example u32le, s64be, f32le) are checked; other rows
        // may hold text.
        if (!QRegularExpression("^[usf][0-9]+(le|be)?$").match(name).hasMatch())
            continue;
        const QString value = row["value"].toString();
        // Every such value is a JSON number, "nan", or an optionally negative run of plain digits.
        EXPECT_TRUE(row["value"].isDouble() || value == "nan" ||
                    QRegularExpression("^-?[0-9]+$").match(value).hasMatch())
            << key << " " << value.toStdString();
    }

    JsonRows mixed =
        inspectJson(dir, std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0x80});
    EXPECT_EQ(mixed.byKey["f32le"]["value"].toDouble(), 1.0);
    EXPECT_TRUE(mixed.byKey["f32le"]["value"].isDouble());
    // Big-endian s64 is 0x0000803F00000080, small enough to stay a number.
    EXPECT_EQ(mixed.byKey["s64be"]["value"].toInteger(), 0x803F00000080);
    // Little-endian s64 is 0x800000003F800000, which is -2^63 + 1065353216 = -9223372035789422592.
    // Its magnitude is past 2^53, so it is a string.
    EXPECT_EQ(mixed.byKey["s64le"]["value"].toString(), "-9223372035789422592");
    EXPECT_EQ(mixed.byKey["unix32le_utc"]["value"].toString(),
              mixed.byKey["unix32le_utc"]["text"].toString());
    // Binary shows the first byte as two groups of four bits.
    EXPECT_EQ(mixed.byKey["binary"]["value"].toString(), "0000 0000");

    // The exact double of a float, which reads back as the same float.
    JsonRows tenth = inspectJson(dir, std::vector<std::uint8_t>{0xCD, 0xCC, 0xCC, 0x3D});
    EXPECT_EQ(tenth.byKey["f32le"]["value"].toDouble(), static_cast<double>(0.1F));
}

TEST(CliInspect, HelpNamesEveryKey) {
    TempFolder dir;
    const CliRun help = runCli(dir, "inspect --help");
    ASSERT_EQ(help.status, 0);
    const QString text = QString::fromStdString(help.out);
    for (const InspectField& field : inspectFields()) {
        // Keys are regex-escaped and must appear surrounded by whitespace, so a key is not matched
        // as part of a longer word.
        const QString word = QRegularExpression::escape(QString::fromStdString(field.key()));
        EXPECT_TRUE(QRegularExpression("\\s" + word + "\\s").match(text).hasMatch()) << field.key();
    }
}

TEST(CliInspect, ReadsAtTheLastBytesOfAFilePastFourGibibytes) {
    TempFolder dir;
    const std::string data = dir.write("big.bin", std::vector<std::uint8_t>{});
    // 2^32 + 16 bytes; truncate extends the empty file to that size without writing data.
    const std::int64_t size = (std::int64_t{1} << 32) + 16;
    ASSERT_EQ(::truncate(data.c_str(), size), 0);
    // Two bytes before the end: too few for a u32.
    const CliRun json = runCli(dir, "inspect " + data + " 0x10000000E --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    // The offset past 2^32 comes back exactly, not cut to 32 bits.
    EXPECT_EQ(root["offset"].toInteger(), 0x10000000E);
    const QJsonArray rows = root["rows"].toArray();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(inspectFields().size()));
    EXPECT_EQ(rows[10].toObject()["type"].toString(), "u32 LE");
    // A u32 needs four bytes, so its bytes are null rather than a failure.
    EXPECT_TRUE(rows[10].toObject()["bytes"].isNull());
    // 4294967312 is 2^32 + 16, the file size, one past the last byte.
    EXPECT_EQ(runCli(dir, "inspect " + data + " 4294967312").status, 2);
}

TEST(CliInspect, RefusesOffsetsOutsideTheFile) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string_view("abc"));
    // "abc" has offsets 0..2: 3 is past the end, and -1, a non-number or a missing offset are
    // usage errors too.
    EXPECT_EQ(runCli(dir, "inspect " + data + " 3").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data + " -1").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data + " x").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data).status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + dir.path("missing.bin") + " 0").status, 1);
    // The last byte, offset 2, is accepted even though most fields are too wide for it.
    EXPECT_EQ(runCli(dir, "inspect " + data + " 2").status, 0);
}

} // namespace
} // namespace byzel::cli
