#pragma once

#include "core/ui/progress.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace byzel {

class ByteSource;
class MarkerTable;
class UiPort;
struct KeptFile;

// Shows the folder of a file in the system's file manager; false (after its message) when the
// file manager cannot be started.
using FolderShower = std::function<bool(const std::string& path)>;

// The folder part of a path: everything before its last separator ("/" or "\"), empty for a
// bare name.
[[nodiscard]] std::string folderOfPath(std::string_view path);

// The indexes 0 .. count-1: every marker, in table order.
[[nodiscard]] std::vector<int> allMarkerIndexes(const MarkerTable& markers);

// How many of the listed markers' bytes a file of fileSize bytes holds, and how many of the
// markers reach past its end (or lie wholly beyond it, as a shrinking replace may leave them).
struct MarkerBytesHeld {
    std::int64_t bytes = 0;
    int cutShort = 0;
};
[[nodiscard]] MarkerBytesHeld markerBytesHeld(const MarkerTable& markers,
                                              std::span<const int> indexes, std::int64_t fileSize);

enum class MarkerBytesResult { Written, CannotCreate, WriteFailed, Stopped };

// Writes the bytes under the listed markers, in list order and with nothing between them, to
// path, telling progress as it goes. A marker whose bytes run out ends early and the rest are
// still copied. The file is written beside path and put in its place only when complete, so
// unless it was written path stays as it was. Shows nothing.
[[nodiscard]] MarkerBytesResult
copyMarkerBytes(const ByteSource& source, const MarkerTable& markers, std::span<const int> indexes,
                const std::string& path, const ProgressFn& progress = {});
// The same, telling failures: msg::OpenFailed (with the path) when the file cannot be created and
// msg::WriteFailed when writing fails.
[[nodiscard]] bool writeMarkerBytes(const ByteSource& source, const MarkerTable& markers,
                                    std::span<const int> indexes, const std::string& path,
                                    UiPort& ui);

// Creates a file from the listed markers: asks for its name, refuses the kept files (the work's
// own), asks msg::AskOverwriteFile before replacing an existing file, writes it through runPass,
// then offers with msg::AskShowSavedFolder to show its folder, saying first how many markers ended
// at the file's end. False, without asking anything, when the list is empty or names a marker that
// does not exist; false after msg::MarkersHoldNoBytes when the markers hold no byte of the file;
// false too when the user cancels or declines, the name is refused or writing fails.
bool writeMarkersToFile(const ByteSource& source, const MarkerTable& markers,
                        std::span<const int> indexes, std::span<const KeptFile> kept, UiPort& ui,
                        const FolderShower& showFolder, const PassRunner& runPass = runPassHere);

} // namespace byzel
