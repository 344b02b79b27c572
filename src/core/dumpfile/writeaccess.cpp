/*
 * Opens files for writing without blocking and judges, from owner permission bits and a trial
 * open, whether a file may not be written.
 */
#include "core/dumpfile/writeaccess.h"

#include "core/dumpfile/uniquefd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace byzel {

int openForWriting(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
}

bool isReadOnlyFile(const std::string& path, const WriteOpener& open) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & S_IWUSR) == 0)
        return true;
    // Opening without truncating changes nothing, not even the modification time.
    const UniqueFd probe(open(path, O_WRONLY));
    // Any other failure, such as a missing file, counts as not read-only, for the rewrite's open
    // to report.
    return !probe.valid() && (errno == EACCES || errno == EPERM || errno == EROFS);
}

} // namespace byzel
