#pragma once

#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/uniquefd.h"
#include "core/rewrite/replacestream.h"
#include "core/ui/progress.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>

namespace byzel {

class PendingBackup;
class RewriteLock;
class UiPort;
class WorkFolder;

// Replaces bytes in a file for a caller that needs no view of it and has asked already (the
// command line): the file is read where it lies, in one pass that writes the new content, with
// no working copy. The rules of the program's rewrites hold: a file the user may not write is
// refused before anything is touched (msg::DumpFileReadOnly); the file is locked against other
// rewrites meanwhile; its backup beside it comes first (no backup, no rewrite); should anything
// fail, or a termination signal come, the file keeps its previous content (or the complete new
// one), never a part; no replacement makes it larger than the largest size (msg::TooLarge); and
// should the file change while it is read, it is left as it is.
//
// A file of ours known by a single name, in a folder we may write, is replaced by the new file
// at once, its backup being a second name of the old data where the file system allows. Any
// other file is rewritten in place from its backup, and meanwhile a note in notes names it, so
// that the next run tells of a run killed outright half way.
class FileReplacer {
public:
    enum class OpenResult { Opened, Missing, Failed };

    FileReplacer(UiPort& ui, WorkFolder& notes, PassRunner runner);
    virtual ~FileReplacer() = default;
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Opens the file to be rewritten. Missing: no such file, or a folder, without a message.
    // Failed: no regular file or one that cannot be read (msg::OpenFailed), shown with the path in
    // front.
    OpenResult open(const std::string& path);
    [[nodiscard]] std::int64_t size() const { return m_size; }
    // The largest file a replacement may make; for tests.
    void setLargestSize(std::int64_t bytes) { m_largestSize = bytes; }

    // Replaces every occurrence of pattern, occurrences not overlapping, each search going on
    // after the bytes just replaced. The number of places replaced; 0 when the file was not
    // rewritten, and why was told (msg::NoOccurrences when the pattern does not occur).
    std::int64_t replaceAll(std::span<const std::uint8_t> pattern,
                            std::span<const std::uint8_t> replacement);
    // Replaces the bytes at offset, which must be the pattern (msg::HitDiffersFromPattern
    // otherwise). True when the file was rewritten.
    bool replaceAt(std::int64_t offset, std::span<const std::uint8_t> pattern,
                   std::span<const std::uint8_t> replacement);

protected:
    // Where every byte of the new content goes; tests make it fail.
    virtual bool writeOut(int fd, std::span<const std::uint8_t> bytes);
    // Opens the file for writing, as openForWriting does; tests make it fail.
    virtual int openFileForWriting(const std::string& path, int flags);

private:
    // Writes the new content, read from in, to out.
    using Write =
        std::function<ReplaceStreamResult(int in, const ByteSink& out, const ProgressFn& progress)>;

    // Takes the rewrite lock, after telling (msg::DumpFileReadOnly) of a file the user may not
    // write.
    bool lockFile(RewriteLock& lock);
    // Whether the file still has the size and modification time it had when opened.
    [[nodiscard]] bool unchanged() const;
    // Whether the bytes at offset of in are the pattern; tells when they are not.
    bool patternAt(int in, std::int64_t offset, std::span<const std::uint8_t> pattern);
    // Runs write from the start of in behind the progress.
    ReplaceStreamResult runWrite(const Write& write, int in, int out);
    // Tells why a write did not complete; a read failed on readPath.
    void tellWhy(const ReplaceStreamResult& result, const std::string& readPath);
    // Writes a new file beside the file from the file itself and puts it in the file's place
    // together with the backup; a write that replaced nothing changes nothing.
    std::int64_t rewriteByRename(const Write& write);
    // Makes the backup, then writes the file anew from it; the file keeps the previous content
    // should that not complete. check looks at the backup before anything is written; an
    // older backup gives way only once the file is open for writing.
    std::int64_t rewriteInPlace(const Write& write, const std::function<bool(int backup)>& check);
    // Makes the backup under its passing name; tells when it cannot be made.
    bool backUp(PendingBackup& backup, bool forRewriteInPlace);
    void tellTooLarge();

    UiPort& m_ui;
    WorkFolder& m_notes;
    PassRunner m_runner;
    std::string m_path;
    UniqueFd m_fd;
    std::int64_t m_size = 0;
    timespec m_modified{};
    std::int64_t m_largestSize = kLargestDumpFileSize;
};

} // namespace byzel
