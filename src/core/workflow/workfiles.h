#pragma once

#include "core/ui/savetarget.h"

#include <vector>

namespace byzel {

class Work;

// Whether saving may replace the work's marker file: only saving the work itself may.
enum class OwnMarkerFile { Kept, MayBeReplaced };

// The work's own files, which no file the user saves may replace: the dump file with the copy
// it is read from (msg::DumpFileNotATarget), and the marker file (msg::MarkerFileNotATarget).
// Writing the dump file would rewrite it without its backup, under the markers laid over it.
[[nodiscard]] std::vector<KeptFile> workFilesKept(const Work& work,
                                                  OwnMarkerFile markerFile = OwnMarkerFile::Kept);

} // namespace byzel
