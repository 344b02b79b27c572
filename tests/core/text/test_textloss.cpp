#include "core/text/textloss.h"

#include <gtest/gtest.h>

#include <vector>

namespace byzel {
namespace {

TEST(TextLoss, NamesWhatIsLostOnOneLine) {
    // Code points tell apart what looks alike or shows nothing; ten characters at most.
    EXPECT_EQ(characterNames(std::vector<std::string>{"한", "😀", "\u200B"}),
              "｢한｣(U+D55C) ｢😀｣(U+1F600) ｢\u200B｣(U+200B)");
    const std::vector<std::string> many{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    EXPECT_TRUE(characterNames(many).ends_with("｢j｣(U+006A) …"));

    // A cut tail: its first twenty characters, a line break as ↵, and its length.
    const std::string text = "keep\x82\xA0\r\nnext line of text that goes on";
    const SjisCut cut = cutSjis(text, 6, 6);
    EXPECT_EQ(cut.kept, 6u);
    EXPECT_EQ(cutOffName(text, cut), "｢↵next line of text …｣(32バイト)");
}

} // namespace
} // namespace byzel
