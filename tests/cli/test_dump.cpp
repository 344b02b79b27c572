/*
 * Tests the dump command end to end through the command-line runner. The expected text for a
 * marker file comes from calling the program's own text export directly on the same bytes, so the
 * command must match it byte for byte. The tests also check how pages are chosen, how bad
 * arguments are refused, how file names are passed through, and that an existing output file
 * survives a refusal or a failed write.
 */
#include "clirun.h"
#include "core/dumplist/dumpexport.h"
#include "core/markerfile/markerfile.h"
#include "filesizelimit.h"
#include "markerrecords.h"
#include "memorysource.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::imageOf;
using byzel::testing::marker;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

// The dump list the program's text export writes for these bytes and markers.
std::string exported(const std::string& bytes, const std::vector<MarkerRecord>& sorted,
                     const TempFolder& dir) {
    // An in-memory source and a scripted UI let the export run without a real dump file or a user.
    byzel::testing::MemorySource source(bytes);
    MarkerTable markers;
    // The caller passes the markers already sorted by start.
    markers.assign(sorted);
    byzel::testing::ScriptedUi ui;
    Offset top = 0;
    const std::string path = dir.path("expected.txt");
    // The export writes to a file here, so the result is read back and returned as text.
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
    // The stored dump path names a folder that does not exist. The command still has to find
    // data.bin next to work.mkg.
    ASSERT_TRUE(c.header.setDumpPath("C:\\gone\\data.bin"));
    c.records = {marker(40, 50, "second"), marker(0, 3, "first")};
    dir.write("work.mkg", imageOf(c));

    // The records were written out of order (40..50 before 0..3); the expected listing uses them
    // sorted by start.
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
    // Once the file beside the marker file is gone as well, the run fails with status 1 and
    // nothing on standard output.
    const CliRun missing = runCli(dir, "dump " + dir.path("work.mkg"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("C:\\gone\\data.bin"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());
}

TEST(CliDump, RefusesNonsenseAndKeepsFiles) {
    TempFolder dir;
    // 40 bytes at 16 per row fill rows 0, 1 and 2, so --top 3 is past the last row.
    const std::string data = dir.write("data.bin", std::string(40, 'A')); // rows 0 to 2
    dir.write("old.txt", "old");
    const auto contents = [&](const std::string& name) {
        const auto bytes = TempFolder::read(dir.path(name));
        return std::string(bytes.begin(), bytes.end());
    };

    const CliRun page = runCli(dir, "dump " + data + " --top 2 --rows 5 --dump-only");
    EXPECT_EQ(page.status, 0) << page.err;
    // Lines end in CR LF, and row 2 begins at offset 0x20.
    EXPECT_NE(page.out.find("\r\n00000020 41 41 41 41 41 41 41 41  "), std::string::npos);

    // Each bad argument is a usage error: status 2, a message, and no partial listing.
    for (const std::string args : {"--top 3", "--top -1", "--rows 0", "--top x", "--bogus"}) {
        const CliRun run = runCli(dir, "dump " + data + " " + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_FALSE(run.err.empty()) << args;
        EXPECT_TRUE(run.out.empty()) << args;
    }
    // An existing output file without --force is status 1, and the old contents stay.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("old.txt")).status, 1);
    EXPECT_EQ(contents("old.txt"), "old");
    // Writing over the input itself is refused even with --force, and the dump file keeps its
    // bytes.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + data + " --force").status, 2);
    EXPECT_EQ(contents("data.bin"), std::string(40, 'A'));
    EXPECT_EQ(runCli(dir, "dump " + dir.path("none.bin")).status, 1);
    // A folder given as the dump file is an I/O failure with its own message.
    const CliRun folder = runCli(dir, "dump " + dir.path(""));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
    // markers on a file that is not a marker file fails with status 1; an unknown command is a
    // usage error.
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
        // The offset 284 skips the header, the rule and the first line (each line's length
        // includes CR LF). The 10 bytes taken are the start of the first remark line.
        return run.out.substr(103 + 2 + 101 + 2 + 76, 10); // header, rule, first line
    };
    // Without linked scrolling, the remarks start at the first marker, whatever row the page
    // starts at.
    EXPECT_EQ(firstRemark("--top 2"), "    1 one\r");
    c.header.linkedScrolling = 1;
    dir.write("work.mkg", imageOf(c));
    // With linkedScrolling set, the page at row 2 (offset 32) starts its remarks at "two" (48),
    // the first marker not before the page. Without --top the page is row 0, so "one" comes first
    // again.
    EXPECT_EQ(firstRemark("--top 2"), "    2 two\r");
    EXPECT_EQ(firstRemark(""), "    1 one\r");
}

TEST(CliDump, NamesAreTheBytesGivenQuotesAndAllNotUtf8) {
    TempFolder dir;
    const auto contents = [&](const std::string& name) {
        const auto bytes = TempFolder::read(dir.path(name));
        return std::string(bytes.begin(), bytes.end());
    };
    // The decoy shares the name up to the quote. If the quoted name were split on its quote or
    // spaces, this file would be read instead of the Q bytes.
    dir.write("report", "decoy");
    dir.write("report\" (copy).bin", std::string(20, 'Q'));
    const CliRun quoted = runCli(dir, "dump --dump-only '" + dir.path("report\" (copy).bin") + "'");
    ASSERT_EQ(quoted.status, 0) << quoted.err;
    // 0x51 is 'Q', so the named file was the one read.
    EXPECT_NE(quoted.out.find("51 51 51 51"), std::string::npos);

    const std::string sjisName = "\x83\x66\x81\x5B\x83\x5E.bin"; // データ.bin in Shift-JIS
    const std::string sjisOut = "\x8F\x6F\x97\xCD.txt";          // 出力.txt in Shift-JIS
    dir.write(sjisName, std::string(20, 'Q'));
    const CliRun listed =
        runCli(dir, "dump --dump-only '" + dir.path(sjisName) + "' -o '" + dir.path(sjisOut) + "'");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Output to a non-UTF-8 name gives the same listing as the quoted-name run.
    EXPECT_EQ(contents(sjisOut), quoted.out);
    // The folder holds only the files named, so no file was created under an altered spelling of
    // either name.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"report", "report\" (copy).bin", "stderr.txt", "stdout.txt",
                                        sjisName, sjisOut}));
}

