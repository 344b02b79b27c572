/*
 * Opens a file on a descriptor of its own, maps it whole when asked and able to, and serves reads
 * from the mapping or by pread. The size is taken once at open, and reads and bytesInMemory are
 * clamped to it. The object owns the mapping: a move takes it over and the destructor unmaps it.
 */
#include "core/dumpfile/heldfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace byzel {

std::optional<HeldFile> HeldFile::open(const std::string& path, bool mapWhole) {
    // Not blocking: a pipe in the file's place must not hang the reader.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    // A folder, a pipe or a device fails here, so only regular files, whose st_size holds, are
    // mapped or read.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const std::uint8_t* map = nullptr;
    if (mapWhole && st.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                              fd.get(), 0);
        // A failed mmap is not an error: the file is then read through pread, with a
        // sequential-access hint instead.
        if (mapped != MAP_FAILED) {
            ::madvise(mapped, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
            map = static_cast<const std::uint8_t*>(mapped);
        }
    }
    if (!map)
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return HeldFile(std::move(fd), st.st_size, map);
}

// The source's map is set to null so that only one object unmaps it.
HeldFile::HeldFile(HeldFile&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_size(other.m_size),
      m_map(std::exchange(other.m_map, nullptr)) {}

HeldFile::~HeldFile() {
    if (m_map)
        ::munmap(const_cast<std::uint8_t*>(m_map), static_cast<std::size_t>(m_size));
}

std::span<const std::uint8_t> HeldFile::bytesInMemory(std::int64_t offset,
                                                      std::int64_t length) const {
    // Tested as length > m_size - offset, so no sum can overflow; a range outside the mapped
    // bytes, or no mapping at all, gives an empty span.
    if (!m_map || offset < 0 || length < 0 || length > m_size - offset)
        return {};
    return {m_map + offset, static_cast<std::size_t>(length)};
}

std::int32_t HeldFile::readAt(Offset offset, std::span<std::uint8_t> buffer) const {
    if (offset < 0 || offset >= m_size)
        return 0;
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), m_size - offset));
    if (m_map) {
        std::copy_n(m_map + offset, wanted, buffer.data());
        return static_cast<std::int32_t>(wanted);
    }
    for (;;) {
        const ssize_t got = ::pread(m_fd.get(), buffer.data(), wanted, offset);
        if (got >= 0)
            return static_cast<std::int32_t>(got);
        // Interrupted reads are retried; any other error reads as zero bytes, as an offset past
        // the end does.
        if (errno != EINTR)
            return 0;
    }
}

} // namespace byzel
