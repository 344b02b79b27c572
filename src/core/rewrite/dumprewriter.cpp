/*
 * Carries out the two replace commands against the dump file on disk. Each command first checks
 * the pattern, takes the rewrite lock, rereads a changed file and refuses a read-only one. It then
 * opens a Source: the dump file itself when a renamed file can take its place, otherwise a fresh
 * scratch copy in the work folder. rewrite then dispatches on the Source. rewriteByRename fills a
 * ReplacingFile and putInPlace commits it together with the backup, while rewriteInPlace commits a
 * copy backup, truncates and refills the dump file, and restores it on failure. Every pass runs
 * through a PassRunner wrapped by stoppedByTermination.
 */
#include "core/rewrite/dumprewriter.h"

#include "core/dumpfile/backup.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/filesync.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/uniquefd.h"
#include "core/dumpfile/workfolder.h"
#include "core/dumpfile/writeaccess.h"
#include "core/rewrite/replacestream.h"
#include "core/rewrite/rewriteroute.h"
#include "core/ui/progress.h"
#include "core/ui/termination.h"
#include "core/ui/uiport.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace byzel {

struct DumpRewriter::Source {
    // Named when a read of it fails.
    std::string path;
    // Opened read-only on path by openSource, after any scratch copy is complete.
    UniqueFd fd;
    // Taken from fstat when opened; it is the progress total and the base of the grown-size check.
    std::int64_t size = 0;
    // The new content goes to a new file that then takes the dump file's place, so the dump
    // file's own data, read here, stays as it is. Otherwise this is the scratch copy and the
    // dump file is written anew in place.
    bool byRename = false;
};

namespace {

// 4 << 20 is 4194304 bytes; this is the block size of the hit copy and the step of the scratch
// copy.
constexpr std::size_t kCopyBlock = 4 << 20;

} // namespace

// Both runners are wrapped so a termination signal stops their passes; the counting runner is the
// same runner until setCountingRunner replaces it.
DumpRewriter::DumpRewriter(Work& work, DocumentWorkflow& workflow, UiPort& ui, WorkFolder& folder,
                           PassRunner runner)
    : m_work(work), m_workflow(workflow), m_ui(ui), m_folder(folder),
      m_runner(stoppedByTermination(std::move(runner))), m_countingRunner(m_runner) {}

// Wrapped like the main runner, so a termination signal also stops the counting passes.
void DumpRewriter::setCountingRunner(PassRunner runner) {
    m_countingRunner = stoppedByTermination(std::move(runner));
}

