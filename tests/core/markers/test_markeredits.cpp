/*
 * Tests the marker editing helpers. It covers nudging one end of a marker by a byte within the
 * file and its neighbours, and the bulk remark text that tags each marker's remark with a
 * four-digit number. It also covers storing that text back, and converting remarks between UTF-8
 * widget text and Shift-JIS bytes. Small tables come from tableOf with one fixed colour. A
 * ScriptedUi hands out queued answers in order and records each message it shows, so the tests can
 * check which questions were asked.
 */
#include "core/markers/bulkremarks.h"
#include "core/markers/markernudge.h"
#include "core/markers/remarktext.h"
#include "core/text/messages.h"
#include "scriptedui.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace byzel {
namespace {

using testing::ScriptedUi;

// Last file offset passed to nudgeMarker here; no end may grow past it.
constexpr Offset kLast = 0xFF;
// "あ" in Shift-JIS.
const std::string kA = "\x82\xA0";

// Markers are appended in list order, so a test's indexes match the order of its pairs.
MarkerTable tableOf(std::initializer_list<std::pair<Offset, Offset>> ranges) {
    MarkerTable t;
    for (auto [s, e] : ranges)
        t.append(s, e, 0x0000FF);
    return t;
}

using Range = std::pair<Offset, Offset>;

// Packs marker i's start and end into one pair so a whole range can be compared at once.
Range rangeOf(const MarkerTable& t, int i) {
    return {t[i].start, t[i].end};
}

// With start equal to end, StartLater or EndEarlier would put the end before the start, so both
// are refused. Growing both ways from 0x10 gives 0x0F-0x11, after which both shrinking nudges go
// through and the range returns to 0x10-0x10.
TEST(MarkerNudge, OneByteMarkerOnlyGrows) {
    MarkerTable t = tableOf({{0x10, 0x10}});
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::StartLater, kLast));
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndEarlier, kLast));
    EXPECT_TRUE(nudgeMarker(t, 0, MarkerNudge::StartEarlier, kLast));
    EXPECT_TRUE(nudgeMarker(t, 0, MarkerNudge::EndLater, kLast));
    EXPECT_EQ(rangeOf(t, 0), Range(0x0F, 0x11));
    EXPECT_TRUE(nudgeMarker(t, 0, MarkerNudge::StartLater, kLast));
    EXPECT_TRUE(nudgeMarker(t, 0, MarkerNudge::EndEarlier, kLast));
    EXPECT_EQ(rangeOf(t, 0), Range(0x10, 0x10));
}

// Marker 0 sits at offset 0 and touches marker 1, marker 1 touches marker 0 on its left, and
// marker 2 ends at kLast. So each of these four nudges has nowhere to go.
TEST(MarkerNudge, FileEndsAndNeighboursStopGrowth) {
    MarkerTable t = tableOf({{0, 3}, {4, 7}, {10, kLast}});
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::StartEarlier, kLast));
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndLater, kLast));
    EXPECT_FALSE(nudgeMarker(t, 1, MarkerNudge::StartEarlier, kLast));
    EXPECT_FALSE(nudgeMarker(t, 2, MarkerNudge::EndLater, kLast));
    // One free byte left between markers 2 and 3: taken once, then refused.
    EXPECT_TRUE(nudgeMarker(t, 1, MarkerNudge::EndLater, kLast));
    EXPECT_TRUE(nudgeMarker(t, 2, MarkerNudge::StartEarlier, kLast));
    EXPECT_FALSE(nudgeMarker(t, 1, MarkerNudge::EndLater, kLast));
    EXPECT_FALSE(nudgeMarker(t, 2, MarkerNudge::StartEarlier, kLast));
    // Marker 1 now ends at 8 and marker 2 starts at 9, so no byte is free between them.
    EXPECT_EQ(rangeOf(t, 1), Range(4, 8));
    EXPECT_EQ(rangeOf(t, 2), Range(9, kLast));
    // Index 3 is past the three markers, and the nudge is refused.
    EXPECT_FALSE(nudgeMarker(t, 3, MarkerNudge::EndLater, kLast));
}

TEST(MarkerNudge, EndsAtTheLargestOffsetStayInPlace) {
    // Ranges a marker file may hold: the neighbours' ends at the largest offset must not wrap
    // round and let a nudge through.
    constexpr Offset kMax = std::numeric_limits<Offset>::max();
    std::vector<MarkerRecord> records(2);
    records[0].start = 0x10, records[0].end = kMax;
    records[1].start = 0x20, records[1].end = kMax;
    MarkerTable t;
    // assign loads the records as they stand, so both markers end at kMax and overlap.
    t.assign(records);
    EXPECT_FALSE(nudgeMarker(t, 1, MarkerNudge::StartEarlier, kMax));
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndLater, kMax));
    EXPECT_FALSE(nudgeMarker(t, 1, MarkerNudge::EndLater, kMax));
    EXPECT_EQ(rangeOf(t, 0), Range(0x10, kMax));
    EXPECT_EQ(rangeOf(t, 1), Range(0x20, kMax));
}

