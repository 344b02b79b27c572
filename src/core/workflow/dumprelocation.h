#pragma once

#include "core/markerfile/headerblock.h"

#include <string>
#include <string_view>
#include <vector>

namespace byzel {

// The file name at the end of a stored dump path, cut at its last "\" or "/" so that paths
// written on Windows ("C:\work\data.bin") still name their file here. Empty when the path has
// no folder part: such a path cannot have moved anywhere we would look.
[[nodiscard]] std::string storedFileName(std::string_view storedPath);

// Whether a stored path names a place on some machine: from the root of a file system here
// ("/home/u/data.bin"), or on Windows with a drive ("C:\work\data.bin", "C:data.bin"), a server
// ("\\server\share\data.bin") or the root of the current drive ("\work\data.bin"). Any other
// path says where the dump file lies only as seen from the marker file.
[[nodiscard]] bool isAnchoredPath(std::string_view storedPath);

// The places a dump file that is no longer where the marker file says may have gone, in the
// order they are tried: the marker file's own folder, then the "SampleData" folder beside the
// program. Only the file name counts; a file of that name is taken whatever it holds.
[[nodiscard]] std::vector<std::string> movedDumpFileCandidates(const HeaderBlock& header,
                                                               std::string_view programFolder,
                                                               std::string_view markerFilePath);

struct DumpFilePlace {
    std::string path;
    // Somewhere else than the marker file says.
    bool moved = false;
};

// Every place to try for the dump file of a marker file, in order. A stored path that names a
// place is tried there (when it is a path of this system), then where it may have moved to. A
// relative stored path is looked for only by its file name beside the marker file: never in the
// current directory, which is wherever the program happened to start, nor in the program's
// sample folder, which would hand a copied work the original's file.
[[nodiscard]] std::vector<DumpFilePlace> dumpFilePlaces(const HeaderBlock& header,
                                                        std::string_view programFolder,
                                                        std::string_view markerFilePath);

} // namespace byzel
