#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace byzel {

// The CP932 form of a path, when it reads back as the very same path. Some characters ("〜",
// "¥", "−" ...) have only a look-alike in CP932, which would name another file.
[[nodiscard]] std::optional<std::string> faithfulCp932(std::string_view utf8Path);

// A marker file keeps the dump file's path in a 256-byte field: the path and its terminator must
// fit.
inline constexpr std::size_t kMaxStoredPathBytes = 255;

// The form a path takes in a marker file: CP932 when every character has a CP932 form, so files
// stay readable by the Windows program; otherwise the UTF-8 bytes as they are.
[[nodiscard]] std::string storedPathForm(std::string_view utf8Path);
[[nodiscard]] inline std::size_t storedPathLength(std::string_view utf8Path) {
    return storedPathForm(utf8Path).size();
}

} // namespace byzel
