/*
 * Tests backup naming and PendingBackup, which prepares a backup of a dump file and puts it in
 * place only on commit. Copy makes a separate copy, while SecondNameWherePossible gives the same
 * data a second name, as the inode check shows. withdraw takes a committed second name away but
 * leaves a copy. Each test also checks that no stray file is left in the folder.
 */
#include "core/dumpfile/backup.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace byzel {
namespace {

using testing::TempFolder;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A backup copy made and put in place at once.
bool copyBackup(const std::string& path) {
    PendingBackup backup;
    return backup.prepare(path, PendingBackup::Kind::Copy) && backup.commit();
}

TEST(Backup, NameGetsBackBeforeTheLastDotOfTheFileName) {
    EXPECT_EQ(backupPathFor("/w/data.bin"), "/w/data_Back.bin");
    EXPECT_EQ(backupPathFor("/w/archive.tar.gz"), "/w/archive.tar_Back.gz");
    EXPECT_EQ(backupPathFor("/w/README"), "/w/README_Back");
    EXPECT_EQ(backupPathFor("/w.d/README"), "/w.d/README_Back");
    EXPECT_EQ(backupPathFor("C:\\w\\data.bin"), "C:\\w\\data_Back.bin");
    EXPECT_EQ(backupPathFor("data.bin"), "");
}

TEST(Backup, CopyReplacesAnOlderBackupAndLeavesNothingElse) {
    TempFolder folder;
    const std::string path = folder.write("data.bin", "new contents");
    folder.write("data_Back.bin", "old");
    // The older backup is replaced by the current contents with no temporary file left beside it;
    // a missing file and a bare relative name both fail.
    ASSERT_TRUE(copyBackup(path));
    EXPECT_EQ(TempFolder::read(folder.path("data_Back.bin")), TempFolder::read(path));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"data.bin", "data_Back.bin"}));
    EXPECT_FALSE(copyBackup(folder.path("missing.bin")));
    EXPECT_FALSE(copyBackup("data.bin"));
}

TEST(Backup, ASecondNameTakesTheBackupsNameOnlyWhenCommitted) {
    TempFolder folder;
    const std::string path = folder.write("data.bin", "contents");
    folder.write("data_Back.bin", "old");
    struct stat dump, backup;
    ASSERT_EQ(::stat(path.c_str(), &dump), 0);
    {
        // Never committed: the older backup stays as it was, and nothing else is left.
        PendingBackup pending;
        // prepare alone must not touch the existing backup, and leaving the scope without commit
        // must remove whatever it made.
        ASSERT_TRUE(pending.prepare(path, PendingBackup::Kind::SecondNameWherePossible));
        EXPECT_EQ(TempFolder::read(folder.path("data_Back.bin")), bytesOf("old"));
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"data.bin", "data_Back.bin"}));

    PendingBackup pending;
    ASSERT_TRUE(pending.prepare(path, PendingBackup::Kind::SecondNameWherePossible));
    ASSERT_TRUE(pending.commit());
    ASSERT_EQ(::stat(folder.path("data_Back.bin").c_str(), &backup), 0);
    // The same inode: the backup is another name for the dump file's data, not a copy.
    EXPECT_EQ(backup.st_ino, dump.st_ino);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"data.bin", "data_Back.bin"}));
    // The new file did not take the dump file's place: the backup would be the live file.
    pending.withdraw();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"data.bin"});

    // Committed again over a backup that already names the same data: one name each.
    ASSERT_EQ(::link(path.c_str(), folder.path("data_Back.bin").c_str()), 0);
    ASSERT_TRUE(pending.prepare(path, PendingBackup::Kind::SecondNameWherePossible));
    ASSERT_TRUE(pending.commit());
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"data.bin", "data_Back.bin"}));
    EXPECT_FALSE(pending.prepare(folder.path("missing.bin"), PendingBackup::Kind::Copy));
}

TEST(Backup, ACopyStaysWhenWithdrawnAndAFolderInTheWayRefusesEarly) {
    TempFolder folder;
    const std::string path = folder.write("data.bin", "contents");
    PendingBackup copy;
    ASSERT_TRUE(copy.prepare(path, PendingBackup::Kind::Copy));
    ASSERT_TRUE(copy.commit());
    copy.withdraw();
    EXPECT_EQ(TempFolder::read(folder.path("data_Back.bin")), bytesOf("contents"));

    const std::string other = folder.write("other.bin", "x");
    // A folder where the backup would go makes prepare fail for either kind, commit after a failed
    // prepare fails too, and the folder stays in place.
    std::filesystem::create_directory(folder.path("other_Back.bin"));
    for (auto kind : {PendingBackup::Kind::Copy, PendingBackup::Kind::SecondNameWherePossible}) {
        PendingBackup refused;
        EXPECT_FALSE(refused.prepare(other, kind));
        EXPECT_FALSE(refused.commit());
    }
    EXPECT_FALSE(copyBackup(other));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"data.bin", "data_Back.bin", "other.bin",
                                                          "other_Back.bin"}));
}

} // namespace
} // namespace byzel
