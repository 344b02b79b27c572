#include "core/dumpfile/leftovers.h"

#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/uniquefd.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace byzel {
namespace {

using testing::TempFolder;

std::vector<std::string> namesOf(const std::vector<Leftover>& leftovers) {
    std::vector<std::string> names;
    for (const Leftover& l : leftovers)
        names.push_back(std::filesystem::path(l.path).filename().string());
    return names;
}

TEST(Leftovers, OnlyFilesOfOurNamingThatNobodyWrites) {
    TempFolder folder;
    const std::string dump = folder.write("data.bin", "x");
    folder.write(".byzel-123-0.tmp", "left by a killed run");
    // Not ours: other names and folders.
    folder.write(".byzel-abc-0.tmp", "x");
    folder.write(".byzel-123.tmp", "x");
    folder.write("byzel-1-0.tmp", "x");
    std::filesystem::create_directory(folder.path(".byzel-7-7.tmp"));
    // Being written right now, by a running program.
    std::string writing;
    UniqueFd open(createTempBeside(dump, 0600, writing));
    ASSERT_TRUE(open.valid());
    // A second name of a file that a rewrite holds locked.
    const std::string locked = folder.write(".byzel-5-1.tmp", "y");
    UniqueFd holder(::open(locked.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    const std::vector<Leftover> found = findLeftoversBeside(dump);
    EXPECT_EQ(namesOf(found), std::vector<std::string>{".byzel-123-0.tmp"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 20);

    // Once the writers let go, what they wrote is a leftover too.
    open.reset();
    holder.reset();
    EXPECT_EQ(findLeftoversBeside(dump).size(), 3u);
}

} // namespace
} // namespace byzel
