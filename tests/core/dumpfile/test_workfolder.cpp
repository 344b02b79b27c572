/*
 * Tests WorkFolder, which makes a private folder whose name contains "Byzel" under a given root,
 * hands out paths of files inside it and removes it when destroyed. It also tests
 * reclaimStaleWorkFolders, which deletes folders of that naming whose lock nobody holds and
 * reports rewrite notes found in them. OtherProgram forks a child that owns a WorkFolder, runs one
 * step, reports the result over a pipe and then waits. This lets the tests look at a folder both
 * while its owner runs and after SIGKILL has left it behind.
 */
#include "core/dumpfile/workfolder.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace byzel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(WorkFolder, EachInstanceHasItsOwnPrivateFolderRemovedWithIt) {
    TempFolder root;
    std::string first, second;
    {
        WorkFolder a(root.path());
        WorkFolder b(root.path());
        EXPECT_TRUE(a.folder().empty()) << "made only on first use";
        first = a.filePath(kWorkingCopyName);
        second = b.filePath(kWorkingCopyName);
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).filename(), "Byzel.tmp");
        EXPECT_NE(fs::path(a.folder()).filename().string().find("Byzel"), std::string::npos);
        struct stat st;
        ASSERT_EQ(::stat(a.folder().c_str(), &st), 0);
        // Only the owner may enter: the permission bits are exactly 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        TempFolder::writeFile(first, "copy");
    }
    // Leaving the scope destroyed both instances, which removed their folders even with a file
    // written inside.
    EXPECT_FALSE(fs::exists(fs::path(first).parent_path()));
    EXPECT_FALSE(fs::exists(fs::path(second).parent_path()));
}

TEST(WorkFolder, FolderTakenAwayDuringTheRunIsMadeAgain) {
    TempFolder root;
    WorkFolder work(root.path());
    // The folder is removed behind the instance's back, so the next filePath must notice and make
    // it again rather than return a path into nothing.
    fs::remove_all(fs::path(work.filePath(kWorkingCopyName)).parent_path());
    std::string again = work.filePath(kWorkingCopyName);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(fs::is_directory(fs::path(again).parent_path()));
}

TEST(WorkFolder, UnusableTemporaryFolderGivesEmptyPaths) {
    TempFolder root;
    // Nothing can be made under a regular file, not even by root.
    WorkFolder work(root.write("plain", "x") + "/sub");
    // A folder that cannot be made shows up as an empty path, not as an exception.
    EXPECT_EQ(work.filePath(kWorkingCopyName), "");
    // With no folder ever made, removing work files has nothing to do and must simply return.
    work.removeWorkFiles();
}

TEST(WorkFolder, RemoveWorkFilesDeletesOnlyItsOwnFiles) {
    TempFolder root;
    WorkFolder work(root.path());
    TempFolder::writeFile(work.filePath(kWorkingCopyName), "a");
    TempFolder::writeFile(work.filePath(kScratchFileName), "b");
    TempFolder::writeFile(work.filePath("other"), "c");
    work.removeWorkFiles();
    // The second call finds nothing left to remove and must not fail.
    work.removeWorkFiles();
    EXPECT_FALSE(fs::exists(work.filePath(kWorkingCopyName)));
    EXPECT_FALSE(fs::exists(work.filePath(kScratchFileName)));
    EXPECT_TRUE(fs::exists(work.filePath("other")));
}

// A folder as a killed program leaves it: named like ours, with a lock file nobody holds.
std::string leftBehindFolder(const TempFolder& root, const std::string& name) {
    const std::string folder = root.path(name);
    fs::create_directory(folder);
    TempFolder::writeFile(folder + "/" + std::string(kLockFileName), "");
    TempFolder::writeFile(folder + "/" + std::string(kWorkingCopyName), "copy");
    return folder;
}

