/*
 * Derives display text from stored paths. fileNameOf cuts after the last slash or backslash;
 * windowTitle also drops the last extension, so "a.v2.mkg" gives "a.v2", and appends "*" when
 * modified.
 */
#include "core/workflow/worktitle.h"

namespace byzel {

std::string_view fileNameOf(std::string_view path) {
    auto sep = path.find_last_of("\\/");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string windowTitle(std::string_view markerFilePath, bool modified) {
    std::string title(kUnnamedMarkerFile);
    if (markerFilePath != kUnnamedMarkerFile) {
        std::string_view name = fileNameOf(markerFilePath);
        if (auto dot = name.rfind('.'); dot != std::string_view::npos)
            name = name.substr(0, dot);
        title = name;
    }
    if (modified)
        title += '*';
    return title;
}

} // namespace byzel
