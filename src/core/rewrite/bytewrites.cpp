/*
 * Writes bytes into the dump file in place, for row edits, typed values, and undo or redo of such
 * writes. Every write goes through overwrite, which asks the user, locks the file, prepares a
 * backup, and reads the bytes about to be replaced before it commits the backup and writes. A
 * failed write is put back from that backup. The replaced and written bytes, with the file's path
 * and size, become a history step. takeHistoryStep replays such a step only while the file keeps
 * that path and size, and it compares the bytes first.
 */
#include "core/dumpfile/backup.h"
#include "core/dumpfile/rewritelock.h"
#include "core/dumpfile/uniquefd.h"
#include "core/dumpfile/workfolder.h"
#include "core/markers/stepnames.h"
#include "core/rewrite/dumprewriter.h"
#include "core/search/hextext.h"
#include "core/text/messages.h"
#include "core/ui/termination.h"
#include "core/ui/uiport.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace byzel {
namespace {

// Upper-case hex with at least eight digits, so 0x1A2B gives 00001A2B; the buffer also fits the
// sixteen digits of any 64-bit value.
std::string addressText(Offset at) {
    char text[24];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(at));
    return text;
}

} // namespace

bool DumpRewriter::writeRow(Offset row, std::span<const std::uint8_t> bytes) {
    Overwrite request;
    // Rows are 16 bytes wide, so row 3 starts at offset 48.
    request.at = row * 16;
    request.bytes = bytes;
    request.question = msg::AskWriteRow;
    request.stepName = stepname::editRow(request.at);
    return overwrite(request) == Overwritten::Written;
}

bool DumpRewriter::writeAt(Offset at, std::span<const std::uint8_t> bytes, std::string_view type) {
    if (!m_workflow.finishDumpCopy(m_runner))
        return false;
    // What the list shows there now; the file itself is compared once it is locked.
    ByteString shown(bytes.size());
    // A negative result from readAt counts as zero bytes, so the question shows an empty
    // before-list; a short read shows only the bytes read.
    const auto got = std::max<std::int64_t>(m_work.dump().readAt(at, shown), 0);
    shown.resize(static_cast<std::size_t>(got));
    Overwrite request;
    request.at = at;
    request.bytes = bytes;
    request.wholeOnly = true;
    request.question = msg::AskWriteValue;
    request.lead = "アドレス " + addressText(at) + " の " + std::string(type) +
                   "\n変更前: " + byteListName(shown) + "\n変更後: " + byteListName(bytes) + "\n";
    request.stepName = stepname::writeValue(type, at);
    return overwrite(request) == Overwritten::Written;
}

