/*
 * Saves the bytes under chosen markers into a new file. writeMarkersToFile checks the indexes and
 * uses markerBytesHeld to refuse a selection that holds no byte. It then asks for a path, checks
 * it against the kept files, and runs copyMarkerBytes inside runPass so the copy can show progress
 * and be stopped. copyMarkerBytes writes through a ReplacingFile and copies each marker in blocks
 * via copyMarker, all through one shared buffer, and commits only after every marker.
 * writeMarkerBytes does the same copy with no dialogs or progress.
 */
#include "core/tools/markerfiles.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/replacingfile.h"
#include "core/markers/markertable.h"
#include "core/text/messages.h"
#include "core/ui/progress.h"
#include "core/ui/savetarget.h"
#include "core/ui/uiport.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace byzel {
namespace {

// Copies one marker's bytes, adding them to done.
MarkerBytesResult copyMarker(const ByteSource& source, const MarkerRecord& marker, int fd,
                             std::vector<std::uint8_t>& block, std::int64_t& done,
                             std::int64_t total, const ProgressFn& progress) {
    std::int64_t next = marker.start;
    // marker.end is inclusive, so end is one past it.
    const std::int64_t end = std::int64_t{marker.end} + 1;
    while (next < end) {
        // Each read takes at most one block: a 10-byte marker with a 4-byte block is read as 4, 4
        // and 2.
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(end - next, static_cast<std::int64_t>(block.size())));
        const std::int32_t got =
            source.readAt(static_cast<Offset>(next), std::span(block.data(), want));
        // A failed or empty read ends only this marker, so one reaching past the file writes what
        // exists and the later markers still follow.
        if (got <= 0)
            break;
        if (!writeAll(fd, block.data(), static_cast<std::size_t>(got)))
            return MarkerBytesResult::WriteFailed;
        next += got;
        done += got;
        // done runs across all markers; a false from progress returns Stopped, and copyMarkerBytes
        // then returns without commit.
        if (progress && !progress(done, total))
            return MarkerBytesResult::Stopped;
    }
    return MarkerBytesResult::Written;
}

} // namespace

MarkerBytesHeld markerBytesHeld(const MarkerTable& markers, std::span<const int> indexes,
                                std::int64_t fileSize) {
    MarkerBytesHeld held;
    for (const int index : indexes) {
        const MarkerRecord& marker = markers[index];
        // As the copy reads them: from the marker's start up to its end or the file's.
        const std::int64_t last = std::min<std::int64_t>(marker.end, fileSize - 1);
        const std::int64_t bytes =
            marker.start >= 0 && last >= marker.start ? last - marker.start + 1 : 0;
        if (marker.start < 0 || last < marker.end)
            ++held.cutShort;
        // The sum stops at the int64 maximum instead of overflowing.
        held.bytes = bytes > std::numeric_limits<std::int64_t>::max() - held.bytes
                         ? std::numeric_limits<std::int64_t>::max()
                         : held.bytes + bytes;
    }
    return held;
}

std::string folderOfPath(std::string_view path) {
    // A trailing separator is cut off ("dir/" gives "dir"), and "/a" gives empty.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::vector<int> allMarkerIndexes(const MarkerTable& markers) {
    std::vector<int> indexes(static_cast<std::size_t>(markers.count()));
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

MarkerBytesResult copyMarkerBytes(const ByteSource& source, const MarkerTable& markers,
                                  std::span<const int> indexes, const std::string& path,
                                  const ProgressFn& progress) {
    ReplacingFile file;
    if (!file.open(path))
        return MarkerBytesResult::CannotCreate;
    // Ranges of a foreign marker file may together count more bytes than 64 bits hold; the
    // total only paces the progress and sizes the block.
    std::int64_t total = 0;
    // On overflow __builtin_add_overflow returns true, and total is pinned to the maximum.
    for (const int index : indexes)
        if (__builtin_add_overflow(total, markers[index].byteCount(), &total))
            total = std::numeric_limits<std::int64_t>::max();
    // The block is no bigger than the copy needs and at least one byte, so a zero total still has
    // a buffer.
    std::vector<std::uint8_t> block(
        static_cast<std::size_t>(std::clamp<std::int64_t>(total, 1, kPassBlockSize)));
    std::int64_t done = 0;
    for (const int index : indexes) {
        const auto result =
            copyMarker(source, markers[index], file.fd(), block, done, total, progress);
        if (result != MarkerBytesResult::Written)
            return result;
    }
    // Only a copy that finished every marker is committed; a failed commit counts as a write
    // failure.
    return file.commit() ? MarkerBytesResult::Written : MarkerBytesResult::WriteFailed;
}

namespace {

// Tells why the file was not written; a stopped copy needs no words.
void reportFailure(MarkerBytesResult result, const std::string& path, UiPort& ui) {
    // Written and Stopped show nothing.
    if (result == MarkerBytesResult::CannotCreate)
        showMessage(ui, msg::OpenFailed, path + "\n", BoxStyle::Error);
    else if (result == MarkerBytesResult::WriteFailed)
        showMessage(ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
}

} // namespace

bool writeMarkerBytes(const ByteSource& source, const MarkerTable& markers,
                      std::span<const int> indexes, const std::string& path, UiPort& ui) {
    const auto result = copyMarkerBytes(source, markers, indexes, path);
    reportFailure(result, path, ui);
    return result == MarkerBytesResult::Written;
}

bool writeMarkersToFile(const ByteSource& source, const MarkerTable& markers,
                        std::span<const int> indexes, std::span<const KeptFile> kept, UiPort& ui,
                        const FolderShower& showFolder, const PassRunner& runPass) {
    // Any index outside the table returns false before anything is shown.
    if (indexes.empty() || static_cast<int>(indexes.size()) > markers.count() ||
        std::any_of(indexes.begin(), indexes.end(),
                    [&](int i) { return i < 0 || i >= markers.count(); }))
        return false;
    // Markers a shrinking replace left past the file's end hold no bytes to write.
    const MarkerBytesHeld held = markerBytesHeld(markers, indexes, source.size());
    // This is checked before the save dialog, so nobody is asked for a name when nothing would be
    // written.
    if (held.bytes == 0) {
        showMessage(ui, msg::MarkersHoldNoBytes, {}, BoxStyle::Information);
        return false;
    }
    FileDialogRequest request;
    request.title = "ファイルを指定";
    request.filter = "すべてのファイル(*.*)|*.*||";
    const std::string path = ui.chooseSaveFile(request);
    if (path.empty() || !confirmSaveTarget(path, kept, ui))
        return false;
    // Stopped is the starting value, so if runPass never calls the job, the result reads as
    // stopped and shows no message.
    auto result = MarkerBytesResult::Stopped;
    runPass([&](const ProgressFn& progress) {
        result = copyMarkerBytes(source, markers, indexes, path, progress);
        return result == MarkerBytesResult::Written;
    });
    reportFailure(result, path, ui);
    if (result != MarkerBytesResult::Written)
        return false;
    // The count comes from held, taken before the copy against the file's size then, and goes in
    // front of the question.
    const std::string cutShort = held.cutShort > 0
                                     ? std::to_string(held.cutShort) +
                                           std::string(stringText(msg::MarkersCutShortAtEnd)) + "\n"
                                     : std::string();
    if (showMessage(ui, msg::AskShowSavedFolder, cutShort, BoxStyle::YesNo) == Yes && showFolder)
        showFolder(path);
    return true;
}

} // namespace byzel
