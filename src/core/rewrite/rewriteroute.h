#pragma once

#include <string>

namespace byzel {

// Whether a new file can take the dump file's place without anyone seeing a difference but in
// its inode: a regular file of ours, known by no other name, in a folder we may write. Anything
// else (a second hard link, another owner) is rewritten in place so that it stays the same file.
[[nodiscard]] bool replaceableByRename(const std::string& path);

} // namespace byzel
