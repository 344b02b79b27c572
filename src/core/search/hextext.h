#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace byzel {

class UiPort;

using ByteString = std::vector<std::uint8_t>;

// Whether text occurs within "0123456789ABCDEF" (callers pass one character; an empty text
// occurs too). Otherwise shows msg::EnterHex and returns false; the caller puts the focus back.
bool isHexDigitText(std::string_view text, UiPort& ui);
// The same check without a message.
[[nodiscard]] bool isCapitalHexText(std::string_view text);

// The byte of two capital hexadecimal digits, high digit first.
[[nodiscard]] std::uint8_t hexPairToByte(std::string_view pair);
// The bytes of the successive digit pairs of hex (an odd last digit is ignored), ending at the
// first zero byte.
[[nodiscard]] std::string hexTextToString(std::string_view hex);
// Two small hexadecimal digits per byte, high digit first.
[[nodiscard]] std::string bytesToHexText(std::span<const std::uint8_t> bytes);
// The value of up to eight bytes in big-endian or little-endian order.
[[nodiscard]] std::uint64_t bytesToNumber(std::span<const std::uint8_t> bytes, bool bigEndian);

// A decimal offset written as the hexadecimal bytes it makes: big-endian as "%X"; little-endian
// as the bytes that hold it, lowest first (300 gives 2C01, 16,777,216 gives 00000001), a single
// byte without its leading zero (10 gives A).
[[nodiscard]] std::string offsetBytesText(std::uint64_t value, bool bigEndian);

// Bytes written as hexadecimal digit pairs, blanks allowed between bytes ("41 42", "4142");
// nothing when a digit is missing or anything else stands in the text.
[[nodiscard]] std::optional<ByteString> parseHexBytes(std::string_view text);
// Bytes pasted into a hexadecimal box: digit pairs with blanks or line breaks between bytes, at
// least one byte; nothing for any other text.
[[nodiscard]] std::optional<ByteString> pastedHexBytes(std::string_view text);
// Bytes named in a message: "｢53 54 55｣(3バイト)", the first eight of them, then "…".
[[nodiscard]] std::string byteListName(std::span<const std::uint8_t> bytes);

} // namespace byzel
