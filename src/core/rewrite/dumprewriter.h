#pragma once

#include "core/base/types.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/search/hextext.h"
#include "core/ui/progress.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace byzel {

class DocumentWorkflow;
struct HistoryStep;
class FileSync;
class PendingBackup;
class ReplacingFile;
class RewriteLock;
class UiPort;
class Work;
class WorkFolder;
class UniqueFd;

// Rewrites the dump file itself: replacing a search hit or every occurrence of a pattern
// through the scratch copy, and overwriting bytes in place (a row of the binary editor, a value
// of the data inspector, and these again on undo and redo). A dump file the user may not write
// is refused before anything is touched. Each rewrite is confirmed, holds the dump file locked
// against other rewrites, is preceded by a backup beside the dump file (no backup, no rewrite;
// an older backup gives way only once the dump file is open for writing) and followed by a
// reload of the working copy with the top row kept. Should anything fail once the dump file is
// open for writing, the user cancel or a termination signal come, its previous content is put
// back: nobody keeps a half-written file. No rewrite makes the file larger than the largest
// size. A dump file read without a working copy that changed since it was opened is read again
// instead, and the rewrite is not done.
//
// Bytes overwritten in place are steps of the work's history; a replace that changes the
// file's size is not, and the byte steps before it can no longer be taken back.
class DumpRewriter {
public:
    DumpRewriter(Work& work, DocumentWorkflow& workflow, UiPort& ui, WorkFolder& folder,
                 PassRunner runner);
    virtual ~DumpRewriter() = default;
    DumpRewriter(const DumpRewriter&) = delete;
    DumpRewriter& operator=(const DumpRewriter&) = delete;

    // Replaces the n bytes at the search hit, which must still be the pattern, by the
    // replacement that readReplacement gives (nothing: stop). True when the file was rewritten.
    bool replaceCurrentHit(std::span<const std::uint8_t> pattern,
                           const std::function<std::optional<ByteString>()>& readReplacement);
    // Replaces every occurrence of pattern, occurrences not overlapping, after telling how many
    // there are. True when the file was rewritten.
    bool replaceAllMatches(std::span<const std::uint8_t> pattern,
                           std::span<const std::uint8_t> replacement);
    // Runs the passes of replace all before the user has agreed to it, which only look for the
    // occurrences (a display can say so); the runner given at construction runs them otherwise.
    void setCountingRunner(PassRunner runner);
    // The largest file a rewrite may make; for tests.
    void setLargestSize(std::int64_t bytes) { m_largestSize = bytes; }
    // Occurrences the last successful replace all replaced.
    [[nodiscard]] std::int64_t replacedCount() const { return m_replaced; }
    // Overwrites the bytes of a row from offset row * 16 after asking msg::AskWriteRow; the file
    // keeps its length. True when written.
    bool writeRow(Offset row, std::span<const std::uint8_t> bytes);
    // Overwrites the bytes from offset at on with a value of the type named, after asking with
    // the address, the type and the bytes before and after (msg::AskWriteValue); all of them or
    // none: should the dump file no longer reach past them, it is left alone
    // (msg::InspectFileChanged). True when written.
    bool writeAt(Offset at, std::span<const std::uint8_t> bytes, std::string_view type);
    // Takes the work's last step back (back) or the next one again, as undo and redo do. A
    // step that wrote bytes writes them over again, without asking, once the file is found to
    // hold what the step left there; should it hold something else, or have another size or
    // place, the step leaves the history (told) and nothing is written. Should the rewrite be
    // refused for now (read-only, busy, no backup), the history stays where it is. The step
    // taken, or nothing.
    const HistoryStep* takeHistoryStep(bool back);
    // Takes the last rewrite back after asking: the dump file and its backup swap names in one
    // step, so what the file holds now becomes the backup and nothing is lost either way; then
    // the file is read again. A file known by more than one name is refused. True when swapped.
    bool takeBackLastRewrite();

protected:
    // Where every byte of a rewrite goes; tests make it fail.
    virtual bool writeOut(int fd, std::span<const std::uint8_t> bytes);
    // Opens the dump file for writing, as openForWriting does; tests make it fail.
    virtual int openDumpForWriting(const std::string& path, int flags);

private:
    struct Source;
    enum class Outcome { Written, ReadFailed, WriteFailed, Cancelled };
    using WriteContent = std::function<Outcome(int out, const ProgressFn&)>;

