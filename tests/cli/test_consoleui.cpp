/*
 * Checks that ConsoleUi, writing to a log file, answers questions on its own and prints messages
 * as single lines prefixed with the program name. Yes/no questions get No and yes/no/cancel
 * questions get Cancel, until allowOverwrite(true) makes the overwrite question answer Yes.
 */
#include "core/ui/consoleui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace byzel::cli {
namespace {

using byzel::testing::TempFolder;

TEST(ConsoleUi, AsksNothingAndOverwritesOnlyWhenAllowed) {
    TempFolder dir;
    std::FILE* log = std::fopen(dir.path("log.txt").c_str(), "w+");
    ASSERT_NE(log, nullptr);
    ConsoleUi ui("byzel-cli", log);
    // With nobody to ask, a yes/no question is answered No and a three-way question Cancel, so
    // nothing is replaced or lost by default.
    EXPECT_EQ(showMessage(ui, msg::AskOverwriteFile, {}, BoxStyle::YesNo), No);
    EXPECT_EQ(showMessage(ui, msg::AskSaveChanges, {}, BoxStyle::YesNoCancel), Cancel);
    ui.allowOverwrite(true);
    EXPECT_EQ(showMessage(ui, msg::AskOverwriteFile, {}, BoxStyle::YesNo), Yes);
    showMessage(ui, msg::ReadFailed, "/w.mkg\n");
    // Paths come from files and the command line: their controls cannot reach the terminal,
    // while the lines of a message are joined.
    showMessage(ui, msg::OpenFailed, "/a\x1B[2J\nb.bin\n");
    showMessage(ui, msg::AskLocateDumpFile, {}, BoxStyle::YesNo);
    ui.error("/c\r\n.bin: no such file");
    std::fclose(log);
    // The file is closed first so that everything written through the FILE* is flushed before the
    // bytes are read back.
    const auto bytes = TempFolder::read(dir.path("log.txt"));
    const std::string text(bytes.begin(), bytes.end());
    // The embedded CR and LF of the paths are shown in caret form, so they add no line breaks; the
    // log holds exactly six.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_NE(text.find("byzel-cli: /w.mkg: "), std::string::npos);
    EXPECT_NE(text.find("byzel-cli: /a^[[2J^Jb.bin: ファイルのオープン失敗しました\n"),
              std::string::npos)
        << text;
    // A question that is answered alone is logged together with the answer it was given.
    EXPECT_NE(text.find("ありません: ファイルを選択して指定しますか -> No"), std::string::npos);
    EXPECT_NE(text.find("byzel-cli: /c^M^J.bin: no such file\n"), std::string::npos);
}

} // namespace
} // namespace byzel::cli
