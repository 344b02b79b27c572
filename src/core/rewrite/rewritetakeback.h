#pragma once

#include <string>

namespace byzel {

// Whether a rewrite of the dump file at path left a backup that can take its place.
[[nodiscard]] bool hasRewriteBackup(const std::string& dumpPath);

} // namespace byzel