// Default sink for every rewritten byte; it succeeds only when writeAll wrote the whole span.
bool DumpRewriter::writeOut(int fd, std::span<const std::uint8_t> bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

int DumpRewriter::openDumpForWriting(const std::string& path, int flags) {
    return openForWriting(path, flags);
}

// The hit is checked twice: first against the working copy before asking anything, then, under the
// lock, against the file as it is now.
bool DumpRewriter::replaceCurrentHit(
    std::span<const std::uint8_t> pattern,
    const std::function<std::optional<ByteString>()>& readReplacement) {
    const SearchHit hit = m_work.searchHit();
    // The working copy must be complete before the bytes at the hit can be read from it.
    if (!hit.exists() || !m_workflow.finishDumpCopy(m_runner))
        return false;
    ByteString atHit(pattern.size());
    const auto got = m_work.dump().readAt(hit.start, atHit);
    // A short read counts as a mismatch, just like differing bytes.
    if (static_cast<std::size_t>(got) != pattern.size() ||
        !std::equal(atHit.begin(), atHit.end(), pattern.begin())) {
        showMessage(m_ui, msg::HitDiffersFromPattern, {}, BoxStyle::Error);
        return false;
    }
    const std::optional<ByteString> replacement = readReplacement();
    if (!replacement)
        return false;
    // Signed, so a shorter replacement shrinks the file: a 4-byte pattern and a 6-byte replacement
    // give +2, and a 2-byte replacement gives -2.
    const auto growth =
        static_cast<std::int64_t>(replacement->size()) - static_cast<std::int64_t>(pattern.size());
    if (!grownSizeFits(m_work.dump().size(), growth, m_largestSize)) {
        tellTooLarge();
        return false;
    }
    if (refuseReadOnly())
        return false;
    // The wording of the question depends only on whether the length stays the same.
    const int question =
        replacement->size() == pattern.size() ? msg::AskReplaceHit : msg::AskReplaceOtherLength;
    if (showMessage(m_ui, question, {}, BoxStyle::YesNo) != Yes)
        return false;
    RewriteLock lock;
    // The read-only check is repeated under the lock because the file may have changed since the
    // first check; a true from reloadChangedDumpFile means the file was reread, and the rewrite
    // stops.
    if (!lockDumpFile(lock) || m_workflow.reloadChangedDumpFile() || refuseReadOnly())
        return false;
    const std::int64_t sizeBefore = m_work.dump().size();
    // openSource refuses a file shorter than the pattern, so the pread below cannot fall short for
    // that reason alone.
    std::optional<Source> scratch = openSource(pattern.size(), m_runner);
    if (!scratch)
        return false;
    const int in = scratch->fd.get();
    // The file is rewritten from what it holds now, which another program may have changed
    // since the working copy was taken.
    ByteString inFile(pattern.size());
    // pread leaves the descriptor's offset alone; the content writer below seeks explicitly
    // anyway.
    if (::pread(in, inFile.data(), inFile.size(), static_cast<off_t>(hit.start)) !=
            static_cast<ssize_t>(inFile.size()) ||
        !std::equal(inFile.begin(), inFile.end(), pattern.begin())) {
        showMessage(m_ui, msg::HitDiffersFromPattern, {}, BoxStyle::Error);
        return false;
    }
    // Rechecked against the size on disk, which can differ from the working copy's size.
    if (!grownSizeFits(scratch->size, growth, m_largestSize)) {
        tellTooLarge();
        return false;
    }
    // Copies count bytes (all that are left when count is negative) from the scratch copy.
    auto copy = [&](int out, std::int64_t count, const ProgressFn& progress,
                    std::int64_t& done) -> Outcome {
        std::vector<std::uint8_t> block(kCopyBlock);
        // A negative count copies up to end of file; reaching end of file while a positive count
        // remains is a read failure. done is shared across both calls, so with size 100, hit at 10
        // and a 4-byte pattern, progress ends at 96 of 100.
        while (count != 0) {
            const std::size_t want = count < 0
                                         ? block.size()
                                         : static_cast<std::size_t>(std::min<std::int64_t>(
                                               count, static_cast<std::int64_t>(block.size())));
            const long n = readSome(in, block.data(), want);
            if (n < 0 || (n == 0 && count > 0))
                return Outcome::ReadFailed;
            if (n == 0)
                break;
            if (!writeOut(out, std::span(block.data(), static_cast<std::size_t>(n))))
                return Outcome::WriteFailed;
            if (count > 0)
                count -= n;
            done += n;
            if (progress && !progress(done, scratch->size))
                return Outcome::Cancelled;
        }
        return Outcome::Written;
    };
    // New content is the prefix, the replacement, then the rest: for a hit at 10 with a 4-byte
    // pattern, bytes 0 to 9 are copied, the replacement is written, and copying resumes at byte
    // 14.
    const bool written = rewrite(*scratch, [&](int out, const ProgressFn& progress) {
        std::int64_t done = 0;
        // Reading starts from the beginning, whatever offset the descriptor was left at.
        if (::lseek(in, 0, SEEK_SET) != 0)
            return Outcome::ReadFailed;
        if (Outcome o = copy(out, hit.start, progress, done); o != Outcome::Written)
            return o;
        if (!writeOut(out, *replacement))
            return Outcome::WriteFailed;
        if (::lseek(in, static_cast<off_t>(hit.start) + static_cast<off_t>(pattern.size()),
                    SEEK_SET) < 0)
            return Outcome::ReadFailed;
        return copy(out, -1, progress, done);
    });
    if (written) {
        showMessage(m_ui, msg::ReplaceDone, {}, BoxStyle::Information);
        // Compared with the size taken before the rewrite, so byte steps are dropped only when the
        // length actually changed.
        forgetByteStepsIfResized(sizeBefore);
    }
    return written;
}

bool DumpRewriter::replaceAllMatches(std::span<const std::uint8_t> pattern,
                                     std::span<const std::uint8_t> replacement) {
    // Until the user has agreed, the work only looks for the occurrences.
    if (!m_workflow.finishDumpCopy(m_countingRunner))
        return false;
    // Locking, rereading and the read-only check come before the scratch copy, so nothing is
    // copied for a rewrite that would be refused.
    RewriteLock lock;
    if (!lockDumpFile(lock) || m_workflow.reloadChangedDumpFile() || refuseReadOnly())
        return false;
    const std::int64_t sizeBefore = m_work.dump().size();
    // Uses the counting runner, so the scratch copy is also shown as part of the search phase.
    std::optional<Source> scratch = openSource(pattern.size(), m_countingRunner);
    if (!scratch)
        return false;
    // Through a rename, counting and writing happen in a single pass; the two-pass path below
    // applies only to the scratch copy.
    if (scratch->byRename) {
        const bool replaced = replaceAllByRename(*scratch, pattern, replacement);
        if (replaced)
            forgetByteStepsIfResized(sizeBefore);
        return replaced;
    }
    ReplaceStreamResult counted;
    // A null sink only counts matches; passing m_largestSize lets TooLarge come back before the
    // user is asked.
    const bool ran = m_countingRunner([&](const ProgressFn& progress) {
        counted = replaceAllInStream(scratch->fd.get(), nullptr, pattern, replacement,
                                     scratch->size, progress, m_largestSize);
        return true;
    });
    // A runner that did not run the pass, or a cancelled pass, ends the command without a message.
    if (!ran || counted.status == ReplaceStreamResult::Status::Cancelled)
        return false;
    if (counted.status == ReplaceStreamResult::Status::TooLarge) {
        tellTooLarge();
        return false;
    }
    // Any other failure of the counting pass is reported as a failure to read the scratch copy.
    if (!counted.done()) {
        showMessage(m_ui, msg::OpenFailed, scratch->path + "\n", BoxStyle::Error);
        return false;
    }
    if (!confirmReplaceAll(counted.count))
        return false;
    // The counting pass consumed the descriptor, so the writing pass needs it rewound to the
    // start.
    if (::lseek(scratch->fd.get(), 0, SEEK_SET) < 0) {
        showMessage(m_ui, msg::OpenFailed, scratch->path + "\n", BoxStyle::Error);
        return false;
    }
    std::int64_t replaced = 0;
    // replaced keeps the count of this pass, which is the one reported, not the earlier count.
    const bool written = rewrite(*scratch, [&](int out, const ProgressFn& progress) {
        const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
            return writeOut(out, bytes);
        };
        const ReplaceStreamResult r = replaceAllInStream(scratch->fd.get(), &sink, pattern,
                                                         replacement, scratch->size, progress);
        replaced = r.count;
        switch (r.status) {
        case ReplaceStreamResult::Status::Done:
            return Outcome::Written;
        case ReplaceStreamResult::Status::ReadFailed:
            return Outcome::ReadFailed;
        case ReplaceStreamResult::Status::WriteFailed:
            return Outcome::WriteFailed;
        // Cancelled and TooLarge both become Cancelled, so neither produces a write-failure
        // message.
        case ReplaceStreamResult::Status::Cancelled:
        case ReplaceStreamResult::Status::TooLarge:
            break;
        }
        return Outcome::Cancelled;
    });
    if (written) {
        reportReplaced(replaced);
        forgetByteStepsIfResized(sizeBefore);
    }
    return written;
}

