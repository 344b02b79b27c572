/*
 * Replaces bytes in a file that open has opened, on one of two routes: a new file made beside it
 * that takes its name, or a rewrite in place from a full backup copy. open must run first, since
 * both replace calls read through m_fd. m_fd, m_size and m_modified are set by open, refreshed
 * under the lock by lockFile, and compared by unchanged after each read pass. Both routes hand the
 * same Write closure to runWrite, which runs it behind m_runner and sends every byte through
 * writeOut.
 */
#include "core/rewrite/filereplacer.h"

#include "core/dumpfile/backup.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/filesync.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/workfolder.h"
#include "core/dumpfile/writeaccess.h"
#include "core/rewrite/rewriteroute.h"
#include "core/text/messages.h"
#include "core/ui/termination.h"
#include "core/ui/uiport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace byzel {
namespace {

// Puts the previous content back into the file from its backup.
bool restore(int file, int backup) {
    // Each step runs only if the one before it succeeded, and false from any step makes the whole
    // restore false.
    return ::lseek(backup, 0, SEEK_SET) == 0 && ::ftruncate(file, 0) == 0 &&
           ::lseek(file, 0, SEEK_SET) == 0 && copyFileData(backup, file);
}

} // namespace

// The runner given is kept wrapped by stoppedByTermination, and every pass below goes through the
// wrapped one.
FileReplacer::FileReplacer(UiPort& ui, WorkFolder& notes, PassRunner runner)
    : m_ui(ui), m_notes(notes), m_runner(stoppedByTermination(std::move(runner))) {}

