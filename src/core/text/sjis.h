#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace byzel {

// Remarks, stored paths and other counted texts are Shift-JIS (code page 932) bytes in the
// model; these convert at the edges.

// Decodes CP932 bytes. A byte or pair that is not valid CP932 becomes U+FFFD, so nothing the
// user wrote is dropped silently.
[[nodiscard]] std::string cp932ToUtf8(std::string_view bytes);

// CP932 bytes as text to show (UTF-8), when they are one: every byte part of a character, no
// control characters, no characters of the user-defined area (no font has them). Nothing
// otherwise, and for no bytes at all.
[[nodiscard]] std::optional<std::string> cp932Text(std::string_view bytes);

// Encodes UTF-8 text as CP932, or nothing when a character has no CP932 form (or the input is
// not valid UTF-8).
[[nodiscard]] std::optional<std::string> utf8ToCp932(std::string_view text);

[[nodiscard]] bool isValidUtf8(std::string_view text);

// Text the user typed, as CP932 bytes, with what CP932 cannot hold put aside.
struct Cp932Conversion {
    // Each character without a CP932 form (and each byte that is not UTF-8) became the
    // substitute.
    std::string bytes;
    // Those characters as UTF-8, each once, in the order they first occur; a byte that is not
    // UTF-8 is named U+FFFD.
    std::vector<std::string> unheld;
};
// Characters with a CP932 form of their own in JIS (U+2014 EM DASH as 81 5C, as U+2015 is;
// U+301C WAVE DASH as 81 60, as U+FF5E is; U+00A5 YEN SIGN as 5C) are held, not put aside.
[[nodiscard]] Cp932Conversion utf8ToCp932Replacing(std::string_view text,
                                                   std::string_view substitute);

// First byte of a double-byte CP932 character.
[[nodiscard]] constexpr bool isCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Longest prefix of at most maxBytes bytes that does not end inside a double-byte character.
[[nodiscard]] std::size_t sjisPrefixLength(std::string_view bytes, std::size_t maxBytes);
[[nodiscard]] std::string_view sjisPrefix(std::string_view bytes, std::size_t maxBytes);

} // namespace byzel
