#pragma once

#include <string>
#include <string_view>

namespace byzel {

// A line for the user in both languages of the program: English for byzel-cli, Japanese for
// the window.
struct KsyText {
    std::string english;
    std::string japanese;

    friend bool operator==(const KsyText&, const KsyText&) = default;
};

// The longest start of UTF-8 text that fits in maxBytes without cutting a character.
[[nodiscard]] std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// Text of the description (an expression, a type name) as a note quotes it: shortened to a
// readable length at a character boundary, so that a hostile description cannot make its
// notes megabytes long.
[[nodiscard]] std::string quotedKsyText(std::string_view text);

} // namespace byzel