// A count of zero is reported and treated as a refusal, so callers never proceed with nothing to
// replace.
bool DumpRewriter::confirmReplaceAll(std::int64_t count) {
    if (count == 0) {
        showMessage(m_ui, msg::NoOccurrences, {}, BoxStyle::Information);
        return false;
    }
    // The count is put into the lead text of the question.
    const std::string found = "該当 " + std::to_string(count) + "件\n";
    return showMessage(m_ui, msg::AskReplaceAll, found, BoxStyle::YesNo) == Yes;
}

// Stored so replacedCount reports it after a successful replace all.
void DumpRewriter::reportReplaced(std::int64_t count) {
    m_replaced = count;
    showMessage(m_ui, msg::ReplaceDone, std::to_string(count) + "件 ", BoxStyle::Information);
}

// Unlike the scratch path, the file is written before the user is asked; declining leaves the dump
// file untouched because newContent is never committed.
bool DumpRewriter::replaceAllByRename(Source& source, std::span<const std::uint8_t> pattern,
                                      std::span<const std::uint8_t> replacement) {
    // One pass counts the occurrences and writes the new content beside the dump file; it takes
    // the dump file's place only once the user agrees.
    const std::string path = m_work.dump().path();
    // The new file is opened beside the dump file's path.
    ReplacingFile newContent;
    if (!newContent.open(path)) {
        showMessage(m_ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
        return false;
    }
    ReplaceStreamResult result;
    // Preset to Cancelled so that a runner that never calls the pass is handled as a stop.
    result.status = ReplaceStreamResult::Status::Cancelled;
    const bool ran = m_countingRunner([&](const ProgressFn& progress) {
        // The new file is synced before it takes the dump file's place; most of it is on its
        // way to the disk by then.
        EarlyWriteback writeback(newContent.fd());
        // Each successful write tells EarlyWriteback how many bytes were added.
        const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
            if (!writeOut(newContent.fd(), bytes))
                return false;
            writeback.added(bytes.size());
            return true;
        };
        result = replaceAllInStream(source.fd.get(), &sink, pattern, replacement, source.size,
                                    progress, m_largestSize);
        return true;
    });
    // When the runner did not run, the result is treated as Cancelled whatever the pass left.
    switch (ran ? result.status : ReplaceStreamResult::Status::Cancelled) {
    case ReplaceStreamResult::Status::Done:
        break;
    case ReplaceStreamResult::Status::TooLarge:
        tellTooLarge();
        return false;
    case ReplaceStreamResult::Status::ReadFailed:
        showMessage(m_ui, msg::OpenFailed, source.path + "\n", BoxStyle::Error);
        return false;
    case ReplaceStreamResult::Status::WriteFailed:
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
        return false;
    case ReplaceStreamResult::Status::Cancelled:
        return false;
    }
    // While the user reads the question, the new file goes to the disk.
    std::optional<FileSync> onDisk;
    // The sync starts only when there is something to replace; with a count of 0,
    // confirmReplaceAll returns false, so *onDisk is never reached while empty.
    if (result.count > 0)
        onDisk.emplace(newContent.reader());
    PendingBackup backup;
    // false asks for a second name where possible rather than a copy.
    if (!confirmReplaceAll(result.count) || !backUp(backup, false))
        return false;
    if (!putInPlace(newContent, *onDisk, backup))
        return false;
    reportReplaced(result.count);
    return true;
}

