/*
 * Tests that byzel-cli's search, crc, count, dump and replace commands make nothing in the
 * temporary folder, refuse files that another rewrite holds or that are read-only, report what
 * killed runs left behind, and leave a file with its old or new content when a signal stops a
 * replace. The fixture points TMPDIR and XDG_STATE_HOME at folders inside the test's TempFolder,
 * so every leftover the checks find came from this test's own runs. FolderWatch collects the names
 * made in a folder through inotify, and terminatedAfter spawns the program and signals it after a
 * delay. Throughout, a file with a second hard link is the case the tests treat as rewritten in
 * place.
 */
#include "clirun.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/uniquefd.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace byzel::cli {
namespace {

using byzel::testing::CliRun;
using byzel::testing::runCli;
using byzel::testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// byzel-cli's temporary folder and its state folder, where the notes of rewrites in place go,
// are folders of the test's own.
class CliReplaceSafety : public ::testing::Test {
protected:
    // The work folder is made here, but the state folder is not, so noteFolders has to allow for
    // it being absent; spawned runs inherit both variables through environ.
    CliReplaceSafety() {
        std::filesystem::create_directory(work);
        ::setenv("TMPDIR", work.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    // The variables are removed rather than restored, so any values the outer environment had are
    // gone after the first test.
    ~CliReplaceSafety() override {
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_STATE_HOME");
    }
    std::vector<std::string> workFolders() const { return TempFolder::entriesOf(work); }
    // The note folders that runs left in the state folder.
    std::vector<std::string> noteFolders() const {
        // The byzel subfolder exists only once some run has made it.
        const std::string notes = state + "/byzel";
        return std::filesystem::exists(notes) ? TempFolder::entriesOf(notes)
                                              : std::vector<std::string>{};
    }
    // Whether a note folder holds a whole note of a rewrite in place; a run killed while making
    // its folder, or after clearing its note, leaves a folder with none.
    bool wholeNoteLeft() const {
        // Only the first whole note found matters, and a missing note reads as empty.
        for (const std::string& folder : noteFolders()) {
            const std::string note = state + "/byzel/" + folder + "/Rewriting";
            const Bytes text = std::filesystem::exists(note) ? TempFolder::read(note) : Bytes{};
            // A whole note is two NUL-terminated paths, the file and its backup, so it holds
            // exactly two NUL bytes and ends with one; an empty text fails the count first, so
            // back() is never reached on it.
            if (std::count(text.begin(), text.end(), 0) == 2 && text.back() == 0)
                return true;
        }
        return false;
    }

    // dir must come before work and state, because their initialisers call dir.path.
    TempFolder dir;
    std::string work = dir.path("tmp");
    std::string state = dir.path("state");
};

// The names made in a folder from now on.
class FolderWatch {
public:
    // With IN_NONBLOCK, made() stops at the first read that finds no event instead of blocking;
    // IN_MOVED_TO also catches a file that is made elsewhere and renamed into the folder.
    explicit FolderWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(m_fd.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    std::vector<std::string> made() const {
        std::vector<std::string> names;
        // The buffer is aligned for inotify_event so the casts below read whole headers.
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(m_fd.get(), events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                names.emplace_back(event->len > 0 ? event->name : "");
                // Each event is its header followed by len bytes of padded name, so this steps to
                // the next one.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    UniqueFd m_fd;
};

TEST_F(CliReplaceSafety, NoCommandMakesAnythingInTheTemporaryFolder) {
    // Bytes are i * 13 truncated to eight bits, so offsets 1 and 2 hold 0x0D and 0x1A, and the
    // pattern 0D1A recurs throughout the megabyte.
    Bytes data(1 << 20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 13);
    const std::string file = dir.write("a.bin", data);
    const std::string linked = dir.write("b.bin", data);
    // The second link makes the last replace a rewrite in place.
    ASSERT_EQ(::link(linked.c_str(), dir.path("b2.bin").c_str()), 0);
    // The watch starts after the test's own files are written, so only what the commands make is
    // counted.
    const FolderWatch watch(work);
    for (const std::string& command :
         {"search " + file + " 0D1A --all", "search " + file + " 0D1A", "crc " + file + " 0 100",
          "count " + file, "dump " + file + " --rows 3", "replace " + file + " 0D1A 00 --all",
          "replace " + file + " 00 01 --at 1", "replace " + linked + " 0D1A 00 --all"}) {
        const CliRun r = runCli(dir, command);
        EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    }
    EXPECT_EQ(watch.made(), std::vector<std::string>{});
    // The rewrite in place kept its note elsewhere, and only while it ran.
    EXPECT_EQ(noteFolders(), std::vector<std::string>{});
}

TEST_F(CliReplaceSafety, AnOffsetPastTheEndIsToldAsSuchWhateverItsSize) {
    const std::string file = dir.write("small.bin", "AB");
    // The offsets are 2^31, 2^32 + 15 and 2^63 − 1, all far past the two-byte file, and each must
    // be reported as leaving no room rather than wrapping to a small offset.
    for (const std::string at : {"2147483648", "4294967311", "9223372036854775807"}) {
        const CliRun r = runCli(dir, "replace " + file + " 4142 01 --at " + at);
        EXPECT_EQ(r.status, 1) << at;
        EXPECT_TRUE(contains(r.err, "--at " + at + " leaves no room for HEX")) << r.err;
        // A refused replace must not have made a backup either.
        EXPECT_FALSE(std::filesystem::exists(dir.path("small_Back.bin")));
    }
}

TEST_F(CliReplaceSafety, AFileBeingRewrittenIsRefused) {
    const std::string file = dir.write("a.bin", Bytes{1, 2, 3});
    // This process holds the lock, so to the spawned run the file looks as if another program is
    // rewriting it.
    RewriteLock other;
    ASSERT_EQ(other.lock(file), RewriteLock::Result::Locked);
    for (const std::string how : {"--at 1", "--all"}) {
        const CliRun r = runCli(dir, "replace " + file + " 02 09 " + how);
        EXPECT_EQ(r.status, 1);
        // The run prints a count of zero replacements before refusing.
        EXPECT_EQ(r.out, "0\n");
        EXPECT_TRUE(contains(r.err, "他のプログラムがこのファイルを書き換えているため")) << r.err;
    }
    EXPECT_EQ(TempFolder::read(file), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir.path("a_Back.bin")));
}

TEST_F(CliReplaceSafety, AReadOnlyFileIsRefusedWithNothingMadeOrChanged) {
    // In a folder of its own, with an older backup beside it: the run's output goes elsewhere.
    const std::string folder = dir.path("data");
    std::filesystem::create_directory(folder);
    const std::string file = TempFolder::writeFile(folder + "/a.bin", Bytes{1, 2, 3, 2});
    TempFolder::writeFile(folder + "/a_Back.bin", Bytes{0xB0, 0x0B});
    // The read-only file sits beside an older backup, and that backup must survive unchanged
    // rather than being overwritten.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const FolderWatch watch(folder);
    for (const std::string how : {"--at 1", "--all"}) {
        const CliRun r = runCli(dir, "replace " + file + " 02 0909 " + how);
        EXPECT_EQ(r.status, 1) << how;
        EXPECT_EQ(r.out, "0\n");
        EXPECT_TRUE(contains(r.err, file)) << r.err;
        EXPECT_TRUE(contains(r.err, "このファイルは読み取り専用のため、書き換えられません"))
            << r.err;
    }
    // Nothing may appear in the file's folder, not even a temporary that is later removed.
    EXPECT_TRUE(watch.made().empty());
    EXPECT_EQ(TempFolder::entriesOf(folder), (std::vector<std::string>{"a.bin", "a_Back.bin"}));
    EXPECT_EQ(TempFolder::read(file), (Bytes{1, 2, 3, 2}));
    EXPECT_EQ(TempFolder::read(folder + "/a_Back.bin"), (Bytes{0xB0, 0x0B}));
}

TEST_F(CliReplaceSafety, WhatAKilledRunLeftIsTold) {
    const std::string file = dir.write("a.bin", Bytes{1, 2, 3});
    const std::string leftover = dir.write(".byzel-4242-0.tmp", "half");
    // A run killed outright while rewriting another file in place.
    const std::string stale = work + "/Byzel-Ab12Cd";
    std::filesystem::create_directory(stale);
    TempFolder::writeFile(stale + "/Byzel.lock", "");
    TempFolder::writeFile(stale + "/Temp.tmp", "scratch");
    // The length is given explicitly because the literal holds NUL bytes: 11 + 1 + 16 + 1 = 29,
    // and a plain char pointer would stop at the first NUL.
    TempFolder::writeFile(stale + "/Rewriting", std::string("/data/x.bin\0/data/x_Back.bin\0", 29));
    // And a replace killed outright while it rewrote a file in place.
    const std::string noted = state + "/byzel/Byzel-Ef34Gh";
    std::filesystem::create_directories(noted);
    TempFolder::writeFile(noted + "/Byzel.lock", "");
    TempFolder::writeFile(noted + "/Rewriting", std::string("/data/y.bin\0/data/y_Back.bin\0", 29));

    // The run still does its own replace and exits 0 after reporting the stale folders.
    const CliRun r = runCli(dir, "replace " + file + " 02 09 --all");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        contains(r.err, "/data/x.bin: このファイルの書き換えは、前回終わる前に中断されました"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "note: its backup: /data/x_Back.bin\n")) << r.err;
    EXPECT_TRUE(
        contains(r.err, "/data/y.bin: このファイルの書き換えは、前回終わる前に中断されました"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "note: its backup: /data/y_Back.bin\n")) << r.err;
    EXPECT_TRUE(contains(r.err, leftover + " (4 バイト): 中断された書き換えの一時ファイルが"
                                           "残っています。削除しますか -> No"))
        << r.err;
    // Told, not taken: the user decides about files beside their own.
    EXPECT_TRUE(std::filesystem::exists(leftover));
    // The stale folders in both the temporary and the state folder are taken away once reported.
    EXPECT_TRUE(workFolders().empty());
    EXPECT_TRUE(noteFolders().empty());
    EXPECT_EQ(TempFolder::read(file), (Bytes{1, 9, 3}));
}

// Runs byzel-cli with arguments, sends it signal after delay; its wait status.
int terminatedAfter(const std::vector<std::string>& arguments, std::chrono::milliseconds delay,
                    int signal = SIGTERM) {
    // posix_spawn takes non-const char pointers; the strings outlive the spawn, so casting away
    // const only satisfies the signature.
    std::vector<char*> argv{const_cast<char*>(BYZEL_CLI_PATH)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Output goes to /dev/null, so a child writing a lot cannot block on a full pipe before the
    // signal comes.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, BYZEL_CLI_PATH, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // -1 on a failed spawn is not a status that a child killed by SIGTERM or exiting with 0 would
    // give, so the callers' checks fail.
    if (spawned != 0)
        return -1;
    // If the child has already exited, it stays a zombie until waitpid, so the kill hits no other
    // process and the exit status is still collected.
    std::this_thread::sleep_for(delay);
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(CliReplaceSafety, ASignalLeavesTheOldContentOrTheNewNeverAPart) {
    // Bytes are i * 7 mod 256; since 7 is odd, a zero falls every 256 bytes, so after is 24 MiB
    // plus 98304 bytes.
    Bytes before(24 << 20);
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::uint8_t>(i * 7);
    Bytes after;
    for (std::uint8_t b : before) {
        after.push_back(b == 0 ? 1 : b);
        if (b == 0)
            after.push_back(1);
    }
    // Whenever the signal comes (before, during or after the rewrite), and whichever way the
    // file is rewritten, it holds one content or the other, and nothing is left behind.
    for (const bool inPlace : {false, true}) {
        // The delays range from before the child has started working to after a run on 24 MiB
        // should have finished.
        for (const int ms : {0, 20, 50, 80, 110, 150, 400}) {
            SCOPED_TRACE((inPlace ? "in place, " : "by a new file, ") + std::to_string(ms) + " ms");
            const std::string file = dir.write("data.bin", before);
            // The second link from the previous round is removed so that the by-new-file rounds
            // see a single link.
            std::filesystem::remove(dir.path("other.bin"));
            if (inPlace) {
                ASSERT_EQ(::link(file.c_str(), dir.path("other.bin").c_str()), 0);
            }
            const int status = terminatedAfter({"replace", file, "00", "0101", "--all"},
                                               std::chrono::milliseconds(ms));
            const Bytes now = TempFolder::read(file);
            // A killed run may leave either content; a run that finished first must have written
            // the new one.
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), SIGTERM);
                EXPECT_TRUE(now == before || now == after);
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_TRUE(now == after);
            }
            EXPECT_TRUE(workFolders().empty());
            // Temporaries beside the file must be gone too, whether the run finished or was
            // stopped.
            for (const std::string& name : TempFolder::entriesOf(dir.path()))
                EXPECT_FALSE(name.starts_with(".byzel-")) << name;
        }
    }
}

// SIGKILL cannot be caught, so the run gets no chance to clean up, yet its temporary folder must
// still be gone.
TEST_F(CliReplaceSafety, AReplaceKilledOutrightLeavesNothingInTheTemporaryFolder) {
    Bytes before(24 << 20);
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::uint8_t>(i * 7);
    for (const bool inPlace : {false, true}) {
        for (const int ms : {0, 20, 60, 120, 250}) {
            SCOPED_TRACE((inPlace ? "in place, " : "by a new file, ") + std::to_string(ms) + " ms");
            const std::string file = dir.write("data.bin", before);
            std::filesystem::remove(dir.path("other.bin"));
            if (inPlace) {
                ASSERT_EQ(::link(file.c_str(), dir.path("other.bin").c_str()), 0);
            }
            (void)terminatedAfter({"replace", file, "00", "0101", "--all"},
                                  std::chrono::milliseconds(ms), SIGKILL);
            EXPECT_EQ(workFolders(), std::vector<std::string>{});
            // A note is all a rewrite in place may leave in the state folder; the next run
            // tells of a whole one and takes the folder away.
            if (!noteFolders().empty()) {
                EXPECT_TRUE(inPlace);
                const bool noted = wholeNoteLeft();
                // Byte 0 is 0 in the old content and 1 in the new, so this run may replace or
                // refuse; either way it must report a whole note and clear the note folders.
                const CliRun next = runCli(dir, "replace " + file + " 01 01 --at 0");
                EXPECT_EQ(contains(next.err, file + ": このファイルの書き換えは"), noted)
                    << next.err;
                EXPECT_EQ(noteFolders(), std::vector<std::string>{});
            }
            // A SIGKILL may leave temporaries beside the file; they are removed here so the next
            // round does not report them.
            for (const std::string& name : TempFolder::entriesOf(dir.path()))
                if (name.starts_with(".byzel-"))
                    std::filesystem::remove(dir.path(name));
        }
    }
}

} // namespace
} // namespace byzel::cli
