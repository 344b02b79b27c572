#include "core/dumpfile/rewritelock.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace byzel {
namespace {

using testing::TempFolder;

TEST(RewriteLock, OneRewriteAtATimeOnTheFileTheNameHasNow) {
    TempFolder folder;
    const std::string path = folder.write("data.bin", "old");
    RewriteLock first;
    RewriteLock second;
    ASSERT_EQ(first.lock(path), RewriteLock::Result::Locked);
    EXPECT_EQ(second.lock(path), RewriteLock::Result::Busy);
    EXPECT_FALSE(second.locked());

    // The first rewrite put a new file in the old one's place: the name is free to lock,
    // though the old file stays locked until that rewrite lets go.
    const std::string fresh = folder.write("fresh.bin", "new");
    ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
    EXPECT_EQ(second.lock(path), RewriteLock::Result::Locked);
    second.unlock();
    first.unlock();
    EXPECT_EQ(second.lock(path), RewriteLock::Result::Locked);

    EXPECT_EQ(RewriteLock().lock(folder.path("missing.bin")), RewriteLock::Result::Failed);
}

} // namespace
} // namespace byzel
