/*
 * Checks that markersFromJson refuses JSON that cannot become a valid marker table. For each case
 * it expects no contents and an error containing the given words. The command-line import then has
 * to report such an error with status 2 and leave the marker file it would have replaced
 * untouched.
 */
#include "cli/markerjson.h"
#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

TEST(MarkerJson, RefusesWhatWouldBreakTheTable) {
    // list wraps marker objects in a document with a dump path; one builds a valid marker over
    // 0..1 with extra fields appended.
    const auto list = [](const std::string& markers) {
        return R"({"dumpPath": "a.bin", "markers": [)" + markers + "]}";
    };
    const auto one = [](const std::string& fields) {
        return R"({"start": 0, "end": 1, "color": "#FF0000", "remark": "r")" + fields + "}";
    };
    std::string many;
    // 5001 one-byte markers that do not overlap, one too many for the table.
    for (int i = 0; i < 5001; ++i)
        many += std::string(i ? "," : "") + R"({"start": )" + std::to_string(i) + R"(, "end": )" +
                std::to_string(i) + R"(, "color": "#000000", "remark": ""})";
    const struct {
        std::string json;
        std::string says;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be one object"},
        {R"({"dumpPath": "a.bin"})", "\"markers\" is missing"},
        {list(R"({"start": "0", "end": 1, "color": "#FF0000", "remark": ""})"),
         "marker 1: \"start\" must be a whole number"},
        {list(R"({"start": -1, "end": 1, "color": "#FF0000", "remark": ""})"),
         "marker 1: \"start\" must be a whole number"},
        {list(R"({"start": 0.5, "end": 1, "color": "#FF0000", "remark": ""})"), "\"start\" must"},
        {list(R"({"end": 1, "color": "#FF0000", "remark": ""})"), "\"start\" is missing"},
        {list(one("") + R"(,{"start": 9, "end": 3, "color": "#FF0000", "remark": ""})"),
         "marker 2: start 9 is after end 3"},
        {list(R"({"start": 5, "end": 8, "color": "#FF0000", "remark": ""},)" + one("") +
              R"(,{"start": 8, "end": 9, "color": "#FF0000", "remark": ""})"),
         "markers 1 and 3 overlap (bytes 5..8 and 8..9)"},
        {list(one("") + R"(,{"number": 7, "start": 2, "end": 2, "color": "#FF0000", "remark": ")" +
              std::string(240, 'x') + "\"}"),
         "marker 2 (\"number\": 7): the remark takes 240 bytes"},
        {list(R"({"start": 0, "end": 1, "color": "#FF0000", "remark": "\u00E9"})"),
         "Shift-JIS cannot hold"},
        {list(many), "5001 markers"},
        {list(one(R"(, "remak": "")")), "unknown key \"remak\""},
        {list(one(R"(, "colorRef": 65280)")), "disagree"},
        {list(one(R"(, "remarkBytes": "7300")")), "\"remark\" and \"remarkBytes\" disagree"},
        {list(one(R"(, "remarkBytes": "7g")")), "must be hex digits"},
        {R"({"markers": [], "dumpPath": ")" + std::string(256, 'p') + "\"}", "at most 255 fit"},
        {list(R"({"start": 0, "end": 1, "color": "#FF0000", "remark": "a\ud800"})"),
         "marker 1: \"remark\" holds a lone surrogate"},
        {R"({"markers": [], "dumpPath": "\udc00"})", "\"dumpPath\" holds a lone surrogate"},
        {list(one(R"(, "colorIndex": 3, "colorRef": 65280)")),
         "colorIndex 3 is shown in #FFB0B0 whatever \"color\" says"},
        {list(one(R"(, "colorIndex": 3)")), "colorIndex 3 is shown in #FFB0B0"},
    };
    for (const auto& c : cases) {
        // A refused document yields no contents and a non-empty error.
        const JsonImport result = markersFromJson(c.json);
        EXPECT_FALSE(result.contents) << c.json.substr(0, 200);
        EXPECT_NE(result.error.find(c.says), std::string::npos)
            << "expected \"" << c.says << "\", got \"" << result.error << "\"";
    }

    // The program says why, exits 2 and leaves the marker file it was to replace alone.
    TempFolder dir;
    // Two identical markers over 0..1 overlap.
    dir.write("bad.json", list(one("") + "," + one("")));
    dir.write("work.mkg", "previous");
    // --force allows replacing work.mkg, yet the bad input still leaves it as it was.
    const CliRun run = runCli(dir, "import-markers " + dir.path("bad.json") + " -o " +
                                       dir.path("work.mkg") + " --force");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("markers 1 and 2 overlap"), std::string::npos) << run.err;
    const auto kept = TempFolder::read(dir.path("work.mkg"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous");
}

} // namespace
} // namespace byzel::cli
