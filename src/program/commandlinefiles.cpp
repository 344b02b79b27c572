/*
 * Checks for the command line's file options: why a named file failed to open, found through stat,
 * and whether an output names a file the work keeps, compared with sameFile.
 */
#include "program/commandlinefiles.h"

#include "core/ui/savetarget.h"
#include "core/workflow/work.h"
#include "core/workflow/workfiles.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/stat.h>

namespace byzel {

std::string whyNotOpened(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::string(": ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return ": is a folder";
    // The file exists and is not a folder: opening has already said why.
    return {};
}

bool refuseWorkFileAsOutput(const Work& work, const std::string& output) {
    for (const KeptFile& kept : workFilesKept(work))
        if (sameFile(output, kept.path)) {
            std::cerr << "byzel: " << output << ": is a file being read; choose another output\n";
            return true;
        }
    return false;
}

} // namespace byzel
