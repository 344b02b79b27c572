#pragma once

#include "core/structure/ksylimits.h"

#include <cstddef>
#include <optional>
#include <string>

namespace byzel {

class UiPort;

// Descriptions are small text files; anything larger is not one, and is not read whole.
inline constexpr std::size_t kMaxDescriptionBytes = KsyLimits{}.descriptionBytes;

// The text of a description file. A file that cannot be opened or is no regular file
// (msg::OpenFailed), one larger than kMaxDescriptionBytes (msg::KsyTooLarge) or one that fails
// while read (msg::ReadFailed) gets its message with the path in front, and nothing comes back.
[[nodiscard]] std::optional<std::string> readDescriptionFile(const std::string& path, UiPort& ui);

} // namespace byzel
