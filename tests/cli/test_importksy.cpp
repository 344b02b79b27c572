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
    const CliRun r = runCli(dir, "markers " + work);
    EXPECT_EQ(r.status, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// What a marker shows: its range, colour and remark.
std::vector<std::string> shown(const QJsonObject& work) {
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
    const std::string ksy = dir.path("round.ksy"), back = dir.path("back.mkg");
    CliRun r = runCli(dir, "export-ksy " + work + " -o " + ksy + " --force");
    ASSERT_EQ(r.status, 0) << r.err;
    r = runCli(dir, "import-ksy " + ksy + " " + dump + " -o " + back + " --force");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const QJsonObject before = markersOf(dir, work), after = markersOf(dir, back);
    EXPECT_EQ(shown(after), shown(before));
    EXPECT_EQ(after["dumpPath"].toString().toStdString(), dump);
}

TEST(ImportKsy, RoundTripOfTheSampleWork) {
#ifndef BYZEL_MAKESAMPLE_PATH
    GTEST_SKIP() << "the sample work is made only with the desktop program";
#else
    TempFolder dir;
    ASSERT_EQ(std::system((std::string(BYZEL_MAKESAMPLE_PATH) + " " + dir.path()).c_str()), 0);
    expectRoundTrip(dir, dir.path("sample.mkg"), dir.path("sample.wav"));
#endif
}

TEST(ImportKsy, RoundTripOfJapaneseRemarksGapsAndAdjacentMarkers) {
    TempFolder dir;
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    const std::string dump = dir.write("data.bin", data);
    const std::string json = R"({"dumpPath": ")" + dump + R"(", "markers": [
        {"start": 0, "end": 3, "color": "#FFFFAC", "colorIndex": 1, "remark": "シグネチャ"},
        {"start": 4, "end": 4, "color": "#123456", "remark": ""},
        {"start": 5, "end": 9, "color": "#FF0000", "remark": "a: \"b\" # c\n  d"},
        {"start": 20, "end": 20, "color": "#000000", "remark": "true"},
        {"start": 21, "end": 40, "color": "#00FF00", "remark": "長さ（バイト）"},
        {"start": 299, "end": 299, "color": "#0000FF", "remark": "最後"}]})";
    const std::string work = dir.path("work.mkg");
    ASSERT_EQ(runCli(dir, "import-markers " + dir.write("w.json", json) + " -o " + work).status, 0);
    expectRoundTrip(dir, work, dump);
}

TEST(ImportKsy, WritesOnlyANewWorkAndRefusesWhatItCannotLay) {
    TempFolder dir;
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
    EXPECT_NE(r.err.find("seq/2 (bits): type b4 is not read"), std::string::npos) << r.err;
    EXPECT_EQ(shown(markersOf(dir, out)),
              (std::vector<std::string>{"0..0 #FFFFAC len", "1..3 #FFFFAC 本体"}));

    const auto written = TempFolder::read(out);
    r = runCli(dir, "import-ksy " + desc + " " + dump + " -o " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists; add --force"), std::string::npos);
    EXPECT_EQ(TempFolder::read(out), written);
    // Laid from offset 4, "T" is the length: 84 bytes reach past the end of the file.
    r = runCli(dir, "import-ksy " + desc + " " + dump + " --at 4 -o " + out + " --force");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("reach past the end of the file"), std::string::npos) << r.err;
    EXPECT_EQ(shown(markersOf(dir, out)), (std::vector<std::string>{"4..4 #FFFFAC len"}));

    const std::string bad = dir.write("bad.ksy", "seq: [");
    const std::string fresh = dir.path("fresh.mkg");
    r = runCli(dir, "import-ksy " + bad + " " + dump + " -o " + fresh);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not YAML"), std::string::npos) << r.err;
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " --at 8 -o " + fresh).status, 2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " --at -1 -o " + fresh).status, 2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump).status, 2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " -o " + fresh).status, 2);
    EXPECT_EQ(
        runCli(dir, "import-ksy " + desc + " " + dir.path("none.bin") + " -o " + fresh).status, 1);
    EXPECT_TRUE(TempFolder::read(fresh).empty());
    // The description and the dump file are never written over.
    const auto descBytes = TempFolder::read(desc);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " -o " + desc + " --force").status,
              2);
    EXPECT_EQ(runCli(dir, "import-ksy " + desc + " " + dump + " -o " + dump + " --force").status,
              2);
    EXPECT_EQ(TempFolder::read(desc), descBytes);
    EXPECT_EQ(TempFolder::read(dump), dumpBytes);
}

} // namespace
} // namespace byzel::cli
