/*
 * Checks what the commands write and where. Every command must exit 1 when standard output cannot
 * be written, and count and error messages must not pass control bytes through unescaped. No
 * command may write its output over the work's dump file or over one of its inputs. writeWork
 * stores a one-marker work, and hasRawControl finds control bytes, other than LF and TAB, or DEL,
 * left in text. /dev/full serves as an output whose every write fails.
 */
#include "core/markerfile/markerfile.h"

#include "clirun.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;

// A marker file whose dump file path is dumpPath, with one marker over bytes 0 to 3.
std::string writeWork(const TempFolder& dir, std::string_view dumpPath,
                      std::string_view remark = "head") {
    MarkerFileContents work;
    // The path is copied in as raw bytes, so a test can store a path that holds control bytes.
    std::memcpy(work.header.path.data(), dumpPath.data(), dumpPath.size());
    MarkerRecord r;
    r.end = 3;
    r.color = 0xB0B0FF;
    std::memcpy(r.remark.data(), remark.data(), remark.size());
    work.records.push_back(r);
    return dir.write("work.mkg", encodeMarkerFile(work.header, work.records));
}

bool hasRawControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // CR counts as raw here too; only LF and TAB may appear unescaped.
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
    });
}

TEST(CliOutput, EveryCommandFailsWhenStandardOutputCannotBeWritten) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string_view("ABCDABCD"));
    const std::string work = writeWork(dir, data);
    for (const std::string& args : std::vector<std::string>{
             "--help", "--version", "crc --help", "dump " + data, "markers " + work,
             "crc " + data + " 0 7", "count " + data, "search " + data + " 41",
             "search " + data + " 41 --all", "values " + work, "export-ksy " + work,
             "replace " + data + " 41 61 --all", "inspect " + data + " 1"}) {
        // The third argument sends stdout to /dev/full, so even --help and --version must notice
        // the failed write.
        const CliRun run = runCli(dir, args, "/dev/full");
        EXPECT_EQ(run.status, 1) << args;
        // Status 1 separates a failed write from usage errors, which give 2, and the message names
        // standard output.
        EXPECT_NE(run.err.find("standard output: ファイルへの書込みに失敗しました"),
                  std::string::npos)
            << args << ": " << run.err;
    }
}

TEST(CliOutput, CountShowsEveryCharacterOnALineOfItsOwn) {
    TempFolder dir;
    // Lead bytes followed by LF, CR, TAB and ESC, and a DEL.
    const std::string file =
        dir.write("d.bin", std::string_view("\x81\x0A\x81\x0D\x81\x09\x81\x1B\x7F"
                                            "A\x82\xA0"));
    const CliRun run = runCli(dir, "count " + file);
    ASSERT_EQ(run.status, 0) << run.err;
    // The character list ends at the first blank line, and the +1 keeps the newline of the list's
    // last line.
    const std::string list = run.out.substr(0, run.out.find("\n\n") + 1);
    // A lead byte followed by a control byte shows as U+FFFD and a dot, with the pair's code in
    // hex and decimal. For example, 0x81 then 0x0A gives 0x810A, which is 33024 + 10 = 33034. DEL
    // alone is shown as a dot with 0x007F.
    EXPECT_EQ(list, "     1\t\xEF\xBF\xBD.\t0x810A\t33034\n"
                    "     1\t\xEF\xBF\xBD.\t0x810D\t33037\n"
                    "     1\t\xEF\xBF\xBD.\t0x8109\t33033\n"
                    "     1\t\xEF\xBF\xBD.\t0x811B\t33051\n"
                    "     1\t.\t0x007F\t127\n"
                    "     1\tA\t0x0041\t65\n"
                    "     1\t\xE3\x81\x82\t0x82A0\t33440\n");
    // The whole output, not only the list, must be free of raw control bytes.
    EXPECT_FALSE(hasRawControl(run.out));
}

