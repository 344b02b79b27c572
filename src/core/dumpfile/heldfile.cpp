#include "core/dumpfile/heldfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {

std::optional<HeldFile> HeldFile::open(const std::string& path) {
    // Not blocking: a pipe in the file's place must not hang the reader.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return HeldFile(std::move(fd), st.st_size);
}

std::int32_t HeldFile::readAt(Offset offset, std::span<std::uint8_t> buffer) const {
    if (offset < 0 || offset >= m_size)
        return 0;
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), m_size - offset));
    for (;;) {
        const ssize_t got = ::pread(m_fd.get(), buffer.data(), wanted, offset);
        if (got >= 0)
            return static_cast<std::int32_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

} // namespace byzel
