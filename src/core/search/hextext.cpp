/*
 * Converts between the hexadecimal text of the search boxes and bytes. It checks single capital
 * digits, reads digit pairs into bytes, and writes bytes back as small digits. It also turns byte
 * runs into numbers, turns offsets into their byte texts and names byte lists in messages.
 */
#include "core/search/hextext.h"

#include "core/ui/uiport.h"

#include <algorithm>
#include <cstdio>

namespace byzel {
namespace {

constexpr std::string_view kCapitalDigits = "0123456789ABCDEF";
constexpr std::string_view kSmallDigits = "0123456789abcdef";

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool isCapitalHexText(std::string_view text) {
    // A substring search, so an empty text or any run such as 89A passes too; callers pass one
    // character.
    return kCapitalDigits.find(text) != std::string_view::npos;
}

bool isHexDigitText(std::string_view text, UiPort& ui) {
    if (isCapitalHexText(text))
        return true;
    showMessage(ui, msg::EnterHex, {}, BoxStyle::Error);
    return false;
}

std::uint8_t hexPairToByte(std::string_view pair) {
    // A missing digit or a non-digit counts as 0, so "4" and "4G" both give 0x40; small digits are
    // read as well.
    const int high = pair.empty() ? 0 : digitValue(pair[0]);
    const int low = pair.size() < 2 ? 0 : digitValue(pair[1]);
    return static_cast<std::uint8_t>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low));
}

std::string hexTextToString(std::string_view hex) {
    std::string text;
    // i + 1 < size drops an odd last digit. A zero byte ends the text, so "41420043" gives AB.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const std::uint8_t byte = hexPairToByte(hex.substr(i, 2));
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::string bytesToHexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kSmallDigits[b >> 4]);
        text.push_back(kSmallDigits[b & 0x0F]);
    }
    return text;
}

std::uint64_t bytesToNumber(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Little-endian reads the last byte first, so 2C 01 gives 0x012C, which is 300.
        const std::uint8_t b = bigEndian ? bytes[i] : bytes[bytes.size() - 1 - i];
        value = value * 256 + b;
    }
    return value;
}

std::string offsetBytesText(std::uint64_t value, bool bigEndian) {
    // 24 characters hold the 16 digits of any 64-bit value and the terminator.
    char digits[24];
    if (bigEndian) {
        std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
        return digits;
    }
    // The bytes that hold the value, lowest first; one byte goes without its leading zero.
    std::string text;
    do {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value & 0xFF));
        text += digits;
        value >>= 8;
    } while (value != 0);
    // Only a lone byte drops its zero: 10 gives 0A, then A, while 256 gives 0001 and stays.
    if (text.size() == 2 && text[0] == '0')
        text.erase(0, 1);
    return text;
}

std::optional<ByteString> parseHexBytes(std::string_view text) {
    ByteString bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        // A digit without its partner, or a blank between the two digits of a byte, fails the
        // whole text.
        if (i + 1 >= text.size() || digitValue(text[i]) < 0 || digitValue(text[i + 1]) < 0)
            return std::nullopt;
        bytes.push_back(
            static_cast<std::uint8_t>(digitValue(text[i]) * 16 + digitValue(text[i + 1])));
        i += 2;
    }
    return bytes;
}

std::optional<ByteString> pastedHexBytes(std::string_view text) {
    std::string blanks(text);
    // Line breaks become blanks that parseHexBytes skips. A paste of blanks only gives no bytes
    // and is refused.
    std::ranges::replace_if(
        blanks, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    auto bytes = parseHexBytes(blanks);
    if (!bytes || bytes->empty())
        return std::nullopt;
    return bytes;
}

std::string byteListName(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kNamedBytes = 8;
    std::string name = "｢";
    for (std::size_t i = 0; i < bytes.size() && i < kNamedBytes; ++i) {
        if (i > 0)
            name += ' ';
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        name += pair;
    }
    // Past eight bytes the name ends in an ellipsis, while the count still gives the full length.
    if (bytes.size() > kNamedBytes)
        name += " …";
    return name + "｣(" + std::to_string(bytes.size()) + "バイト)";
}

} // namespace byzel