TEST(CliDump, AFailedWriteKeepsTheEarlierOutputWhole) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string(64 * 1024, 'A'));
    const std::string out = dir.write("out.txt", "earlier listing");
    // The listing of 64 KiB of data is far larger than the 16 KiB limit.
    CliRun run;
    {
        // The listing is far longer than the file system lets the tool write: a full disk.
        byzel::testing::FileSizeLimit limit(16 * 1024);
        run = runCli(dir, "dump " + data + " -o " + out + " --force");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    // The failed write left the earlier contents of out.txt untouched.
    const auto kept = TempFolder::read(out);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier listing");
    // No temporary or partial file is left beside the output.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"data.bin", "out.txt", "stderr.txt", "stdout.txt"}));
}

TEST(CliDump, ALinkLeadingNowhereIsAnExistingOutput) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string(40, 'A'));
    // link.txt is a symbolic link to a file that does not exist.
    std::filesystem::create_symlink(dir.path("nowhere.txt"), dir.path("link.txt"));
    // A dangling link counts as an existing output: without --force the run is status 1, the link
    // stays a link and its target is not created.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("link.txt")).status, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("nowhere.txt")));
    const std::string json = dir.write("in.json", R"({"dumpPath": "a.bin", "markers": []})");
    // import-markers treats the dangling link the same way.
    EXPECT_EQ(runCli(dir, "import-markers " + json + " -o " + dir.path("link.txt")).status, 1);
    // With --force the same output is accepted.
    EXPECT_EQ(runCli(dir, "dump " + data + " -o " + dir.path("link.txt") + " --force").status, 0);
}

} // namespace
} // namespace byzel::cli
