/*
 * Tests readHexBoxRow, which turns a row of hex boxes into bytes, saves the boxes under
 * section::Last and the entry under section::Recent. It also tests the recent-list and menu
 * helpers that go with it. Rows come from row(), are read with a ScriptedUi and a
 * MemorySettingsStore, and are checked for bytes, the box to focus on refusal, the messages shown
 * and what was stored.
 */
#include "core/search/hexboxrow.h"
#include "core/settings/memorysettings.h"
#include "core/settings/settings.h"
#include "scriptedui.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::ScriptedUi;

// Pads the given leading boxes with empty strings up to count.
std::vector<std::string> row(std::initializer_list<std::string> leading, int count) {
    std::vector<std::string> boxes(leading);
    boxes.resize(static_cast<std::size_t>(count));
    return boxes;
}

class HexBoxRowTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    MemorySettingsStore settings;
};

TEST_F(HexBoxRowTest, EmptyBoxEndsTheRowAndLaterBoxesAreStoredEmpty) {
    // The empty third box ends the row, so 43 is not read.
    auto boxes = row({"41", "42", "", "43"}, kSearchRowBoxes);
    const auto r = readHexBoxRow(boxes, kSearchRowId, false, ui, settings);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, (ByteString{0x41, 0x42}));
    EXPECT_EQ(settings.readText(section::Last, "8001"), "42");
    // Boxes past the end are saved empty even though the box still shows 43.
    EXPECT_EQ(settings.readText(section::Last, "8003"), "");
    EXPECT_EQ(boxes[3], "43"); // the box still shows it
    // The recent entry is the row's hex digits run together.
    EXPECT_EQ(settings.readText(section::Recent, "Search0"), "4142");
}

TEST_F(HexBoxRowTest, BytesPastedIntoALaterBoxAreTheRowWhateverEmptyBoxesComeFirst) {
    // Pasted into the third box: searched for, not refused as an empty pattern.
    auto search = row({"", "", "52", "49", "46", "46"}, kSearchRowBoxes);
    auto r = readHexBoxRow(search, kSearchRowId, false, ui, settings);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, (ByteString{0x52, 0x49, 0x46, 0x46}));
    EXPECT_TRUE(ui.shown().empty());
    // The stored row keeps each box in its place, blanks included.
    EXPECT_EQ(storedHexRow(settings, kSearchRowId, 7),
              (std::vector<std::string>{"", "", "52", "49", "46", "46", ""}));
    EXPECT_EQ(settings.readText(section::Recent, "Search0"), "52494646");

    // A replacement in a later box replaces by those bytes rather than deleting the hit.
    auto replacement = row({"", "0A"}, kReplaceRowBoxes);
    // The replace row is read with the flag set to true, as for an empty replacement below.
    r = readHexBoxRow(replacement, kReplaceRowId, true, ui, settings);
    EXPECT_EQ(r.bytes, ByteString{0x0A});

    auto offset = row({"", "01", "02"}, kOffsetRowBoxes);
    r = readHexBoxRow(offset, kOffsetRowId, false, ui, settings);
    EXPECT_EQ(r.bytes, (ByteString{1, 2}));

    // An empty box after the row's first bytes still ends it, and a row of nothing is refused
    // with the focus where its boxes start.
    auto gap = row({"", "41", "", "43"}, kSearchRowBoxes);
    r = readHexBoxRow(gap, kSearchRowId, false, ui, settings);
    EXPECT_EQ(r.bytes, ByteString{0x41});
    // Three digits are refused, and focus goes to box 2, where the row's content begins.
    auto tooLong = row({"", "", "ABC"}, kSearchRowBoxes);
    r = readHexBoxRow(tooLong, kSearchRowId, false, ui, settings);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focusBox, 2);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::EnterSearchText});
}

TEST_F(HexBoxRowTest, SingleDigitAskedAboutAndPaddedOnYes) {
    auto boxes = row({"A"}, kSearchRowBoxes);
    // The scripted Yes answers the question about the lone digit, and the box is rewritten as 0A.
    ui.answer(Yes);
    const auto r = readHexBoxRow(boxes, kSearchRowId, false, ui, settings);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, ByteString{0x0A});
    EXPECT_EQ(boxes[0], "0A");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].id, msg::AskPadHexDigit);
    EXPECT_EQ(ui.shown()[0].text, "｢A｣ は ｢0A｣と\nみなしてもよろしいですか");
}