bool FileReplacer::writeOut(int fd, std::span<const std::uint8_t> bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

int FileReplacer::openFileForWriting(const std::string& path, int flags) {
    return openForWriting(path, flags);
}

// The state is cleared first, so a Missing or Failed result leaves no descriptor and a size of 0.
FileReplacer::OpenResult FileReplacer::open(const std::string& path) {
    m_fd.reset();
    m_size = 0;
    m_path = path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return OpenResult::Missing;
    // Not blocking: a pipe put in the file's place must not hang the program.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The descriptor is checked again with fstat, because what the name held at stat may not be
    // what open reached.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        showMessage(m_ui, msg::OpenFailed, path + "\n");
        return OpenResult::Failed;
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = std::move(fd);
    m_size = st.st_size;
    // This modification time, with m_size, is what unchanged compares against.
    m_modified = st.st_mtim;
    return OpenResult::Opened;
}

bool FileReplacer::lockFile(RewriteLock& lock) {
    // The check goes through the virtual opener, so a failure made by tests reaches it as well.
    if (isReadOnlyFile(m_path, [this](const std::string& path, int flags) {
            return openFileForWriting(path, flags);
        })) {
        showMessage(m_ui, msg::DumpFileReadOnly, m_path + "\n", BoxStyle::Error);
        return false;
    }
    switch (lock.lock(m_path)) {
    case RewriteLock::Result::Locked:
        break;
    case RewriteLock::Result::Busy:
        showMessage(m_ui, msg::RewriteBusy, m_path + "\n", BoxStyle::Error);
        return false;
    case RewriteLock::Result::Failed:
        showMessage(m_ui, msg::OpenFailed, m_path + "\n", BoxStyle::Error);
        return false;
    }
    // Another rewrite may have put a new file in the name's place before the lock was had: the
    // new content is made from what the name holds now.
    struct stat named, opened;
    // The descriptor and the name are compared by device and inode; when either lookup fails or
    // they differ, the file is opened again by its name.
    if (::stat(m_path.c_str(), &named) != 0 || ::fstat(m_fd.get(), &opened) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        m_fd.reset(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!m_fd.valid() || ::fstat(m_fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            showMessage(m_ui, msg::OpenFailed, m_path + "\n", BoxStyle::Error);
            return false;
        }
    }
    // Size and time are taken under the lock, so unchanged judges only changes made after it.
    m_size = opened.st_size;
    m_modified = opened.st_mtim;
    return true;
}

bool FileReplacer::unchanged() const {
    struct stat now;
    // The descriptor is checked rather than the name, to nanoseconds; a failed fstat counts as
    // changed.
    return ::fstat(m_fd.get(), &now) == 0 && now.st_size == m_size &&
           now.st_mtim.tv_sec == m_modified.tv_sec && now.st_mtim.tv_nsec == m_modified.tv_nsec;
}

bool FileReplacer::patternAt(int in, std::int64_t offset, std::span<const std::uint8_t> pattern) {
    std::vector<std::uint8_t> there(pattern.size());
    // pread leaves the file offset alone; a short read, as at an offset two bytes before the end
    // with a four-byte pattern, counts as a mismatch.
    if (::pread(in, there.data(), there.size(), static_cast<off_t>(offset)) ==
            static_cast<ssize_t>(there.size()) &&
        std::equal(there.begin(), there.end(), pattern.begin()))
        return true;
    showMessage(m_ui, msg::HitDiffersFromPattern, {}, BoxStyle::Error);
    return false;
}

void FileReplacer::tellTooLarge() {
    showMessage(m_ui, msg::TooLarge, m_path + "\n", BoxStyle::Error);
}

std::int64_t FileReplacer::replaceAll(std::span<const std::uint8_t> pattern,
                                      std::span<const std::uint8_t> replacement) {
    // The lock object lives until this method returns, across every pass below.
    RewriteLock lock;
    if (!lockFile(lock))
        return 0;
    if (m_size < static_cast<std::int64_t>(pattern.size())) {
        showMessage(m_ui, msg::PatternLongerThanFile, {}, BoxStyle::Information);
        return 0;
    }
    // The closure captures by reference and is used by either route while this call is still
    // running.
    const Write write = [&](int in, const ByteSink& out, const ProgressFn& progress) {
        return replaceAllInStream(in, &out, pattern, replacement, m_size, progress, m_largestSize);
    };
    // This route makes no separate count: rewriteByRename finds a count of 0 after writing the
    // file aside and commits nothing.
    if (replaceableByRename(m_path))
        return rewriteByRename(write);

    // Counted first: a file with nothing to replace, or that would grow too large, is neither
    // backed up nor touched.
    ReplaceStreamResult counted;
    // Cancelled stays the result when the runner never calls the pass.
    counted.status = ReplaceStreamResult::Status::Cancelled;
    (void)m_runner([&](const ProgressFn& progress) {
        // A null sink makes this a counting pass that writes nothing; the rewind is needed because
        // earlier reads may have moved the offset.
        counted = ::lseek(m_fd.get(), 0, SEEK_SET) == 0
                      ? replaceAllInStream(m_fd.get(), nullptr, pattern, replacement, m_size,
                                           progress, m_largestSize)
                      : ReplaceStreamResult{ReplaceStreamResult::Status::ReadFailed, 0};
        // The pass always reports success; the outcome travels in counted.status.
        return true;
    });
    switch (counted.status) {
    case ReplaceStreamResult::Status::Done:
        break;
    case ReplaceStreamResult::Status::TooLarge:
        tellTooLarge();
        return 0;
    case ReplaceStreamResult::Status::ReadFailed:
    case ReplaceStreamResult::Status::WriteFailed:
        showMessage(m_ui, msg::OpenFailed, m_path + "\n", BoxStyle::Error);
        return 0;
    case ReplaceStreamResult::Status::Cancelled:
        return 0;
    }
    // A file that changed during the count is not rewritten, since the count no longer describes
    // it.
    if (!unchanged()) {
        showMessage(m_ui, msg::ChangedWhileReplacing, m_path + "\n", BoxStyle::Error);
        return 0;
    }
    if (counted.count == 0) {
        showMessage(m_ui, msg::NoOccurrences, {}, BoxStyle::Information);
        return 0;
    }
    return rewriteInPlace(write, {});
}

bool FileReplacer::replaceAt(std::int64_t offset, std::span<const std::uint8_t> pattern,
                             std::span<const std::uint8_t> replacement) {
    RewriteLock lock;
    if (!lockFile(lock) || !patternAt(m_fd.get(), offset, pattern))
        return false;
    // Growth may be negative: a 4-byte pattern and a 10-byte replacement give 6, and the reverse
    // gives -6.
    const auto growth =
        static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(pattern.size());
    if (!grownSizeFits(m_size, growth, m_largestSize)) {
        tellTooLarge();
        return false;
    }
    const Write write = [&](int in, const ByteSink& out, const ProgressFn& progress) {
        return replaceInStreamAt(in, out, offset, pattern.size(), replacement, m_size, progress);
    };
    if (replaceableByRename(m_path))
        return rewriteByRename(write) > 0;
    // The pattern is checked again in the backup, because the new content is read from that copy
    // rather than from the file checked above.
    return rewriteInPlace(write, [&](int backup) { return patternAt(backup, offset, pattern); }) >
           0;
}

ReplaceStreamResult FileReplacer::runWrite(const Write& write, int in, int out) {
    ReplaceStreamResult result;
    // Cancelled stays the result when the runner never calls the pass.
    result.status = ReplaceStreamResult::Status::Cancelled;
    const bool ran = m_runner([&](const ProgressFn& progress) {
        // Every Write reads from the start of in.
        if (::lseek(in, 0, SEEK_SET) != 0) {
            result.status = ReplaceStreamResult::Status::ReadFailed;
            return false;
        }
        // The new content is on its way to the disk while it is written: the sync that ends
        // the rewrite has less left to wait for.
        EarlyWriteback writeback(out);
        const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
            if (!writeOut(out, bytes))
                return false;
            writeback.added(bytes.size());
            return true;
        };
        result = write(in, sink, progress);
        return true;
    });
    // When the runner reports a stop, output that was written in full still counts as cancelled
    // and is not kept.
    if (!ran && result.done())
        result.status = ReplaceStreamResult::Status::Cancelled;
    return result;
}

// The caller picks readPath: on the rename route it is the file itself, and on the in-place route
// it is the backup the new content is read from.
void FileReplacer::tellWhy(const ReplaceStreamResult& result, const std::string& readPath) {
    switch (result.status) {
    case ReplaceStreamResult::Status::Done:
    case ReplaceStreamResult::Status::Cancelled:
        break;
    case ReplaceStreamResult::Status::TooLarge:
        tellTooLarge();
        break;
    case ReplaceStreamResult::Status::ReadFailed:
        showMessage(m_ui, msg::OpenFailed, readPath + "\n", BoxStyle::Error);
        break;
    case ReplaceStreamResult::Status::WriteFailed:
        showMessage(m_ui, msg::WriteFailed, m_path + "\n", BoxStyle::Error);
        break;
    }
}

std::int64_t FileReplacer::rewriteByRename(const Write& write) {
    // The file is replaced, not written, but one we may not write is refused all the same.
    ReplacingFile newContent;
    // The probe descriptor is closed at once; only whether it opened matters.
    const bool writable = UniqueFd(openFileForWriting(m_path, O_WRONLY)).valid();
    if (!writable || !newContent.open(m_path)) {
        showMessage(m_ui, msg::OpenFailed, m_path + "\n", BoxStyle::Error);
        return 0;
    }
    // The new content is read from the opened file and written to the new file beside it.
    const ReplaceStreamResult result = runWrite(write, m_fd.get(), newContent.fd());
    if (!result.done()) {
        tellWhy(result, m_path);
        return 0;
    }
    // This check follows the write, so a change made during the read leaves the new file
    // uncommitted.
    if (!unchanged()) {
        showMessage(m_ui, msg::ChangedWhileReplacing, m_path + "\n", BoxStyle::Error);
        return 0;
    }
    if (result.count == 0) {
        showMessage(m_ui, msg::NoOccurrences, {}, BoxStyle::Information);
        return 0;
    }
    // The disk takes the new file while the backup is made.
    FileSync onDisk(newContent.reader());
    PendingBackup backup;
    if (!backUp(backup, false))
        return 0;
    // InPlace is the only ending that reports a count.
    enum class End { InPlace, Stopped, Failed, BackupFailed } end = End::InPlace;
    {
        // The file's name changes hands here: a signal waits until it has.
        const TerminationHold hold;
        bool syncFailed = false;
        // syncFailed separates a failed wait, which is told as a write failure, from a stop by the
        // runner, which is told nothing.
        const bool synced = m_runner([&](const ProgressFn&) {
            syncFailed = !onDisk.wait();
            return !syncFailed;
        });
        // The backup is committed before the new file takes the name, and it is withdrawn if that
        // takeover fails.
        if (!synced)
            end = syncFailed ? End::Failed : End::Stopped;
        else if (!backup.commit())
            end = End::BackupFailed;
        else if (!newContent.commit()) {
            backup.withdraw();
            end = End::Failed;
        }
    }
    if (end == End::Failed)
        showMessage(m_ui, msg::WriteFailed, m_path + "\n", BoxStyle::Error);
    else if (end == End::BackupFailed)
        showMessage(m_ui, msg::BackupFailed, backup.backupPath() + "\n", BoxStyle::Error);
    return end == End::InPlace ? result.count : 0;
}

std::int64_t FileReplacer::rewriteInPlace(const Write& write,
                                          const std::function<bool(int backup)>& check) {
    PendingBackup backup;
    if (!backUp(backup, true))
        return 0;
    // The backup is on disk whole: the new content is made from it, and it puts the previous
    // content back should the rewrite not complete.
    UniqueFd old = backup.openMade();
    if (!old.valid()) {
        showMessage(m_ui, msg::OpenFailed, backup.backupPath() + "\n", BoxStyle::Error);
        return 0;
    }
    if (check && !check(old.get()))
        return 0;
    // Opened without truncating: should it not open, or the backup not take its name, the
    // file and an older backup stay as they were.
    UniqueFd file(openFileForWriting(m_path, O_WRONLY));
    if (!file.valid()) {
        showMessage(m_ui, msg::OpenFailed, m_path + "\n", BoxStyle::Error);
        return 0;
    }
    // The backup takes its name only after the file has opened for writing.
    if (!backup.commit()) {
        showMessage(m_ui, msg::BackupFailed, backup.backupPath() + "\n", BoxStyle::Error);
        return 0;
    }
    ReplaceStreamResult result;
    bool whole = true;
    {
        // From here until the file is complete or has its previous content back, a termination
        // signal only stops the writing.
        const TerminationHold hold;
        (void)m_notes.noteRewrite(m_path, backup.backupPath());
        if (::ftruncate(file.get(), 0) == 0)
            result = runWrite(write, old.get(), file.get());
        else
            result.status = ReplaceStreamResult::Status::WriteFailed;
        // close can report a failed write; the file is then opened again so that restore has a
        // descriptor.
        if (result.done() && !file.close()) {
            result.status = ReplaceStreamResult::Status::WriteFailed;
            file.reset(openFileForWriting(m_path, O_WRONLY));
        }
        // A failed or stopped write puts the backup's bytes back; whole turns false if the file
        // cannot be opened or the copy fails.
        if (!result.done())
            whole = file.valid() && restore(file.get(), old.get());
        file.reset();
        // A file that could not be put back stays noted as incomplete.
        if (whole)
            m_notes.clearRewriteNote();
    }
    // When the file was put back, the reason is told with the backup as the path that was read.
    if (!whole)
        showMessage(m_ui, msg::WriteFailed, m_path + "\n", BoxStyle::Error);
    else
        tellWhy(result, backup.backupPath());
    return result.done() ? result.count : 0;
}

bool FileReplacer::backUp(PendingBackup& backup, bool forRewriteInPlace) {
    // attempted separates a runner that never ran the pass, which is told nothing, from a prepare
    // that failed.
    bool attempted = false;
    bool made = false;
    const bool ran = m_runner([&](const ProgressFn&) {
        attempted = true;
        made = backup.prepare(m_path, forRewriteInPlace
                                          ? PendingBackup::Kind::Copy
                                          : PendingBackup::Kind::SecondNameWherePossible);
        return made;
    });
    if (attempted && !made)
        showMessage(m_ui, msg::BackupFailed, backupPathFor(m_path) + "\n", BoxStyle::Error);
    return ran && made;
}

} // namespace byzel
