// The sample work as the build makes it, copied by a user into a folder of their own and read
// with byzel-cli, which has its own sample folder beside it and runs in a folder that holds a
// file of the sample's name too.

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace byzel::cli {
namespace {

using byzel::testing::TempFolder;
namespace fs = std::filesystem;

class CopiedSampleWork : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef BYZEL_SAMPLE_DIR
        GTEST_SKIP() << "the sample work is made only with the desktop program";
#else
        const fs::path built(BYZEL_SAMPLE_DIR);
        fs::create_directories(dir.path("program/SampleData"));
        fs::create_directory(dir.path("copy"));
        fs::copy_file(BYZEL_CLI_PATH, dir.path("program/byzel-cli"));
        fs::copy_file(built / "sample.wav", dir.path("program/SampleData/sample.wav"));
        for (const char* name : {"sample.mkg", "sample.wav"})
            fs::copy_file(built / name, dir.path("copy/") + name);
#endif
    }

    // Runs the program's byzel-cli in folder; its standard output and exit status.
    std::pair<int, std::string> run(const std::string& folder, const std::string& arguments) {
        const std::string command = "cd " + folder + " && " + dir.path("program/byzel-cli") + " " +
                                    arguments + " > " + dir.path("out.txt") + " 2> /dev/null";
        const int raw = std::system(command.c_str());
        const auto out = TempFolder::read(dir.path("out.txt"));
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(out.begin(), out.end())};
    }

    TempFolder dir;
};

TEST_F(CopiedSampleWork, ReadsTheDumpFileBesideItAndNoOtherFile) {
    auto bytes = TempFolder::read(dir.path("copy/sample.wav"));
    ASSERT_GT(bytes.size(), 4u);
    bytes[0] = 'X';
    TempFolder::writeFile(dir.path("copy/sample.wav"), bytes);

    // The marker file named without a folder, from its own folder.
    const auto [status, values] = run(dir.path("copy"), "values sample.mkg");
    EXPECT_EQ(status, 0);
    EXPECT_NE(values.find(",ok,58 49 46 46,"), std::string::npos) << values;

    // Beside the copy nothing is left; the sample beside the program and the one in the current
    // folder are not the copy's dump file.
    fs::remove(dir.path("copy/sample.wav"));
    EXPECT_EQ(run(dir.path("program/SampleData"), "values " + dir.path("copy/sample.mkg")).first,
              1);
}

} // namespace
} // namespace byzel::cli
