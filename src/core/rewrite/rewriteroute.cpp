/*
 * Decides whether a new file may replace the dump file by rename rather than by a rewrite in
 * place.
 */
#include "core/rewrite/rewriteroute.h"

#include "core/dumpfile/backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace byzel {

bool replaceableByRename(const std::string& path) {
    struct stat st;
    if (backupPathFor(path).empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1 || st.st_uid != ::geteuid())
        return false;
    std::error_code ec;
    // The canonical path resolves symbolic links, so the folder checked is the real file's folder.
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    return !ec && ::access(file.parent_path().c_str(), W_OK | X_OK) == 0;
}

} // namespace byzel
