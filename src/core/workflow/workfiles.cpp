/*
 * Lists the paths a save must not replace: both dump file paths while a file is open, and the
 * marker file only when the caller keeps it and the work has a name.
 */
#include "core/workflow/workfiles.h"

#include "core/text/messages.h"
#include "core/workflow/work.h"

namespace byzel {

std::vector<KeptFile> workFilesKept(const Work& work, OwnMarkerFile markerFile) {
    std::vector<KeptFile> kept;
    if (work.isOpen()) {
        kept.push_back({work.dump().path(), msg::DumpFileNotATarget});
        kept.push_back({work.dump().readingPath(), msg::DumpFileNotATarget});
    }
    if (markerFile == OwnMarkerFile::Kept && !work.isUnnamed())
        kept.push_back({work.markerFilePath(), msg::MarkerFileNotATarget});
    return kept;
}

} // namespace byzel
