/*
 * Finds the byte size of a descriptor that can be shown as a dump, and a file system's room, and
 * decides from them whether a plain working copy fits.
 */
#include "core/dumpfile/dumpsource.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

namespace byzel {
namespace {

std::int64_t bytesOf(std::uint64_t blocks, std::uint64_t blockSize) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A product beyond the int64 range is clamped to its maximum rather than wrapping; a zero
    // block size skips the division.
    if (blockSize != 0 && blocks > kMax / blockSize)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(blocks * blockSize);
}

} // namespace

std::optional<std::int64_t> dumpSourceSize(int fd, const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return st.st_size;
    if (!S_ISBLK(st.st_mode))
        return std::nullopt;
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0 ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

std::optional<FileSystemSpace> fileSystemSpace(const std::string& path) {
    struct statvfs fs;
    if (::statvfs(path.c_str(), &fs) != 0)
        return std::nullopt;
    return FileSystemSpace{bytesOf(fs.f_blocks, fs.f_frsize), bytesOf(fs.f_bavail, fs.f_frsize)};
}

bool plainCopyAffordable(std::int64_t size, const FileSystemSpace& space) {
    if (size < 0 || size >= kPlainCopyLimit)
        return false;
    // Example: 1.5 GiB with 4 GiB available leaves 2.5 GiB, which is at least max(1 GiB, 1.5 GiB),
    // so the copy is affordable; with 2.5 GiB available only 1 GiB would remain, and it is not.
    return space.available - size >= std::max(kPlainCopyReserve, size);
}

} // namespace byzel
