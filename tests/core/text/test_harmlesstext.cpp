#include "core/text/harmlesstext.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

TEST(HarmlessText, ControlsInCaretNotationOrAsDots) {
    // ESC starting a colour sequence, BEL, DEL, a line feed and the C1 control CSI (U+009B);
    // U+00A0 and Japanese text are no controls.
    const std::string_view text = "\xE3\x81\x82\x1B[31m\a\x7F\n\xC2\x9B\xC2\xA0";
    EXPECT_EQ(harmlessText(text),
              "\xE3\x81\x82^[[31m^G^?^J" + std::string(kReplacement) + "\xC2\xA0");
    EXPECT_EQ(harmlessText(text, {.dots = true}), "\xE3\x81\x82.[31m....\xC2\xA0");
    EXPECT_EQ(harmlessText(""), "");
    EXPECT_EQ(harmlessText("\xC2"), "\xC2"); // a cut sequence is no control
}

TEST(HarmlessText, LayoutAndShiftJis) {
    // The text's own tabs and line ends stay; a CR alone could overwrite the line and goes.
    EXPECT_EQ(harmlessText("a\tb\r\nc\nd\re\r", {.keepLayout = true}), "a\tb\r\nc\nd^Me^M");
    // In Shift-JIS, 0xC2 is a katakana and 0x9B leads a kanji: only C0 controls and DEL go.
    EXPECT_EQ(harmlessText("\xC2\x9B\x9F\x1B\x7F", {.utf8 = false}), "\xC2\x9B\x9F^[^?");
}

} // namespace
} // namespace byzel
