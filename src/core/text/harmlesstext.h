#pragma once

#include <string>
#include <string_view>

namespace byzel {

// How text from a file (a remark, a path, a character) is shown where a control character
// would drive the terminal or break a line-per-entry format.
struct HarmlessForm {
    // Controls as '.', as a text cell shows them, rather than in caret notation.
    bool dots = false;
    // TAB, LF and CR LF pass as they are: the text's own layout, not the file's.
    bool keepLayout = false;
    // The text is UTF-8, whose C1 controls (U+0080 to U+009F) go too. Other encodings (Shift-JIS)
    // are passed byte by byte: their control bytes are never part of a character.
    bool utf8 = true;
};

// The text with every control character shown harmlessly: C0 controls and DEL in caret notation
// ("^[" for ESC, "^?" for DEL) or as '.', C1 controls as U+FFFD or as '.'.
[[nodiscard]] std::string harmlessText(std::string_view text, HarmlessForm form = {});

} // namespace byzel