// The backup is committed only after the file has proved to be regular, long enough and, when
// expected is set, unchanged; a refused write therefore leaves the older backup as it was.
DumpRewriter::Overwritten DumpRewriter::overwrite(const Overwrite& request) {
    if (!m_workflow.finishDumpCopy(m_runner) || refuseReadOnly())
        return Overwritten::NotWritten;
    if (request.question != 0 &&
        showMessage(m_ui, request.question, request.lead, BoxStyle::YesNo) != Yes)
        return Overwritten::NotWritten;
    RewriteLock lock;
    if (!lockDumpFile(lock))
        return Overwritten::NotWritten;
    // A file another program changed is shown anew before the user writes to it; a step taken
    // back or again looks at the file itself below.
    if ((m_workflow.reloadChangedDumpFile() && request.expected.empty()) || refuseReadOnly())
        return Overwritten::NotWritten;
    const std::string path = m_work.dump().path();
    PendingBackup backup;
    if (!backUp(backup, true))
        return Overwritten::NotWritten;
    // Should the dump file not open, an older backup stays as it was.
    UniqueFd dump(openDumpForWriting(path, O_RDWR));
    struct stat st;
    if (!dump.valid() || ::fstat(dump.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        showMessage(m_ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
        return Overwritten::NotWritten;
    }
    // Never past the end: the bytes are written in place and the file keeps its length.
    const off_t start = static_cast<off_t>(request.at);
    // Example: with a 100-byte file, writing 8 bytes at offset 96 gives a count of 4, and writing
    // at 120 gives 0, because the clamp's lower bound stops a negative remainder.
    const auto count = static_cast<std::size_t>(
        std::clamp<off_t>(st.st_size - start, 0, static_cast<off_t>(request.bytes.size())));
    if (request.wholeOnly && count < request.bytes.size()) {
        showMessage(m_ui, msg::InspectFileChanged, path + "\n", BoxStyle::Error);
        return Overwritten::NotWritten;
    }
    // The bytes there now become the step's way back, read from the file itself.
    ByteString before(count);
    if (::pread(dump.get(), before.data(), count, start) != static_cast<ssize_t>(count)) {
        showMessage(m_ui, msg::ReadFailed, path + "\n", BoxStyle::Error);
        return Overwritten::NotWritten;
    }
    // Undo and redo pass the bytes their step left behind as expected; any difference means the
    // file was changed at that place, and the caller drops that step.
    if (!request.expected.empty() &&
        !std::equal(before.begin(), before.end(), request.expected.begin(),
                    request.expected.end())) {
        showMessage(m_ui, msg::WrittenBytesChanged,
                    "アドレス " + addressText(request.at) + " からの " +
                        std::to_string(request.expected.size()) + " バイト",
                    BoxStyle::Error);
        return Overwritten::FileDiffers;
    }
    if (!commitBackup(backup))
        return Overwritten::NotWritten;
    const std::span<const std::uint8_t> written = request.bytes.first(count);
    bool ok = false;
    {
        const TerminationHold hold;
        (void)m_folder.noteRewrite(path, backup.backupPath());
        ok = ::lseek(dump.get(), start, SEEK_SET) == start && writeOut(dump.get(), written);
        bool whole = true;
        // A failing close counts as a failed write. The descriptor is reopened if close released
        // it, and then the file is restored from the backup.
        if (!ok || !dump.close()) {
            ok = false;
            if (!dump.valid())
                dump.reset(openDumpForWriting(path, O_RDWR));
            whole = dump.valid() && restore(dump.get(), backup.backupPath(), -1);
        }
        // A file that could not be put back stays noted as incomplete.
        if (whole)
            m_folder.clearRewriteNote();
        // A failed write that was restored left the file as it was, so nothing is reloaded; after
        // a success or a failed restore, the shown contents are refreshed.
        if (ok || !whole)
            reload();
    }
    if (!ok) {
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
        return Overwritten::NotWritten;
    }
    // Nothing is recorded for an empty write or for a request without a step name.
    if (!request.stepName.empty() && count > 0)
        m_work.recordByteWrite(request.stepName,
                               {request.at, std::move(before),
                                ByteString(written.begin(), written.end()), path, st.st_size});
    return Overwritten::Written;
}

const HistoryStep* DumpRewriter::takeHistoryStep(bool back) {
    const HistoryStep* step = back ? m_work.nextUndo() : m_work.nextRedo();
    if (step == nullptr || !step->bytes.exists())
        return back ? m_work.undo() : m_work.redo();
    const ByteWrite& bytes = step->bytes;
    // At another length the same offset holds other data, and another file other data still.
    struct stat st;
    // A mismatch in path or size forgets every byte step, not just this one, and the user is told
    // how many were forgotten.
    if (bytes.path != m_work.dump().path() || ::stat(bytes.path.c_str(), &st) != 0 ||
        st.st_size != bytes.fileSize) {
        const std::size_t forgotten = m_work.forgetByteSteps();
        showMessage(m_ui, msg::ByteStepsForgotten, std::to_string(forgotten),
                    BoxStyle::Information);
        return nullptr;
    }
    Overwrite request;
    request.at = bytes.at;
    request.bytes = back ? bytes.before : bytes.after;
    request.expected = back ? bytes.after : bytes.before;
    request.wholeOnly = true;
    // FileDiffers drops only this step; NotWritten keeps it, so the same undo or redo can be tried
    // again.
    switch (overwrite(request)) {
    case Overwritten::Written:
        return back ? m_work.undo() : m_work.redo();
    case Overwritten::FileDiffers:
        (void)m_work.forgetNextByteStep(back);
        break;
    case Overwritten::NotWritten:
        break;
    }
    return nullptr;
}

void DumpRewriter::forgetByteStepsIfResized(std::int64_t sizeBefore) {
    // Any change of length makes the offsets of the recorded byte steps point at other data, so
    // all of them are dropped.
    if (m_work.dump().size() == sizeBefore)
        return;
    if (const std::size_t forgotten = m_work.forgetByteSteps(); forgotten > 0)
        showMessage(m_ui, msg::ByteStepsForgotten, std::to_string(forgotten),
                    BoxStyle::Information);
}

} // namespace byzel