TEST(WorkFolder, StartReclaimsOnlyFoldersNobodyHolds) {
    TempFolder root;
    WorkFolder running(root.path());
    const std::string runningFolder =
        fs::path(running.filePath(kWorkingCopyName)).parent_path().string();
    // "Byzel-" followed by six letters and digits is the naming reclaim recognises; the two
    // folders below differ only by a suffix or by a shorter tail.
    const std::string stale = leftBehindFolder(root, "Byzel-a1B2c3");
    // Not ours to judge: other names, and a folder without a lock file (one being made, or
    // left by an older program).
    const std::string otherName = leftBehindFolder(root, "Byzel-a1B2c3-keep");
    const std::string shortName = leftBehindFolder(root, "Byzel-abc");
    const std::string unlocked = root.path("Byzel-Zz9Yy8");
    fs::create_directory(unlocked);

    EXPECT_EQ(reclaimStaleWorkFolders(root.path()).removed, 1);
    EXPECT_FALSE(fs::exists(stale));
    // The running instance's folder survives with its lock file because its lock is held.
    EXPECT_TRUE(fs::exists(runningFolder + "/" + std::string(kLockFileName)));
    EXPECT_TRUE(fs::exists(otherName));
    EXPECT_TRUE(fs::exists(shortName));
    EXPECT_TRUE(fs::exists(unlocked));
}

// Another running program with a work folder under root, which did step there and now waits
// until it is killed outright.
class OtherProgram {
public:
    OtherProgram(const TempFolder& root, const std::function<bool(WorkFolder&)>& step) {
        // The parent blocks on this pipe until the child has done its step, so the folder exists
        // before anything is checked.
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            WorkFolder owner(root.path());
            const bool done = step(owner);
            // The child writes the step's result as one byte and then blocks in pause. SIGKILL
            // ends it without running the WorkFolder destructor, so its folder stays behind as
            // after a crash.
            [[maybe_unused]] auto n = ::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        // A failed fork, or a pipe that gives no byte, counts as the step not done.
        if (m_pid < 0 || ::read(ready[0], &m_stepDone, 1) != 1)
            m_stepDone = false;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProgram() { killOutright(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    [[nodiscard]] bool stepDone() const { return m_stepDone; }
    void killOutright() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        // Reset so that the destructor after an explicit kill neither signals nor waits again.
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_stepDone = false;
};

TEST(WorkFolder, FolderOfAnotherRunningProgramIsKept) {
    TempFolder root;
    OtherProgram other(root,
                       [](WorkFolder& owner) { return !owner.filePath(kWorkingCopyName).empty(); });
    ASSERT_TRUE(other.stepDone());
    EXPECT_EQ(reclaimStaleWorkFolders(root.path()).removed, 0);
    EXPECT_EQ(root.entries().size(), 1u);

    // Killed outright: its folder stays behind, and now nobody holds its lock.
    other.killOutright();
    ASSERT_EQ(root.entries().size(), 1u);
    EXPECT_EQ(reclaimStaleWorkFolders(root.path()).removed, 1);
    EXPECT_TRUE(root.entries().empty());
}

TEST(WorkFolder, FolderMadeAgainIsLockedAgain) {
    TempFolder root;
    WorkFolder work(root.path());
    fs::remove_all(fs::path(work.filePath(kWorkingCopyName)).parent_path());
    ASSERT_FALSE(work.filePath(kWorkingCopyName).empty());
    // The remade folder must get a fresh lock held by this instance, or reclaim would count it as
    // stale.
    EXPECT_EQ(reclaimStaleWorkFolders(root.path()).removed, 0);
    work.remove();
    EXPECT_TRUE(root.entries().empty());
}

TEST(WorkFolder, ARewriteThatNeverEndedIsToldByTheFolderItLeft) {
    TempFolder root;
    // Paths are bytes: a line break in a name must not split the note.
    const std::string dump = "/data/odd\nname.bin";
    const std::string backup = "/data/odd\nname_Back.bin";
    OtherProgram other(root, [&](WorkFolder& owner) { return owner.noteRewrite(dump, backup); });
    ASSERT_TRUE(other.stepDone());
    other.killOutright();

    // The killed child's note is read back byte for byte, line break included, next to the count
    // of removed folders.
    const ReclaimedWorkFolders reclaimed = reclaimStaleWorkFolders(root.path());
    EXPECT_EQ(reclaimed.removed, 1);
    EXPECT_EQ(reclaimed.interrupted, (std::vector<InterruptedRewrite>{{dump, backup}}));

    // A rewrite that ended took its note away.
    WorkFolder owner(root.path());
    ASSERT_TRUE(owner.noteRewrite(dump, backup));
    // clearRewriteNote deletes the note file that noteRewrite wrote.
    owner.clearRewriteNote();
    EXPECT_FALSE(fs::exists(owner.filePath(kRewriteNoteName)));
}

} // namespace
} // namespace byzel
