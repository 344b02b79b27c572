/*
 * Turns the bytes at an inspected place into UTF-8 text in one of three encodings: CP932 through
 * cp932ToUtf8, UTF-8 checked sequence by sequence, and UTF-16 in either byte order with surrogate
 * pairs joined. Each reader first stops at the first NUL. It then decides whether the bytes ran
 * out because the window ended (cutByWindow) or because the file did. A character cut short by the
 * window is left out of both the text and size, so size counts only the bytes the shown text came
 * from.
 */
#include "core/tools/inspecttext.h"

#include "core/text/sjis.h"

#include <algorithm>
#include <string_view>

namespace byzel {
namespace {

// Appended in place of each byte, broken sequence or unit that is no character; it adds three
// bytes to utf8 but says nothing about size, which is counted separately.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes before the first zero byte.
std::span<const std::uint8_t> beforeNul(std::span<const std::uint8_t> bytes) {
    // With no zero byte find returns end and the whole span is kept; a zero as the first byte
    // leaves an empty span.
    const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes.first(static_cast<std::size_t>(nul - bytes.begin()));
}

// A view without copying, valid only while the span's data lives.
std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Picks one to four bytes by range; e.g. 0xE9 is below 0x800, so 0xC0|0x03 and 0x80|0x29 give C3
// A9. The values passed in here never exceed 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Bytes a UTF-8 sequence with this lead byte takes; 0 for a byte that cannot lead one.
std::size_t utf8SequenceLength(std::uint8_t lead) {
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are not accepted as leads, and 0x80 to 0xBF are continuation bytes, so all of
    // these fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

InspectedText shiftJisText(std::span<const std::uint8_t> bytes, bool fileEnds) {
    std::span<const std::uint8_t> text = beforeNul(bytes);
    // No NUL was found and the file goes on, so an incomplete last character may be only the
    // window's doing.
    const bool cutByWindow = text.size() == bytes.size() && !fileEnds;
    // A lead byte whose second byte lies beyond the window.
    if (cutByWindow && !text.empty()) {
        // The walk goes from the start because a byte can only be known as a lead by what precedes
        // it: a lead skips its second byte. E.g. lead L, second T, lead L: start goes 0 then 2,
        // lands on the last byte, which leads, so text keeps 2 bytes.
        std::size_t start = 0;
        while (start + 1 < text.size())
            start += isCp932LeadByte(text[start]) ? 2 : 1;
        if (start == text.size() - 1 && isCp932LeadByte(text.back()))
            text = text.first(start);
    }
    return {cp932ToUtf8(asChars(text)), static_cast<int>(text.size())};
}

InspectedText utf8Text(std::span<const std::uint8_t> bytes, bool fileEnds) {
    const std::span<const std::uint8_t> text = beforeNul(bytes);
    const bool cutByWindow = text.size() == bytes.size() && !fileEnds;
    InspectedText result;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text[i]);
        if (length == 0) {
            result.utf8 += kReplacement;
            ++i;
            continue;
        }
        // The continuation bytes that are there; a sequence broken by another byte is replaced
        // up to that byte.
        std::size_t have = 1;
        // Counts the lead and the continuation bytes after it, stopping at the sequence's length,
        // the text's end or a byte that is not 10xxxxxx.
        while (have < length && i + have < text.size() && (text[i + have] & 0xC0) == 0x80)
            ++have;
        // A foreign byte broke the sequence inside the text: one replacement covers the bytes so
        // far, and reading resumes at that byte, which may lead a character itself.
        if (have < length && i + have < text.size()) {
            result.utf8 += kReplacement;
            i += have;
            continue;
        }
        // The text ended mid-sequence: when the window cut it, stop before its lead so size
        // excludes it; when the file ended, replace it and count all its bytes.
        if (have < length) {
            if (cutByWindow)
                break;
            result.utf8 += kReplacement;
            i = text.size();
            break;
        }
        const std::string_view sequence = asChars(text.subspan(i, length));
        // If isValidUtf8 rejects a sequence that has the right shape, only its lead is replaced;
        // each continuation byte then has length 0 and becomes a replacement of its own, so E0 80
        // 80 rejected gives three.
        if (isValidUtf8(sequence)) {
            result.utf8 += sequence;
            i += length;
        } else {
            result.utf8 += kReplacement;
            ++i;
        }
    }
    result.size = static_cast<int>(i);
    return result;
}

InspectedText utf16Text(std::span<const std::uint8_t> bytes, bool littleEndian, bool fileEnds) {
    // Callers keep i + 1 inside the bytes.
    const auto unitAt = [&](std::size_t i) -> char32_t {
        return littleEndian ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1];
    };
    // end is the offset of the first zero unit, or the last even offset with no whole unit left;
    // e.g. 5 bytes with no zero unit give end 4.
    std::size_t end = 0;
    while (end + 1 < bytes.size() && unitAt(end) != 0)
        end += 2;
    const bool nul = end + 1 < bytes.size();
    const bool cutByWindow = !nul && !fileEnds;
    InspectedText result;
    std::size_t i = 0;
    while (i < end) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // No whole unit lies between this one and end.
            if (i + 2 >= end) {
                // A high surrogate whose partner would lie past the bytes.
                if (cutByWindow)
                    break;
                result.utf8 += kReplacement;
                i += 2;
                continue;
            }
            const char32_t low = unitAt(i + 2);
            // E.g. D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(result.utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
            // The unit after an unpaired high surrogate is decoded on its own in the next pass.
            result.utf8 += kReplacement;
            i += 2;
            continue;
        }
        // A low surrogate with no high one before it.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            result.utf8 += kReplacement;
        else
            appendUtf8(result.utf8, unit);
        i += 2;
    }
    // A single byte left over at the end of the file is half a unit.
    if (i == end && !nul && end < bytes.size() && fileEnds) {
        result.utf8 += kReplacement;
        i = bytes.size();
    }
    result.size = static_cast<int>(i);
    return result;
}

} // namespace byzel