TEST_F(HexBoxRowTest, RefusalsNameTheBoxAndStoreNothing) {
    auto declined = row({"41", "A"}, kSearchRowBoxes);
    // Declining leaves the box as typed and puts focus on it.
    ui.answer(No);
    auto r = readHexBoxRow(declined, kSearchRowId, false, ui, settings);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focusBox, 1);
    EXPECT_EQ(declined[1], "A");

    auto bad = row({"4G"}, kSearchRowBoxes);
    r = readHexBoxRow(bad, kSearchRowId, false, ui, settings);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focusBox, 0);

    auto tooLong = row({"ABC"}, kSearchRowBoxes);
    r = readHexBoxRow(tooLong, kSearchRowId, false, ui, settings);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focusBox, 0);
    // In order: the question, then EnterHex for 4G, then EnterSearchText for ABC.
    EXPECT_EQ(ui.shownIds(),
              (std::vector<int>{msg::AskPadHexDigit, msg::EnterHex, msg::EnterSearchText}));
    // Nothing is saved after a refusal.
    EXPECT_FALSE(settings.isStored(section::Last, "8000"));
    EXPECT_FALSE(settings.isStored(section::Recent, "Search0"));
}

TEST_F(HexBoxRowTest, EmptyReplacementAllowedAndOffsetRowHasNoRecentList) {
    auto empty = row({}, kReplaceRowBoxes);
    // An all-empty replace row reads as no bytes and still records a recent entry.
    auto r = readHexBoxRow(empty, kReplaceRowId, true, ui, settings);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_TRUE(settings.isStored(section::Recent, "Replace0"));

    auto offset = row({"01", "02"}, kOffsetRowBoxes);
    r = readHexBoxRow(offset, kOffsetRowId, false, ui, settings);
    EXPECT_EQ(r.bytes, (ByteString{1, 2}));
    // The offset row saves its boxes but keeps no recent list.
    EXPECT_EQ(settings.readText(section::Last, "8101"), "02");
    EXPECT_EQ(storedHexRow(settings, kOffsetRowId, 3), (std::vector<std::string>{"01", "02", ""}));
}

TEST_F(HexBoxRowTest, RecentListPutsTheNewestFirstWithoutDuplicates) {
    // 41,42,43 give 43,42,41. A repeated 41 moves to the front instead of being added again, and a
    // second 41 changes nothing.
    for (const char* entry : {"41", "42", "43", "41", "41"})
        updateRecentPatterns(settings, kSearchRowId, entry);
    EXPECT_EQ(recentPatterns(settings, kSearchRowId),
              (std::vector<std::string>{"41", "43", "42", "", "", "", ""}));
    // Ten more entries fill the seven slots with 19 down to 13, pushing the older ones out.
    for (int i = 0; i < 10; ++i)
        updateRecentPatterns(settings, kSearchRowId, std::to_string(10 + i));
    EXPECT_EQ(recentPatterns(settings, kSearchRowId).front(), "19");
    EXPECT_EQ(recentPatterns(settings, kSearchRowId).back(), "13");
    // The replace row has its own list, still empty.
    EXPECT_EQ(recentPatterns(settings, kReplaceRowId)[0], "");
}

TEST_F(HexBoxRowTest, MenuTextsAndBoxFilling) {
    EXPECT_EQ(recentMenuText("414243"), "414243(ABC)");
    // The text shown stops at the 00 byte.
    EXPECT_EQ(recentMenuText("410042"), "410042(A)");
    EXPECT_EQ(recentMenuText("82a0"), "82a0(あ)");
    // Bytes that are no text show as their digits alone.
    for (const char* noText : {"EEEE", "0D0A", "00", "4182", "F040"})
        EXPECT_EQ(recentMenuText(noText), noText);
    // Two digits go in each box, and the rest of the boxes are empty.
    EXPECT_EQ(entryToBoxes("4142", 4), (std::vector<std::string>{"41", "42", "", ""}));
    // Text longer than the row is cut off: the last box holds 4C, the twelfth letter, L.
    EXPECT_EQ(textToBoxes("ABCDEFGHIJKLMN", kSearchRowBoxes).back(), "4C");
    EXPECT_EQ(textToBoxes("\x82\xa0", 3), (std::vector<std::string>{"82", "A0", ""}));
}

} // namespace
} // namespace byzel
