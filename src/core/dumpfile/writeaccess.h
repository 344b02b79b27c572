#pragma once

#include <functional>
#include <string>

namespace byzel {

// Opens a file for writing as open(2) does (-1 and errno on failure); a rewrite may be given
// one that fails, to see what it does then.
using WriteOpener = std::function<int(const std::string& path, int flags)>;

// Opens path with flags, never blocking on a device or pipe, not inherited by programs started.
[[nodiscard]] int openForWriting(const std::string& path, int flags);

// Whether the user may not write the file at path, so that no rewrite may touch it: its owner
// write permission is off (which even root is held to), or opening it for writing is refused
// for want of rights (another owner, the immutable attribute, a read-only file system). A file
// that cannot be looked at, or that is busy, is left to the rewrite's own open to report.
[[nodiscard]] bool isReadOnlyFile(const std::string& path,
                                  const WriteOpener& open = openForWriting);

} // namespace byzel