// Start 0 to end kMax - 1 already covers kMax bytes, so one more byte at the end is refused.
TEST(MarkerNudge, NoRangeGrowsPastABytesCountOf2To63Minus1) {
    constexpr Offset kMax = std::numeric_limits<Offset>::max();
    std::vector<MarkerRecord> records(1);
    records[0].start = 0, records[0].end = kMax - 1;
    MarkerTable t;
    t.assign(records);
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndLater, kMax));
    // Start -1 with end kMax - 2 also covers (kMax - 2) - (-1) + 1 = kMax bytes. Only shrinking
    // from the start is allowed, which gives 0 to kMax - 2.
    records[0].start = -1, records[0].end = kMax - 2;
    t.assign(records);
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndLater, kMax));
    EXPECT_TRUE(nudgeMarker(t, 0, MarkerNudge::StartLater, kMax));
    EXPECT_EQ(rangeOf(t, 0), Range(0, kMax - 2));
    // holdableRange works in constant expressions; the asserts pin one pair it accepts and one it
    // refuses.
    static_assert(holdableRange(kMax, 1) && !holdableRange(-2, kMax - 1));
}

// Tags count from 1 with four digits, so index 0 gives [0001] and index 4999 gives [5000]. Every
// line, even one with an empty remark, ends in CRLF.
TEST(BulkRemarks, TextHasOneTaggedLinePerMarker) {
    MarkerTable t;
    for (int i = 0; i < 12; ++i)
        t.append(i * 2, i * 2, 0);
    ASSERT_TRUE(t.setRemark(0, "head"));
    const std::string text = bulkRemarkText(t);
    // Twelve characters: the six-character tag, "head" and CRLF.
    EXPECT_EQ(text.substr(0, 12), "[0001]head\r\n");
    EXPECT_TRUE(text.ends_with("\r\n[0012]\r\n"));
    EXPECT_EQ(bulkRemarkTag(4999), "[5000]");
}

TEST(BulkRemarks, UnchangedTextStoresNothing) {
    MarkerTable t = tableOf({{0, 0}, {2, 2}});
    ASSERT_TRUE(t.setRemark(1, std::string(239, 'x')));
    const std::vector<std::string> lines{"[0001]", "[0002]" + std::string(239, 'x'), ""};
    // The trailing empty line, which splitting text that ends in a line break leaves, is accepted.
    // Remarks equal to the stored ones, even one of 239 bytes, report no change.
    const auto result = storeBulkRemarks(t, lines);
    EXPECT_EQ(result.wrongLine, -1);
    EXPECT_FALSE(result.changed);
}

TEST(BulkRemarks, StoresUpToTheFirstWrongTag) {
    MarkerTable t = tableOf({{0, 0}, {2, 2}, {4, 4}, {6, 6}});
    // The second line was deleted: line 1 now carries marker 3's tag.
    const std::vector<std::string> lines{"[0001]one", "[0003]three", "[0004]four"};
    const auto result = storeBulkRemarks(t, lines);
    EXPECT_EQ(result.wrongLine, 1);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(t[0].remarkText(), "one");
    EXPECT_EQ(t[2].remarkText(), "");

    // A remark with a line break spreads over two lines; the continuation has no tag.
    const std::vector<std::string> broken{"[0001]one", "[0002]first", "second", "[0003]"};
    // The untagged line at index 2 is reported, and the line before it is stored as "first".
    EXPECT_EQ(storeBulkRemarks(t, broken).wrongLine, 2);
    EXPECT_EQ(t[1].remarkText(), "first");

    // Too few lines, or a line shorter than its tag.
    EXPECT_EQ(storeBulkRemarks(t, std::vector<std::string>{"[0001]one", "[00"}).wrongLine, 1);
    EXPECT_EQ(storeBulkRemarks(t, std::vector<std::string>{"[0001]one"}).wrongLine, 1);
}

TEST(BulkRemarks, OverLongLinesAreCutAtACharacterBoundary) {
    MarkerTable t = tableOf({{0, 0}, {2, 2}});
    std::string doubleBytes;
    for (int i = 0; i < 150; ++i)
        doubleBytes += kA;
    // One single byte first, so byte 238 falls inside a character.
    const std::vector<std::string> lines{"[0001]" + std::string(300, 'x'), "[0002]y" + doubleBytes};
    // Bulk lines keep 238 bytes. Three hundred single bytes keep 238, while "y" plus two-byte
    // characters keeps 1 + 2 * 118 = 237, because the 119th character would end at byte 239.
    const auto result = storeBulkRemarks(t, lines);
    EXPECT_EQ(result.wrongLine, -1);
    EXPECT_EQ(t[0].remarkText(), std::string(238, 'x'));
    EXPECT_EQ(t[1].remarkText().size(), 237u);
    // The bytes after "y" begin with a whole character, not a split one.
    EXPECT_EQ(t[1].remarkText().substr(1, 2), kA);
}

