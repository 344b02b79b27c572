/*
 * Checks the hex-text helpers of the search code with fixed inputs: a digit check that shows a
 * message through the UI when it refuses text, conversions between bytes, hex text and numbers in
 * either byte order, an offset written as byte text, and parsing of byte lists with blanks between
 * bytes.
 */
#include "core/search/hextext.h"
#include "scriptedui.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::ScriptedUi;

TEST(HexText, DigitCheckTakesCapitalsOnlyAndComplainsOtherwise) {
    ScriptedUi ui;
    EXPECT_TRUE(isHexDigitText("A", ui));
    // Empty text passes the check, and neither accepted text shows a message.
    EXPECT_TRUE(isHexDigitText("", ui));
    EXPECT_TRUE(ui.shown().empty());
    // Lowercase digits are refused too, and each refusal shows one EnterHex message, so three in
    // all.
    for (const char* bad : {"a", "G", "-"})
        EXPECT_FALSE(isHexDigitText(bad, ui)) << bad;
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::EnterHex, msg::EnterHex, msg::EnterHex}));
}

TEST(HexText, PairsBytesAndText) {
    EXPECT_EQ(hexPairToByte("0A"), 10);
    EXPECT_EQ(hexPairToByte("FF"), 255);
    EXPECT_EQ(hexPairToByte("10"), 16);

    const std::uint8_t bytes[] = {0x00, 0x05, 0x10, 0xFF};
    // Bytes are written in lowercase with two digits each, so 0x00 and 0x05 keep their leading
    // zero, and twelve bytes give 24 characters.
    EXPECT_EQ(bytesToHexText(bytes), "000510ff");
    const std::string text = "ABCDEFGHIJKL";
    EXPECT_EQ(
        bytesToHexText(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
            .size(),
        24u);

    // The text ends at the zero byte, so 41 42 00 43 gives two characters, and the odd digit left
    // over in "414" is dropped.
    EXPECT_EQ(hexTextToString("41420043"), "AB");
    EXPECT_EQ(hexTextToString("414"), "A");
}

TEST(HexText, NumbersInBothByteOrders) {
    const std::uint8_t pair[] = {0x01, 0x02};
    EXPECT_EQ(bytesToNumber(pair, true), 258u);
    EXPECT_EQ(bytesToNumber(pair, false), 513u);
    const std::uint8_t single[] = {0x80};
    EXPECT_EQ(bytesToNumber(single, true), 128u);
    EXPECT_EQ(bytesToNumber(single, false), 128u);
    const std::uint8_t three[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(bytesToNumber(three, true), 0x010203u);
    EXPECT_EQ(bytesToNumber(three, false), 0x030201u);
}

TEST(HexText, OffsetWrittenAsBytes) {
    EXPECT_EQ(offsetBytesText(300, true), "12C");
    EXPECT_EQ(offsetBytesText(300, false), "2C01");
    // Byte text is uppercase. A lone byte keeps no leading zero, but with more bytes each byte is
    // written as two digits: 0x010000 reversed gives 00 00 01.
    EXPECT_EQ(offsetBytesText(10, false), "A");
    EXPECT_EQ(offsetBytesText(0, false), "0");
    EXPECT_EQ(offsetBytesText(0x123456, false), "563412");
    EXPECT_EQ(offsetBytesText(0x010000, false), "000001");
    // Beyond three bytes every byte is still reversed whole.
    EXPECT_EQ(offsetBytesText(16777216, false), "00000001");
    EXPECT_EQ(offsetBytesText(0x12345678, false), "78563412");
    // 9999999999 is the five bytes 02 54 0B E3 FF, which reversed give FFE30B5402; the big-endian
    // form is plain hex without a leading zero.
    EXPECT_EQ(offsetBytesText(9999999999, false), "FFE30B5402");
    EXPECT_EQ(offsetBytesText(9999999999, true), "2540BE3FF");
}

TEST(HexText, ParsesByteListsWithBlanksBetweenBytes) {
    EXPECT_EQ(parseHexBytes("41 42 ff"), (ByteString{0x41, 0x42, 0xFF}));
    EXPECT_EQ(parseHexBytes("4142"), (ByteString{0x41, 0x42}));
    EXPECT_EQ(parseHexBytes(""), ByteString{});
    // A blank may stand only between whole pairs, and a 0x prefix is not a byte.
    EXPECT_FALSE(parseHexBytes("4 142"));
    EXPECT_FALSE(parseHexBytes("41 4"));
    EXPECT_FALSE(parseHexBytes("0x41"));
}

} // namespace
} // namespace byzel
