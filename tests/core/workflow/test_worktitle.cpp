/*
 * Checks how `windowTitle` derives a title from a marker file path and the modified flag, and that
 * `Work` reports a new title each time either one changes. Only a final ".mkg" is dropped, and a
 * star marks unsaved changes.
 */
#include "core/dumpfile/workfolder.h"
#include "core/workflow/work.h"
#include "core/workflow/worktitle.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

TEST(WindowTitle, FollowsTheMarkerFileName) {
    EXPECT_EQ(windowTitle("/home/user/work/data.mkg", false), "data");
    EXPECT_EQ(windowTitle("/home/user/work/data.mkg", true), "data*");
    // Only the last ".mkg" is removed. Other dots, in the file name or in a directory such as
    // "v1.0", stay as they are.
    EXPECT_EQ(windowTitle("/home/user/work/archive.tar.mkg", false), "archive.tar");
    EXPECT_EQ(windowTitle("/home/user/work/README", true), "README*");
    // A backslash also separates the directory from the name.
    EXPECT_EQ(windowTitle("C:\\work\\sample.mkg", false), "sample");
    EXPECT_EQ(windowTitle("/home/user/v1.0/notes", false), "notes");
    // Unsaved markers of a work never saved show as any others do.
    EXPECT_EQ(windowTitle(kUnnamedMarkerFile, false), "[マーカファイル名未定義]");
    EXPECT_EQ(windowTitle(kUnnamedMarkerFile, true), "[マーカファイル名未定義]*");
}

TEST(Work, TheTitleFollowsEveryChangeOfTheFlagAndTheName) {
    WorkFolder folder;
    Work work{folder};
    std::vector<std::string> titles;
    work.setTitleListener([&](const std::string& t) { titles.push_back(t); });
    // Every setter call below produces one title, five in all. Returning to the unnamed path both
    // resets the title and makes `isUnnamed` true.
    work.setMarkerFilePath("/tmp/x/data.mkg");
    work.setModified(true);
    work.setModified(false);
    work.setMarkerFilePath(std::string(kUnnamedMarkerFile));
    work.setModified(true);
    EXPECT_EQ(titles, (std::vector<std::string>{"data", "data*", "data", "[マーカファイル名未定義]",
                                                "[マーカファイル名未定義]*"}));
    EXPECT_TRUE(work.isUnnamed());
    EXPECT_TRUE(work.modified());
}

} // namespace
} // namespace byzel
