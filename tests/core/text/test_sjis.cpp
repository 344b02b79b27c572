#include "core/text/sjis.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

TEST(ShiftJis, RoundTripsJapaneseText) {
    const std::string sjis = "\x83\x7d\x81\x5b\x83\x4a ABC"; // マーカ ABC
    EXPECT_EQ(cp932ToUtf8(sjis), "マーカ ABC");
    EXPECT_EQ(utf8ToCp932("マーカ ABC"), sjis);
    // Windows-only forms of code page 932 (～, NEC special characters) survive too.
    auto wave = utf8ToCp932("～①");
    ASSERT_TRUE(wave);
    EXPECT_EQ(cp932ToUtf8(*wave), "～①");
}

TEST(ShiftJis, InvalidBytesBecomeReplacementCharactersAndUnencodableTextIsRefused) {
    EXPECT_EQ(cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
    EXPECT_EQ(cp932ToUtf8("\xA0z"), "\xEF\xBF\xBDz");
    EXPECT_FALSE(utf8ToCp932("한국어"));
    EXPECT_FALSE(utf8ToCp932("\xFF"));
}

TEST(ShiftJis, TypedTextKeepsWhatCp932HoldsAndNamesWhatItCannot) {
    // Each character without a CP932 form is named once, in order, and stands as the
    // substitute: "?" for a remark, nothing for a search text.
    const Cp932Conversion remark = utf8ToCp932Replacing("한국어😀€ 한", "?");
    EXPECT_EQ(remark.bytes, "????? ?");
    EXPECT_EQ(remark.unheld, (std::vector<std::string>{"한", "국", "어", "😀", "€"}));
    const Cp932Conversion search = utf8ToCp932Replacing("A한B€—", "");
    EXPECT_EQ(search.bytes, "AB\x81\x5C");
    EXPECT_EQ(search.unheld, (std::vector<std::string>{"한", "€"}));
    // A byte that is not UTF-8 is named as U+FFFD.
    EXPECT_EQ(utf8ToCp932Replacing("a\xFF"
                                   "b",
                                   "?")
                  .unheld,
              std::vector<std::string>{"\uFFFD"});
    EXPECT_EQ(utf8ToCp932Replacing("マーカ", "?").unheld, std::vector<std::string>{});
}

TEST(ShiftJis, JisCharactersWithTwoUnicodeFormsAreHeldByBoth) {
    // JIS X 0208's dash 1-29 is U+2014 EM DASH in the JIS mapping and U+2015 HORIZONTAL BAR in
    // Microsoft's: either is the byte pair 81 5C, which reads back as U+2015. The same goes for
    // the wave dash, the double bar, the minus and the yen sign of JIS X 0201.
    const std::pair<const char*, const char*> held[] = {
        {"\u2014", "\x81\x5C"}, {"\u2015", "\x81\x5C"}, {"\u301C", "\x81\x60"},
        {"\uFF5E", "\x81\x60"}, {"\u2016", "\x81\x61"}, {"\u2212", "\x81\x7C"},
        {"\u00A5", "\x5C"},
    };
    for (const auto& [text, bytes] : held) {
        const Cp932Conversion c = utf8ToCp932Replacing(text, "?");
        EXPECT_EQ(c.bytes, bytes) << text;
        EXPECT_TRUE(c.unheld.empty()) << text;
    }
    EXPECT_EQ(cp932ToUtf8("\x81\x5C"), "\u2015");
}

TEST(ShiftJis, PrefixNeverEndsInsideADoubleByteCharacter) {
    const std::string text = "a\x82\xa0"
                             "b"; // a あ b
    EXPECT_EQ(sjisPrefix(text, 4), text);
    EXPECT_EQ(sjisPrefix(text, 3), "a\x82\xa0");
    EXPECT_EQ(sjisPrefix(text, 2), "a");
    EXPECT_EQ(sjisPrefix(text, 0), "");
    // A lone lead byte at the very end is not a character either.
    EXPECT_EQ(sjisPrefix("ab\x82", 10), "ab");
    // Half-width katakana are single bytes.
    EXPECT_EQ(sjisPrefix("\xb1\xb2\xb3", 2), "\xb1\xb2");
}

} // namespace
} // namespace byzel
