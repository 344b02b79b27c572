/*
 * Copies text byte by byte into a new string: printable bytes pass, TAB, LF and CR LF pass too
 * when keepLayout is set, other C0 controls and DEL become '.' or caret notation, and with utf8
 * set each two-byte C1 control (0xC2 then 0x80 to 0x9F) becomes '.' or U+FFFD.
 */
#include "core/text/harmlesstext.h"

namespace byzel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// Whether text holds a C1 control, encoded in UTF-8, at i.
bool isC1At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

bool isLayoutAt(std::string_view text, std::size_t i) {
    return text[i] == '\t' || text[i] == '\n' ||
           (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

} // namespace

std::string harmlessText(std::string_view text, HarmlessForm form) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (form.utf8 && isC1At(text, i)) {
            out += form.dots ? std::string_view(".") : kReplacement;
            // Steps past the C1 control's second byte, so its two bytes give one output.
            ++i;
        } else if (!isControl(b) || (form.keepLayout && isLayoutAt(text, i))) {
            out += static_cast<char>(b);
        } else if (form.dots) {
            out += '.';
        } else {
            out += '^';
            // Caret notation adds 0x40 to the byte: ESC, 0x1B, becomes "^[".
            out += b == 0x7F ? '?' : static_cast<char>(b + 0x40);
        }
    }
    return out;
}

} // namespace byzel
