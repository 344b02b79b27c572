#include "core/workflow/dumprelocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace byzel {
namespace {

HeaderBlock storing(std::string_view dumpPath) {
    HeaderBlock header;
    EXPECT_TRUE(header.setDumpPath(dumpPath));
    return header;
}

std::vector<std::string> pathsOf(const std::vector<DumpFilePlace>& places) {
    std::vector<std::string> paths;
    for (const auto& place : places)
        paths.push_back(place.path);
    return paths;
}

TEST(DumpRelocation, StoredPathsThatNameAPlaceOnSomeMachine) {
    for (const char* anchored : {"/home/u/a.bin", "C:\\work\\a.bin", "c:a.bin",
                                 "\\\\server\\share\\a.bin", "\\work\\a.bin"})
        EXPECT_TRUE(isAnchoredPath(anchored)) << anchored;
    for (const char* relative : {"a.bin", "|\\a.bin", "work\\a.bin", "..\\a.bin", "./a.bin"})
        EXPECT_FALSE(isAnchoredPath(relative)) << relative;
}

// A relative stored path can only mean the marker file's folder. Whatever its folder part says,
// neither the current directory nor the program's sample folder is looked at, and finding the
// file beside the marker file is no move.
TEST(DumpRelocation, RelativeStoredPathIsLookedForOnlyBesideTheMarkerFile) {
    for (const char* relative :
         {"|\\sample.wav", "sample.wav", "SampleData\\sample.wav", "../other/sample.wav"}) {
        const auto places = dumpFilePlaces(storing(relative), "/opt/byzel", "/home/u/w.mkg");
        ASSERT_EQ(places.size(), 1u) << relative;
        EXPECT_EQ(places[0].path, "/home/u/sample.wav") << relative;
        EXPECT_FALSE(places[0].moved) << relative;
    }
    EXPECT_TRUE(dumpFilePlaces(storing("data\\"), "/opt/byzel", "/home/u/w.mkg").empty());
    // A marker file named without a folder lies in the current directory.
    EXPECT_EQ(pathsOf(dumpFilePlaces(storing("|\\sample.wav"), "/opt/byzel", "w.mkg")),
              std::vector<std::string>{(std::filesystem::current_path() / "sample.wav").string()});
}

// A file of the stored name beside the marker file travelled with it; the program's sample
// folder, where a file of the same name may lie, comes after it.
TEST(DumpRelocation, MovedDumpFileIsLookedForBesideTheMarkerFileFirst) {
    const auto places = dumpFilePlaces(storing("/gone/sample.wav"), "/opt/byzel", "/home/u/w.mkg");
    EXPECT_EQ(pathsOf(places), (std::vector<std::string>{"/gone/sample.wav", "/home/u/sample.wav",
                                                         "/opt/byzel/SampleData/sample.wav"}));
    EXPECT_FALSE(places[0].moved);
    EXPECT_TRUE(places[1].moved);
    EXPECT_TRUE(places[2].moved);
    EXPECT_EQ(
        pathsOf(dumpFilePlaces(storing("C:\\work\\sample.bin"), "/opt/byzel", "/home/u/w.mkg")),
        (std::vector<std::string>{"/home/u/sample.bin", "/opt/byzel/SampleData/sample.bin"}));
}

} // namespace
} // namespace byzel
