/*
 * Converts between Shift-JIS, read as CP932, and UTF-8 through iconv. Converter owns one
 * conversion descriptor and pushes input through a fixed 1024-byte buffer until the input is used
 * up or iconv stops on a sequence it cannot take. Callers differ in what they do at that stop: put
 * U+FFFD in place of one byte and go on, refuse the whole text, or put a substitute and record the
 * character that had no CP932 form. The prefix helpers cut Shift-JIS bytes without splitting a
 * two-byte character.
 */
#include "core/text/sjis.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace byzel {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        // iconv_open returns (iconv_t)-1 on failure, and only a descriptor it actually opened is
        // closed.
        if (valid())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    [[nodiscard]] bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns the errno of the stop (0 when all input was taken).
    int convert(std::string_view& in, std::string& out) {
        char buffer[1024];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            int err = rc == static_cast<size_t>(-1) ? errno : 0;
            // Output made before a stop is kept, and in is advanced past every byte consumed, so
            // on an error in starts at the sequence that stopped iconv.
            out.append(buffer, static_cast<size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            // E2BIG only means the buffer filled; once it is flushed, the loop goes on.
            if (err == E2BIG)
                continue;
            if (err != 0)
                return err;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the UTF-8 character text starts with; 0 when it does not start with one.
std::size_t utf8CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    // Width comes from the lead byte alone: 0xE3 gives 3; a stray continuation byte gets 2 and is
    // then rejected by isValidUtf8, giving 0.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return n <= text.size() && isValidUtf8(text.substr(0, n)) ? n : 0;
}

} // namespace

std::string cp932ToUtf8(std::string_view bytes) {
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.valid()) {
        // Without a converter, ASCII passes and every other byte becomes U+FFFD, so a two-byte
        // character yields two replacements.
        for (unsigned char c : bytes)
            out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(kReplacement);
        return out;
    }
    while (!bytes.empty()) {
        if (conv.convert(bytes, out) == 0)
            break;
        // Invalid or truncated sequence: mark it and go on with the next byte.
        out += kReplacement;
        // convert left bytes at the failing sequence; dropping one byte retries from the next.
        bytes.remove_prefix(1);
    }
    return out;
}

std::optional<std::string> cp932Text(std::string_view bytes) {
    Converter conv("UTF-32LE", "CP932");
    std::string utf32;
    std::string_view in = bytes;
    if (bytes.empty() || !conv.valid() || conv.convert(in, utf32) != 0)
        return std::nullopt;
    // Each character is four little-endian bytes: 41 00 00 00 gives 0x41.
    for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        char32_t c = 0;
        for (std::size_t k = 4; k-- > 0;)
            c = c << 8 | static_cast<unsigned char>(utf32[i + k]);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool userDefined = c >= 0xE000 && c <= 0xF8FF;
        // Text holding a control, a private-use character or U+FFFD is refused as a whole.
        if (control || userDefined || c == 0xFFFD)
            return std::nullopt;
    }
    return cp932ToUtf8(bytes);
}

std::optional<std::string> utf8ToCp932(std::string_view text) {
    Converter conv("CP932", "UTF-8");
    if (!conv.valid())
        return std::nullopt;
    std::string out;
    if (conv.convert(text, out) != 0)
        return std::nullopt;
    return out;
}

Cp932Conversion utf8ToCp932Replacing(std::string_view text, std::string_view substitute) {
    Cp932Conversion result;
    Converter conv("CP932", "UTF-8");
    while (!text.empty()) {
        if (conv.valid() && conv.convert(text, result.bytes) == 0)
            break;
        // What stands at the front has no CP932 form, or is not UTF-8 at all.
        const std::size_t n = utf8CharacterLength(text);
        const std::string unheld =
            n > 0 ? std::string(text.substr(0, n)) : std::string(kReplacement);
        if (std::ranges::find(result.unheld, unheld) == result.unheld.end())
            result.unheld.push_back(unheld);
        result.bytes += substitute;
        text.remove_prefix(std::max<std::size_t>(n, 1));
    }
    return result;
}

bool isValidUtf8(std::string_view text) {
    Converter conv("UTF-32LE", "UTF-8");
    std::string ignored;
    return conv.valid() && conv.convert(text, ignored) == 0;
}

std::size_t sjisPrefixLength(std::string_view bytes, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t width = isCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        // A two-byte character that would pass maxBytes is left out whole: with "A" then a lead
        // byte and maxBytes 2, 1 + 2 > 2 stops at 1.
        if (i + width > maxBytes || i + width > bytes.size())
            break;
        i += width;
    }
    return i;
}

std::string_view sjisPrefix(std::string_view bytes, std::size_t maxBytes) {
    return bytes.substr(0, sjisPrefixLength(bytes, maxBytes));
}

} // namespace byzel
