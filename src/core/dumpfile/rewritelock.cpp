#include "core/dumpfile/rewritelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace byzel {
namespace {

// A file replaced this often while we take its lock is being rewritten by someone all the time.
constexpr int kAttempts = 10;

} // namespace

RewriteLock::Result RewriteLock::lock(const std::string& path) {
    unlock();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd.valid())
            return Result::Failed;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Result::Busy : Result::Failed;
        // A rewrite that put a new file in this one's place released the lock we got; the
        // name now belongs to the new file.
        struct stat held, named;
        if (::fstat(fd.get(), &held) != 0 || ::stat(path.c_str(), &named) != 0)
            return Result::Failed;
        if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = std::move(fd);
            return Result::Locked;
        }
    }
    return Result::Busy;
}

} // namespace byzel