    // Bytes overwritten in place, and how.
    struct Overwrite {
        Offset at = 0;
        std::span<const std::uint8_t> bytes;
        // A value must lie before the file's end whole; a row may end with the file.
        bool wholeOnly = false;
        // What the file must hold there now, when a step is taken back or again; empty for
        // anything.
        std::span<const std::uint8_t> expected;
        // The question asked first, 0 for none, and the text that leads it.
        int question = 0;
        std::string lead;
        // The history step the write becomes; empty when it is one already.
        std::string stepName;
    };
    enum class Overwritten { Written, FileDiffers, NotWritten };
    Overwritten overwrite(const Overwrite& request);

    // Tells (msg::DumpFileReadOnly) that the dump file may not be written, when so. True when
    // refused.
    bool refuseReadOnly();
    // Takes the rewrite lock on the dump file, or tells why it cannot be had.
    bool lockDumpFile(RewriteLock& lock);
    // After a rewrite that changed the file's size from sizeBefore: the bytes written in place
    // before it can no longer be written back where they were, and the user is told once.
    void forgetByteStepsIfResized(std::int64_t sizeBefore);
    // Tells (msg::TooLarge) that the rewrite would make the file too large; nothing was changed.
    void tellTooLarge();
    // Opens what the new content is made from: the dump file itself when a new file can take
    // its place, otherwise the scratch copy taken now.
    std::optional<Source> openSource(std::size_t patternLength, const PassRunner& runner);
    // Makes the backup, lets write produce the new content and puts it in the dump file's
    // place; should anything fail or the user cancel, the dump file keeps its old content.
    bool rewrite(Source& source, const WriteContent& write);
    // Writes a new file beside the dump file and renames it over the dump file when complete.
    bool rewriteByRename(Source& source, const WriteContent& write);
    // Puts the new file written beside the dump file in its place, once onDisk has it on disk,
    // giving the backup its name at the same moment, and reloads. Should that fail, the dump
    // file and the view stay as they were, and no backup names the data still in place.
    bool putInPlace(ReplacingFile& newContent, FileSync& onDisk, PendingBackup& backup);
    bool replaceAllByRename(Source& source, std::span<const std::uint8_t> pattern,
                            std::span<const std::uint8_t> replacement);
    // Truncates the dump file, lets write fill it and puts the old content back should that
    // not complete.
    bool rewriteInPlace(Source& scratch, const WriteContent& write);
    Outcome runWrite(const WriteContent& write, int out, const PassRunner& runner);
    // Makes the backup of the dump file under its passing name behind the progress dialog,
    // since copying a large file takes a while: a copy for a rewrite in place, otherwise a
    // second name where possible. Tells the user when it cannot be made. False when it was not
    // made or the user stopped it.
    bool backUp(PendingBackup& backup, bool forRewriteInPlace);
    // Gives a backup for a rewrite in place its name, now that the dump file is open for
    // writing; tells the user when it cannot be had.
    bool commitBackup(PendingBackup& backup);
    // Tells that replace all found nothing (false), or asks whether to replace the count found.
    bool confirmReplaceAll(std::int64_t count);
    void reportReplaced(std::int64_t count);
    // Puts the previous content back into the open dump file from the backup, or from the
    // scratch copy should the backup not open. False when that fails too.
    bool restore(int dumpFd, const std::string& backupPath, int scratchFd);
    void reload();

    Work& m_work;
    DocumentWorkflow& m_workflow;
    UiPort& m_ui;
    WorkFolder& m_folder;
    PassRunner m_runner;
    PassRunner m_countingRunner;
    std::int64_t m_replaced = 0;
    std::int64_t m_largestSize = kLargestDumpFileSize;
};

} // namespace byzel