TEST(BulkRemarks, LossesOfTheLinesToBeStoredAreNamedBeforeAnythingIsStored) {
    MarkerTable t = tableOf({{0, 0}, {2, 2}, {4, 4}, {6, 6}});
    ASSERT_TRUE(t.setRemark(0, "?"));
    // Line 1 is unchanged, line 2 got "?" for 한, line 3 is too long, line 4 comes after a wrong
    // tag and would not be stored at all.
    const std::vector<std::string> lines{"[0001]?", "[0002]a?", "[0003]" + std::string(250, 'z'),
                                         "[0005]b?"};
    const std::vector<std::vector<std::string>> unheld{{"€"}, {"한"}, {}, {"😀"}};
    // Losses are gathered for the lines up to the first wrong tag, comparing each line with the
    // remark it would replace. unheld gives, per line, the characters the conversion could not
    // keep. The cut entry shows the dropped tail and its size: 250 - 238 = 12 bytes.
    const BulkLosses losses = bulkRemarkLosses(t, lines, unheld);
    EXPECT_EQ(losses.replaced, "[0002] ｢한｣(U+D55C)\n");
    EXPECT_EQ(losses.cut, "[0003] ｢zzzzzzzzzzzz｣(12バイト)\n");
    EXPECT_EQ(losses.firstLine, 1);

    ScriptedUi ui;
    // Answers are used in order: Yes to the replacement question, then No to the cut question, so
    // the call returns false after asking both.
    ui.answer(Yes).answer(No);
    EXPECT_FALSE(confirmBulkLosses(ui, losses));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{msg::AskReplaceUnheld, msg::AskCutRemark}));
    EXPECT_EQ(ui.shown()[0].text, "[0002] ｢한｣(U+D55C)\nはShift-JISで表せないため、｢?｣に"
                                  "置き換わります\n置き換えて保存してよろしいですか");
    // With only the unchanged first line there is nothing to report, so true comes back without a
    // new question.
    EXPECT_TRUE(confirmBulkLosses(ui, bulkRemarkLosses(t, {lines.data(), 1}, unheld)));
    EXPECT_EQ(ui.shown().size(), 2u);
}

TEST(RemarkText, AskedBeforeCharactersBecomeQuestionMarksOrATailIsCut) {
    // Going in, 한 and € become "?" and \n becomes \r\n, giving 1 + 1 + 2 + 1 + 300 = 305 bytes. Of
    // these, 239 are kept and 66 are cut.
    const Cp932Conversion typed = remarkFromUserText("a한\n€" + std::string(300, 'x'));
    const SjisCut cut = remarkCut(typed.bytes);
    ScriptedUi ui;
    // The replacement question comes first and a No to it ends the call. The first call uses No;
    // the second uses Yes then No on the cut; the third uses Yes, Yes. That makes five answers and
    // five messages.
    ui.answer(No).answer(Yes).answer(No).answer(Yes).answer(Yes);
    EXPECT_FALSE(confirmRemarkLoss(ui, typed, cut));
    EXPECT_EQ(ui.shown().back().text, "｢한｣(U+D55C) ｢€｣(U+20AC)\nはShift-JISで表せないため、"
                                      "｢?｣に置き換わります\n置き換えて保存してよろしいですか");
    EXPECT_FALSE(confirmRemarkLoss(ui, typed, cut));
    // The cut message shows the first 20 bytes of the dropped tail, then "…" and its byte count.
    EXPECT_TRUE(ui.shown().back().text.starts_with("｢xxxxxxxxxxxxxxxxxxxx…｣(66バイト)\nは説明の"));
    EXPECT_TRUE(confirmRemarkLoss(ui, typed, cut));
    EXPECT_EQ(ui.shown().size(), 5u);
    // Text with nothing to lose returns true and shows nothing, so the count stays at 5.
    EXPECT_TRUE(confirmRemarkLoss(ui, remarkFromUserText("plain")));
    EXPECT_EQ(ui.shown().size(), 5u);
}

TEST(RemarkText, WidgetTextAndRemarkConvertBothWays) {
    // A lone \n becomes \r\n, an existing \r\n is not doubled, and remarkToUtf8 turns \r\n back
    // into \n.
    EXPECT_EQ(remarkFromUserText("あ\nb").bytes, kA + "\r\nb");
    EXPECT_EQ(remarkFromUserText("a\r\nb").bytes, "a\r\nb");
    EXPECT_EQ(remarkToUtf8(kA + "\r\nb"), "あ\nb");
    // Characters Shift-JIS has no code for do not cost the rest of the text.
    EXPECT_EQ(remarkFromUserText("a😀b").bytes, "a?b");
}

TEST(RemarkText, CutBetweenCharactersToWhatARemarkHolds) {
    std::string text = "x";
    for (int i = 0; i < 130; ++i)
        text += kA;
    // "x" plus 130 two-byte characters is 261 bytes; 239 keeps x and 119 characters. Without the
    // x, 239 would split the 120th character, so 238 are kept.
    EXPECT_EQ(remarkCut(text).kept, 239u);
    EXPECT_EQ(remarkCut(text.substr(1)).kept, 238u);
    EXPECT_FALSE(remarkCut("short").cuts());
}

} // namespace
} // namespace byzel
