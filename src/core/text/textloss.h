#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace byzel {

// What a byte limit takes off Shift-JIS text.
struct SjisCut {
    // Bytes kept: all of them when the text fits.
    std::size_t kept = 0;
    std::size_t cutBytes = 0;
    [[nodiscard]] bool cuts() const { return cutBytes > 0; }
};

// A text longer than limit keeps its longest prefix of at most keep bytes that ends between
// characters; a text within the limit is kept whole.
[[nodiscard]] SjisCut cutSjis(std::string_view sjis, std::size_t limit, std::size_t keep);

// How a warning names what would be lost, on one line, before anything is stored or searched.
// Characters (UTF-8) as "｢한｣(U+D55C) ｢€｣(U+20AC)": the code point tells apart characters
// that look alike or show nothing. The first ten, then "…".
[[nodiscard]] std::string characterNames(std::span<const std::string> characters);
// The part a cut takes off as "｢tail…｣(62バイト)": its first twenty characters, line breaks as
// "↵" and other controls harmless, and its length in bytes.
[[nodiscard]] std::string cutOffName(std::string_view sjis, const SjisCut& cut);

} // namespace byzel
