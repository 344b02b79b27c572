/*
 * Builds the one-line texts a warning uses to name what a conversion or a byte limit would lose.
 * cutSjis uses sjisPrefixLength to decide where a Shift-JIS text is cut, so the cut always falls
 * between characters. cutOffName decodes the bytes that were cut off and shows at most twenty
 * characters of them, then the byte count. characterNames lists each character it is given with
 * its code point and stops after ten.
 */
#include "core/text/textloss.h"

#include "core/text/harmlesstext.h"
#include "core/text/sjis.h"

#include <algorithm>
#include <cstdio>

namespace byzel {
namespace {

constexpr std::size_t kNamedCharacters = 10;
constexpr std::size_t kShownCutCharacters = 20;
constexpr std::string_view kMore = "…";

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code point of one UTF-8 character.
char32_t codePoint(std::string_view character) {
    if (character.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(character.front());
    // The lead byte keeps only its payload bits, which depend on the sequence length. For "€" (E2
    // 82 AC), E2 gives 0x2, then 0x2<<6|0x02 = 0x82, then 0x82<<6|0x2C = 0x20AC.
    char32_t value = character.size() == 1   ? lead
                     : character.size() == 2 ? lead & 0x1Fu
                     : character.size() == 3 ? lead & 0x0Fu
                                             : lead & 0x07u;
    for (char c : character.substr(1))
        value = value << 6 | (static_cast<unsigned char>(c) & 0x3Fu);
    return value;
}

// The first count UTF-8 characters of text; whether there were more.
std::string_view firstCharacters(std::string_view text, std::size_t count, bool& more) {
    std::size_t end = 0;
    // Each step passes one start byte and its continuation bytes. A text of exactly count
    // characters ends the loop with end at size, so more is false.
    for (std::size_t seen = 0; end < text.size(); ++seen) {
        if (seen == count) {
            more = true;
            return text.substr(0, end);
        }
        ++end;
        while (end < text.size() && isContinuationByte(text[end]))
            ++end;
    }
    more = false;
    return text;
}

std::string oneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair gives a single ↵: the CR is skipped and the LF adds the mark.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            out += "↵";
        else
            out += text[i];
    }
    return harmlessText(out);
}

} // namespace

SjisCut cutSjis(std::string_view sjis, std::size_t limit, std::size_t keep) {
    if (sjis.size() <= limit)
        return {sjis.size(), 0};
    // keep may be smaller than limit. The kept length never ends inside a double-byte character,
    // so it can be one byte short of keep.
    const std::size_t kept = sjisPrefixLength(sjis, keep);
    return {kept, sjis.size() - kept};
}

std::string characterNames(std::span<const std::string> characters) {
    std::string names;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i == kNamedCharacters) {
            names += " ";
            names += kMore;
            break;
        }
        char code[16];
        std::snprintf(code, sizeof code, "(U+%04X)",
                      static_cast<unsigned>(codePoint(characters[i])));
        if (i > 0)
            names += " ";
        names += "｢" + harmlessText(characters[i]) + "｣" + code;
    }
    return names;
}

std::string cutOffName(std::string_view sjis, const SjisCut& cut) {
    const std::string tail =
        cp932ToUtf8(sjis.substr(std::min(cut.kept, sjis.size()), cut.cutBytes));
    bool more = false;
    std::string shown = oneLine(firstCharacters(tail, kShownCutCharacters, more));
    if (more)
        shown += kMore;
    return "｢" + shown + "｣(" + std::to_string(cut.cutBytes) + "バイト)";
}

} // namespace byzel