TEST(CliOutput, PathsFromAMarkerFileCannotDriveTheTerminal) {
    TempFolder dir;
    // The stored path names a pipe beside the marker file, which cannot be opened as a dump
    // file: both the program's message and byzel-cli's own quote the path.
    const std::string name = "\x1B]0;owned\a\x1B[31mred\nx.bin";
    // mkfifo returns 0 once the pipe with control bytes in its name exists.
    ASSERT_EQ(::mkfifo(dir.path(name).c_str(), 0600), 0);
    const std::string work = writeWork(dir, "/gone/" + name);
    for (const char* command : {"dump", "values", "export-ksy"}) {
        const CliRun run = runCli(dir, std::string(command) + " " + work);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_FALSE(hasRawControl(run.err)) << command << ": " << run.err;
        // There are exactly two newlines, because the LF in the name is shown as ^J and so does
        // not split a message.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        // The first message names the file by its last part, with ESC as ^[, BEL as ^G and LF as
        // ^J.
        EXPECT_NE(run.err.find("^[]0;owned^G^[[31mred^Jx.bin: ファイルのオープン失敗しました"),
                  std::string::npos)
            << run.err;
        // The second message quotes the whole stored path, /gone/ included, in the same escaped
        // form.
        EXPECT_NE(run.err.find("(\"/gone/^[]0;owned^G^[[31mred^Jx.bin\")"), std::string::npos)
            << run.err;
    }
}

TEST(CliOutput, NoCommandWritesOverTheWorksDumpFileOrWhatItReads) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string_view("ABCDEFGHIJKLMNOP"));
    const std::string other = dir.write("other.bin", std::string_view("abcdefghijklmnop"));
    const std::string work = writeWork(dir, data);
    // The markers output, saved as JSON, gives import-markers an input that it must not overwrite.
    const std::string json = dir.write("work.json", runCli(dir, "markers " + work).out);
    for (const std::string& args : std::vector<std::string>{
             "dump " + work + " -o " + data, "values " + work + " " + other + " -o " + data,
             "values " + work + " " + other + " -o " + other, "export-ksy " + work + " -o " + data,
             "refind " + work + " " + other + " -o " + data,
             "import-markers " + json + " -o " + data, "import-markers " + json + " -o " + json}) {
        // --force allows overwriting an existing output, yet each of these targets is still
        // refused with status 2.
        const CliRun run = runCli(dir, args + " --force");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("choose another output"), std::string::npos) << args << run.err;
    }
    // After every run, data.bin and other.bin still hold their first contents.
    EXPECT_EQ(TempFolder::read(data), TempFolder::read(dir.path("data.bin")));
    const auto kept = TempFolder::read(data);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "ABCDEFGHIJKLMNOP");
    const auto read = TempFolder::read(other);
    EXPECT_EQ(std::string(read.begin(), read.end()), "abcdefghijklmnop");
}

TEST(CliOutput, AnOutputThatCannotBeWrittenIsNamed) {
    TempFolder dir;
    const std::string data = dir.write("data.bin", std::string_view("ABCDEFGHIJKLMNOP"));
    const std::string work = writeWork(dir, data);
    const std::string json = dir.write("work.json", runCli(dir, "markers " + work).out);
    // The folders above this path do not exist, so opening it fails.
    const std::string nowhere = dir.path("no/such/folder/out");
    for (const auto& [args, out] : std::vector<std::pair<std::string, std::string>>{
             {"dump " + data, nowhere},
             {"dump " + data, "/dev/full"},
             {"export-ksy " + work, nowhere},
             {"export-ksy " + work, "/dev/full"},
             {"values " + work, "/dev/full"},
             {"import-markers " + json, nowhere},
             {"refind " + work + " " + data, nowhere}}) {
        // Each failure gives status 1, and the message begins with the output path itself.
        const CliRun run = runCli(dir, args + " -o " + out + " --force");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find(out + ": ファイル"), std::string::npos) << args << ": " << run.err;
    }
}

} // namespace
} // namespace byzel::cli
