#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace byzel {

// The size of what fd reads when it can be shown as a dump: a regular file's length, or a block
// device's capacity (its inode says 0). Anything else (a pipe, a character device, a socket)
// has no size that holds and gets none.
[[nodiscard]] std::optional<std::int64_t> dumpSourceSize(int fd, const struct stat& st);

// Room on a file system, in bytes.
struct FileSystemSpace {
    std::int64_t total = 0;
    // What an unprivileged user may still write.
    std::int64_t available = 0;
};

// The file system that holds path; none when it cannot be asked.
[[nodiscard]] std::optional<FileSystemSpace> fileSystemSpace(const std::string& path);

// Plain (not cloned) working copies are made of files below this size only. A copy of a bigger
// file would take minutes of disk traffic and as much space again as the file; the file itself
// is read instead, and watched for changes.
inline constexpr std::int64_t kPlainCopyLimit = std::int64_t{1} << 31;
// What a plain working copy must leave free at least, besides as much again as it takes.
inline constexpr std::int64_t kPlainCopyReserve = std::int64_t{1} << 30;

// Whether a plain working copy of size bytes may go to a file system with this much room:
// below kPlainCopyLimit, and leaving free at least max(kPlainCopyReserve, size), so the copy
// never takes more than half of what was free nor leaves the disk nearly full.
[[nodiscard]] bool plainCopyAffordable(std::int64_t size, const FileSystemSpace& space);

} // namespace byzel
