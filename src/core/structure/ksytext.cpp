#include "core/structure/ksytext.h"

namespace byzel {
namespace {

// Long enough for any expression or type name a person writes.
constexpr std::size_t kQuotedBytes = 80;

bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && continuesCharacter(text[end]))
        --end;
    return text.substr(0, end);
}

std::string quotedKsyText(std::string_view text) {
    const std::string_view kept = utf8Prefix(text, kQuotedBytes);
    return kept.size() == text.size() ? std::string(text) : std::string(kept) + "…";
}

} // namespace byzel