bool DumpRewriter::putInPlace(ReplacingFile& newContent, FileSync& onDisk, PendingBackup& backup) {
    const std::string path = m_work.dump().path();
    // Stopped is a stop with no message; Failed and BackupFailed are each reported below.
    enum class Result { InPlace, Stopped, Failed, BackupFailed };
    Result result = Result::InPlace;
    bool reopened = false;
    {
        // The dump file's name changes hands here: a signal waits until it has.
        const TerminationHold hold;
        // The view reads the new file, and its working copy is made, while the file goes to
        // the disk.
        UniqueFd reader = newContent.reader();
        // When a reader exists, the view is reopened on the new file before the commit, so loading
        // overlaps the sync.
        const bool readAhead = reader.valid();
        reopened = readAhead && m_workflow.reopenDumpFile(path, true, std::move(reader));
        // A slow disk may take long to take the rest; the window stays alive meanwhile, and a
        // stop leaves the dump file as it was.
        bool syncFailed = false;
        // The runner returns false both when the sync fails and when the user stops it; syncFailed
        // tells the two apart.
        const bool synced = m_runner([&syncFailed, &onDisk](const ProgressFn&) {
            syncFailed = !onDisk.wait();
            return !syncFailed;
        });
        // The backup takes its name before the new file takes the dump file's, and a failed second
        // step withdraws the backup.
        if (!synced)
            result = syncFailed ? Result::Failed : Result::Stopped;
        else if (!backup.commit())
            result = Result::BackupFailed;
        else if (!newContent.commit()) {
            backup.withdraw();
            result = Result::Failed;
        }
        // When the commit did not happen and the view was already reading the new file, it is
        // reopened on the dump file still in place.
        if (result != Result::InPlace) {
            if (readAhead)
                m_workflow.reopenDumpFile(path, true);
        } else if (!readAhead) {
            // Without a reader, the view is reopened only after the new file is in place.
            reopened = m_workflow.reopenDumpFile(path, true);
        }
    }
    if (result == Result::Failed)
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
    else if (result == Result::BackupFailed)
        showMessage(m_ui, msg::BackupFailed, backup.backupPath() + "\n", BoxStyle::Error);
    // A stopped sync returns false without any message.
    if (result != Result::InPlace)
        return false;
    // The work is marked modified only when the view reads the new content.
    if (reopened)
        m_work.setModified(true);
    return true;
}

