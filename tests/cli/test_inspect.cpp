#include "clirun.h"
#include "core/tools/inspect.h"
#include "tempfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

TEST(CliInspect, PrintsTheInspectorsRowsAsTextOrJson) {
    TempFolder dir;
    const std::string data =
        dir.write("data.bin", std::vector<std::uint8_t>{0xFF, 0xD2, 0x04, 0x00, 0x00, 'h', 'i'});

    const CliRun text = runCli(dir, "inspect " + data + " 1");
    ASSERT_EQ(text.status, 0) << text.err;
    // Values line up after the longest name, "unix32 LE (local)".
    const std::string pad(13, ' ');
    EXPECT_NE(text.out.find("\nu32 LE" + pad + "1,234\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nf64 LE" + pad + "-\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nUTF-8" + pad + " \xEF\xBF\xBD^D\n"), std::string::npos) << text.out;

    const CliRun json = runCli(dir, "inspect " + data + " 0x1 --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(root["offset"].toInt(), 1);
    const QJsonArray rows = root["rows"].toArray();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(inspectFields().size()));
    EXPECT_EQ(rows[10].toObject()["type"].toString(), "u32 LE");
    EXPECT_EQ(rows[10].toObject()["value"].toString(), "1,234");
    EXPECT_EQ(rows[10].toObject()["bytes"].toInt(), 4);
    EXPECT_TRUE(rows[22].toObject()["bytes"].isNull());
    EXPECT_EQ(rows[22].toObject()["value"].toString(), "-");
}

TEST(CliInspect, ReadsAtTheLastBytesOfAFilePastFourGibibytes) {
    TempFolder dir;
    const std::string data = dir.write("big.bin", std::vector<std::uint8_t>{});
    const std::int64_t size = (std::int64_t{1} << 32) + 16;
    ASSERT_EQ(::truncate(data.c_str(), size), 0);
    // Two bytes before the end: too few for a u32.
    const CliRun json = runCli(dir, "inspect " + data + " 0x10000000E --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(root["offset"].toInteger(), 0x10000000E);
    const QJsonArray rows = root["rows"].toArray();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(inspectFields().size()));
    EXPECT_EQ(rows[10].toObject()["type"].toString(), "u32 LE");
    EXPECT_TRUE(rows[10].toObject()["bytes"].isNull());
    EXPECT_EQ(runCli(dir, "inspect " + data + " 4294967312").status, 2);
}

TEST(CliInspect, RefusesOffsetsOutsideTheFile) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string_view("abc"));
    EXPECT_EQ(runCli(dir, "inspect " + data + " 3").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data + " -1").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data + " x").status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + data).status, 2);
    EXPECT_EQ(runCli(dir, "inspect " + dir.path("missing.bin") + " 0").status, 1);
    EXPECT_EQ(runCli(dir, "inspect " + data + " 2").status, 0);
}

} // namespace
} // namespace byzel::cli
