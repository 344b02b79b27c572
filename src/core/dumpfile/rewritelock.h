#pragma once

#include "core/dumpfile/uniquefd.h"

#include <string>

namespace byzel {

// An exclusive lock on a file for the time of a rewrite, so that two rewrites of one file (two
// windows, the program and byzel-cli, two scripts) never run at once: the second would read
// the content the first is replacing, and one of the two would be lost. Advisory, as every lock
// on Linux: it keeps out whoever asks for it too.
class RewriteLock {
public:
    enum class Result {
        Locked,
        // Another rewrite holds the file.
        Busy,
        // The file cannot be opened to be locked.
        Failed,
    };

    // Takes the lock on the file path names now, without waiting. A file that another rewrite
    // replaced while the lock was being taken is looked up again, so the lock is always on the
    // file that has the name.
    [[nodiscard]] Result lock(const std::string& path);
    [[nodiscard]] bool locked() const { return m_fd.valid(); }
    void unlock() { m_fd.reset(); }

private:
    UniqueFd m_fd;
};

} // namespace byzel
