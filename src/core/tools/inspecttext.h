#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace byzel {

// Text read from the bytes at the place inspected, up to the first NUL (a zero byte, for
// UTF-16 a zero unit) or the end of the bytes given.
struct InspectedText {
    // UTF-8; a byte or unit that is no character of the encoding becomes U+FFFD.
    std::string utf8;
    // The bytes the text was read from, its NUL not counted.
    int size = 0;
};

// fileEnds says the bytes end with the file: a character they cut off is then broken (U+FFFD);
// otherwise only the window was too short for it, and it is left out.
[[nodiscard]] InspectedText shiftJisText(std::span<const std::uint8_t> bytes, bool fileEnds);
[[nodiscard]] InspectedText utf8Text(std::span<const std::uint8_t> bytes, bool fileEnds);
[[nodiscard]] InspectedText utf16Text(std::span<const std::uint8_t> bytes, bool littleEndian,
                                      bool fileEnds);

} // namespace byzel