bool DumpRewriter::refuseReadOnly() {
    const std::string& path = m_work.dump().path();
    // The probe goes through the virtual opener, so a test override also decides the read-only
    // check.
    if (!isReadOnlyFile(path, [this](const std::string& file, int flags) {
            return openDumpForWriting(file, flags);
        }))
        return false;
    showMessage(m_ui, msg::DumpFileReadOnly, path + "\n", BoxStyle::Error);
    return true;
}

bool DumpRewriter::lockDumpFile(RewriteLock& lock) {
    const std::string& path = m_work.dump().path();
    // A lock held by another rewrite is reported as busy; any other failure is reported as a
    // failure to open the dump file.
    switch (lock.lock(path)) {
    case RewriteLock::Result::Locked:
        return true;
    case RewriteLock::Result::Busy:
        showMessage(m_ui, msg::RewriteBusy, path + "\n", BoxStyle::Error);
        return false;
    case RewriteLock::Result::Failed:
        break;
    }
    showMessage(m_ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
    return false;
}

void DumpRewriter::tellTooLarge() {
    showMessage(m_ui, msg::TooLarge, m_work.dump().path() + "\n", BoxStyle::Error);
}

std::optional<DumpRewriter::Source> DumpRewriter::openSource(std::size_t patternLength,
                                                             const PassRunner& runner) {
    Source source;
    const std::string& dumpPath = m_work.dump().path();
    // No copy is needed here: the dump file is only read and is then replaced by a new file.
    if (replaceableByRename(dumpPath)) {
        source.path = dumpPath;
        source.byRename = true;
    } else {
        source.path = m_folder.filePath(kScratchFileName);
        // An empty path means the work folder gave no place for the scratch file.
        if (source.path.empty()) {
            showMessage(m_ui, msg::ScratchPathFailed, {}, BoxStyle::Error);
            return std::nullopt;
        }
        // O_NONBLOCK keeps the open from waiting on a FIFO, and S_ISREG then refuses anything that
        // is not a regular file.
        UniqueFd dump(::open(dumpPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        // O_TRUNC discards any earlier scratch file, O_NOFOLLOW refuses a symbolic link at its
        // path, and 0600 limits access to the owner.
        UniqueFd copy(::open(source.path.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        struct stat st;
        if (!dump.valid() || !copy.valid() || ::fstat(dump.get(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
            showMessage(m_ui, msg::ScratchCopyFailed, {}, BoxStyle::Error);
            return std::nullopt;
        }
        // A large file takes a while to copy: behind the progress dialog, and it may be stopped.
        const Outcome copied = runWrite(
            [&dump](int out, const ProgressFn& progress) {
                bool stopped = false;
                const bool complete = copyFileData(
                    dump.get(), out,
                    [&](std::int64_t done, std::int64_t total) {
                        stopped = progress && !progress(done, total);
                        return !stopped;
                    },
                    static_cast<std::int64_t>(kCopyBlock));
                // stopped tells a cancel apart from an incomplete copy, which is reported as a
                // write failure.
                return complete  ? Outcome::Written
                       : stopped ? Outcome::Cancelled
                                 : Outcome::WriteFailed;
            },
            copy.get(), runner);
        if (copied == Outcome::Cancelled)
            return std::nullopt;
        // An error that appears only at close also fails the copy.
        if (copied != Outcome::Written || !copy.close()) {
            showMessage(m_ui, msg::ScratchCopyFailed, {}, BoxStyle::Error);
            return std::nullopt;
        }
    }
    // Both kinds of Source are reopened read-only here, and their size comes from this descriptor.
    source.fd.reset(::open(source.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!source.fd.valid() || ::fstat(source.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        showMessage(m_ui, msg::OpenFailed, source.path + "\n", BoxStyle::Error);
        return std::nullopt;
    }
    source.size = st.st_size;
    // A file shorter than the pattern cannot contain it, so the user is told and nothing is
    // written.
    if (source.size < static_cast<std::int64_t>(patternLength)) {
        showMessage(m_ui, msg::PatternLongerThanFile, {}, BoxStyle::Information);
        return std::nullopt;
    }
    return source;
}

bool DumpRewriter::rewrite(Source& source, const WriteContent& write) {
    return source.byRename ? rewriteByRename(source, write) : rewriteInPlace(source, write);
}

bool DumpRewriter::rewriteByRename(Source& source, const WriteContent& write) {
    const std::string path = m_work.dump().path();
    // The backup is only prepared here; putInPlace gives it its name together with the new file.
    PendingBackup backup;
    if (!backUp(backup, false))
        return false;
    // The file is replaced, not written, but one we may not write is refused all the same.
    const bool writable = UniqueFd(openDumpForWriting(path, O_WRONLY)).valid();
    ReplacingFile newContent;
    // writable comes from opening the dump file for writing and closing it again at once.
    if (!writable || !newContent.open(path)) {
        showMessage(m_ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
        return false;
    }
    const Outcome outcome = runWrite(write, newContent.fd(), m_runner);
    if (outcome == Outcome::ReadFailed)
        showMessage(m_ui, msg::OpenFailed, source.path + "\n", BoxStyle::Error);
    else if (outcome == Outcome::WriteFailed)
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
    if (outcome != Outcome::Written)
        return false;
    // The sync starts only after the whole file is written.
    FileSync onDisk(newContent.reader());
    return putInPlace(newContent, onDisk, backup);
}

DumpRewriter::Outcome DumpRewriter::runWrite(const WriteContent& write, int out,
                                             const PassRunner& runner) {
    // Stays Cancelled when the runner never calls the pass.
    Outcome outcome = Outcome::Cancelled;
    const bool ran = runner([&](const ProgressFn& progress) {
        outcome = write(out, progress);
        return true;
    });
    // A pass that wrote everything still counts as Cancelled when the runner reports a stop; a
    // failure outcome is kept as it is.
    return outcome == Outcome::Written && !ran ? Outcome::Cancelled : outcome;
}

bool DumpRewriter::rewriteInPlace(Source& scratch, const WriteContent& write) {
    const std::string path = m_work.dump().path();
    PendingBackup backup;
    // A file written in place needs a real copy, because its own data is about to be overwritten.
    if (!backUp(backup, true))
        return false;
    // Opened without truncating: should it not open, or the backup not take its name, the
    // dump file and an older backup stay as they were.
    UniqueFd dump(openDumpForWriting(path, O_WRONLY));
    if (!dump.valid()) {
        showMessage(m_ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
        return false;
    }
    // The backup is committed after the open succeeds and before any byte changes.
    if (!commitBackup(backup))
        return false;
    Outcome outcome = Outcome::Written;
    bool whole = true;
    {
        // From here until the file is complete or has its old content back, a termination
        // signal only stops the writing; the scratch copy is kept for the restore meanwhile.
        const TerminationHold hold;
        (void)m_folder.noteRewrite(path, backup.backupPath());
        // A failed truncate is a write failure, and that also leads to the restore below.
        outcome = ::ftruncate(dump.get(), 0) == 0 ? runWrite(write, dump.get(), m_runner)
                                                  : Outcome::WriteFailed;
        // Errors can show up only at close; the file is then reopened so the old content can be
        // put back.
        if (outcome == Outcome::Written && !dump.close()) {
            outcome = Outcome::WriteFailed;
            dump.reset(openDumpForWriting(path, O_WRONLY));
        }
        // whole stays false when there is no descriptor to restore through.
        if (outcome != Outcome::Written)
            whole = dump.valid() && restore(dump.get(), backup.backupPath(), scratch.fd.get());
        // Closed before the reload so the view reads the finished file.
        dump.reset();
        // A file that could not be put back stays noted as incomplete.
        if (whole)
            m_folder.clearRewriteNote();
        // A successful restore brings back the old content, so no reload is needed; after a
        // success or a failed restore, the content on disk is new and is read again.
        if (outcome == Outcome::Written || !whole)
            reload();
    }
    if (outcome == Outcome::ReadFailed)
        showMessage(m_ui, msg::OpenFailed, scratch.path + "\n", BoxStyle::Error);
    else if (outcome == Outcome::WriteFailed || !whole)
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
    return outcome == Outcome::Written;
}

bool DumpRewriter::restore(int dumpFd, const std::string& backupPath, int scratchFd) {
    UniqueFd backup(::open(backupPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // Falls back to the scratch descriptor when the backup does not open; a negative descriptor
    // ends the restore.
    const int source = backup.valid() ? backup.get() : scratchFd;
    if (source < 0 || ::lseek(source, 0, SEEK_SET) != 0)
        return false;
    // Truncates, rewinds and copies the source whole into the dump file.
    return ::ftruncate(dumpFd, 0) == 0 && ::lseek(dumpFd, 0, SEEK_SET) == 0 &&
           copyFileData(source, dumpFd);
}

bool DumpRewriter::backUp(PendingBackup& backup, bool forRewriteInPlace) {
    const std::string path = m_work.dump().path();
    // attempted separates a runner that never ran the pass, which gets no message, from a backup
    // that failed.
    bool attempted = false;
    bool made = false;
    const bool ran = m_runner([&](const ProgressFn&) {
        attempted = true;
        made =
            backup.prepare(path, forRewriteInPlace ? PendingBackup::Kind::Copy
                                                   : PendingBackup::Kind::SecondNameWherePossible);
        return made;
    });
    // The path for the message comes from backupPathFor, which does not depend on what prepare
    // managed to set.
    if (attempted && !made)
        showMessage(m_ui, msg::BackupFailed, backupPathFor(path) + "\n", BoxStyle::Error);
    return ran && made;
}

bool DumpRewriter::commitBackup(PendingBackup& backup) {
    // A file written in place needs its backup under its name before the first byte.
    if (backup.commit())
        return true;
    showMessage(m_ui, msg::BackupFailed, backup.backupPath() + "\n", BoxStyle::Error);
    return false;
}

// Marks the work modified only when the reopen succeeds.
void DumpRewriter::reload() {
    const std::string path = m_work.dump().path();
    if (m_workflow.reopenDumpFile(path, true))
        m_work.setModified(true);
}

} // namespace byzel
