/*
 * Tests MarkerTable together with the pen helpers. It covers laying a marker with beginLaying,
 * stretchLaying and finishLaying, and the 5000-marker limit. It also covers lookup by offset,
 * stable sorting, and moving runs of markers with shiftRange, including its limits and overflow.
 * It checks offsets past 2 and 4 GiB through history and a marker file round trip, the remark
 * length limit, removal, recolouring and firstEndingAtOrAfter. Laying and moving return 0 on
 * success or a message id, and a refusal leaves the table as it was.
 */
#include "core/markerfile/markerfile.h"
#include "core/markers/markerhistory.h"
#include "core/markers/markernudge.h"
#include "core/markers/markerpen.h"
#include "core/markers/markertable.h"
#include "core/text/messages.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace byzel {
namespace {

// Last file offset for laying here.
constexpr Offset kLast = 0xFFFF;

MarkerTable tableOf(std::initializer_list<std::pair<Offset, Offset>> ranges) {
    MarkerTable t;
    for (auto [s, e] : ranges)
        t.append(s, e, kDefaultPenColor);
    return t;
}

std::vector<std::pair<Offset, Offset>> rangesOf(const MarkerTable& t) {
    std::vector<std::pair<Offset, Offset>> out;
    for (const auto& r : t.records())
        out.emplace_back(r.start, r.end);
    return out;
}

using Ranges = std::vector<std::pair<Offset, Offset>>;

// Markers may touch, but a range that shares even one byte with another is refused.
TEST(MarkerTable, AdjacentMarkersAreAcceptedButOneSharedByteIsRefused) {
    MarkerTable t = tableOf({{0x10, 0x1F}});
    ASSERT_EQ(beginLaying(t, 0x20, kLast, 0xACFFFF), 0);
    stretchLaying(t, 0x20, 0x2F);
    EXPECT_EQ(finishLaying(t), 0);
    EXPECT_EQ(rangesOf(t), (Ranges{{0x10, 0x1F}, {0x20, 0x2F}}));

    // Pressed outside, released so that the range reaches one byte into a marker.
    ASSERT_EQ(beginLaying(t, 0x08, kLast, 0xACFFFF), 0);
    stretchLaying(t, 0x08, 0x10);
    EXPECT_EQ(finishLaying(t), msg::MarkerOverlap);
    EXPECT_EQ(rangesOf(t), (Ranges{{0x10, 0x1F}, {0x20, 0x2F}}));

    // Pressed on a marked byte: nothing is laid.
    EXPECT_EQ(beginLaying(t, 0x1F, kLast, 0xACFFFF), msg::MarkerOverlap);
    // The refused laying added nothing.
    EXPECT_EQ(t.count(), 2);
}

TEST(MarkerTable, LayingStretchesBothWaysFromTheAnchorAndTakesThePenColour) {
    MarkerTable t = tableOf({{0x50, 0x60}});
    ASSERT_EQ(beginLaying(t, 0x30, kLast, 0xB0B0FF), 0);
    // Each stretch sets the range from the anchor to the latest point, so dragging to 0x28 and
    // back leaves 0x30-0x34.
    stretchLaying(t, 0x30, 0x28);
    stretchLaying(t, 0x30, 0x34);
    // The new marker goes before the one at 0x50, with an empty remark and colorIndex 0.
    ASSERT_EQ(finishLaying(t), 0);
    EXPECT_EQ(rangesOf(t), (Ranges{{0x30, 0x34}, {0x50, 0x60}}));
    EXPECT_EQ(t[0].color, 0xB0B0FFu);
    EXPECT_EQ(t[0].remarkText(), "");
    EXPECT_EQ(t[0].colorIndex, 0);
}

TEST(MarkerTable, TheFiveThousandthMarkerIsTheLast) {
    MarkerTable t;
    // 4999 one-byte markers at 0, 2, … 9996, leaving room for one more.
    for (int i = 0; i < MarkerTable::kCapacity - 1; ++i)
        t.append(i * 2, i * 2, 0);
    EXPECT_EQ(beginLaying(t, 20000, 30000, 0), 0);
    EXPECT_EQ(finishLaying(t), 0);
    EXPECT_EQ(t.count(), 5000);
    EXPECT_TRUE(t.full());
    EXPECT_EQ(beginLaying(t, 20002, 30000, 0), msg::MarkerLimit);
    EXPECT_EQ(t.count(), 5000);
}

// findAt returns the index of the marker holding the offset, or -1.
TEST(MarkerTable, FindAtIgnoresOffsetsPastTheLastOffset) {
    MarkerTable t = tableOf({{0x00, 0x0F}, {0x10, 0x40}});
    EXPECT_EQ(t.findAt(0x0F, 0x1F), 0);
    EXPECT_EQ(t.findAt(0x10, 0x1F), 1);
    EXPECT_EQ(t.findAt(0x1F, 0x1F), 1);
    // The marker reaches past the end of a shorter dump file; its bytes there are not hit.
    EXPECT_EQ(t.findAt(0x20, 0x1F), -1);
    EXPECT_EQ(MarkerTable().findAt(0, 10), -1);
}

// Equal starts keep the order they were appended in, so a1 stays before a2.
TEST(MarkerTable, SortIsStableOnEqualStartsAndPlaceLastGoesAfterThem) {
    MarkerTable t;
    for (auto [s, remark] : std::vector<std::pair<Offset, std::string>>{
             {30, "c"}, {10, "a1"}, {20, "b"}, {10, "a2"}}) {
        int i = t.append(s, s, 0);
        ASSERT_TRUE(t.setRemark(i, remark));
    }
    EXPECT_FALSE(t.isSorted());
    ASSERT_TRUE(t.sortMarkPosition(t.count()));
    std::vector<std::string> order;
    for (const auto& r : t.records())
        order.emplace_back(r.remarkText());
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    EXPECT_TRUE(t.isSorted());

    t.append(20, 20, 0);
    ASSERT_TRUE(t.setRemark(t.count() - 1, "new"));
    // The marker appended last, at 20, moves in after the existing marker at 20 and pushes "c" to
    // index 4.
    t.placeLast();
    EXPECT_EQ(t[3].remarkText(), "new");
    EXPECT_EQ(t[4].remarkText(), "c");
}

TEST(MarkerTable, IsSortedComparesStarts) {
    EXPECT_TRUE(MarkerTable().isSorted());
    EXPECT_TRUE(tableOf({{5, 9}}).isSorted());
    EXPECT_TRUE(tableOf({{0, 9}, {10, 19}}).isSorted());
    // A later marker that starts earlier but ends later is out of order all the same.
    EXPECT_FALSE(tableOf({{10, 20}, {5, 30}}).isSorted());
}

TEST(MarkerTable, ShiftRangeBoundaries) {
    struct Case {
        const char* what;
        int first, last;
        Offset d;
        bool backward;
        int expected;
    };
    // Markers 0x08-0x09, 0x0C-0x0F, 0x20-0x2F; the file's last offset is 0x35.
    const Case cases[] = {
        {"first marker back by its start", 0, 0, 8, true, 0},
        {"first marker back one byte more", 0, 0, 9, true, msg::MoveBeforeFileStart},
        {"back until adjacent to the previous", 1, 2, 2, true, 0},
        {"back onto the previous", 1, 2, 3, true, msg::MoveOntoPrevious},
        {"forward until adjacent to the next", 0, 1, 0x10, false, 0},
        {"forward onto the next", 0, 1, 0x11, false, msg::MoveOntoNext},
        {"last marker to the last offset", 2, 2, 6, false, 0},
        {"last marker past the last offset", 2, 2, 7, false, msg::MovePastFileEnd},
        {"no run of markers", 2, 1, 1, false, -1},
    };
    for (const auto& c : cases) {
        MarkerTable t = tableOf({{0x08, 0x09}, {0x0C, 0x0F}, {0x20, 0x2F}});
        const Ranges before = rangesOf(t);
        const int result = t.shiftRange(c.first, c.last, c.d, c.backward, 0x35);
        EXPECT_EQ(result, c.expected) << c.what;
        if (result != 0) {
            EXPECT_EQ(rangesOf(t), before) << c.what;
            continue;
        }
        for (int i = 0; i < t.count(); ++i) {
            const bool moved = i >= c.first && i <= c.last;
            // Signed step, so backward moves subtract d.
            const Offset step = moved ? (c.backward ? -c.d : c.d) : 0;
            EXPECT_EQ(t[i].start, before[static_cast<size_t>(i)].first + step) << c.what;
            EXPECT_EQ(t[i].end, before[static_cast<size_t>(i)].second + step) << c.what;
        }
        // A successful move keeps the table sorted and every marker clear of the others.
        EXPECT_TRUE(t.isSorted()) << c.what;
        for (int i = 0; i < t.count(); ++i)
            EXPECT_FALSE(t.overlapsOthers(i)) << c.what;
    }
}

TEST(MarkerTable, ShiftRangeNeverWrapsTheRangesOfAForeignTable) {
    // A marker file may hold any ranges: reversed, overlapping, at the ends of the offsets. A
    // move is refused rather than carry one of them round past the largest or smallest offset.
    constexpr Offset kMin = std::numeric_limits<Offset>::min();
    constexpr Offset kMax = std::numeric_limits<Offset>::max();
    std::vector<MarkerRecord> records(3);
    records[0].start = 0x10, records[0].end = kMax; // under the rest, to the largest offset
    records[1].start = 0x20, records[1].end = 0x21;
    records[2].start = kMax - 4, records[2].end = kMin; // reversed across the whole range
    // This does not fix which moves succeed. Every run is shifted 5 bytes either way, and each
    // result must be either an exact shift, computed in std::int64_t, or no change at all.
    for (bool backward : {false, true})
        for (int first = 0; first < 3; ++first)
            for (int last = first; last < 3; ++last) {
                MarkerTable t;
                t.assign(records);
                const int result = t.shiftRange(first, last, 5, backward, kLast);
                if (result == 0)
                    for (int i = first; i <= last; ++i) {
                        const std::int64_t step = backward ? -5 : 5;
                        const auto& before = records[static_cast<size_t>(i)];
                        EXPECT_EQ(t[i].start, std::int64_t{before.start} + step);
                        EXPECT_EQ(t[i].end, std::int64_t{before.end} + step);
                    }
                else
                    EXPECT_EQ(rangesOf(t), rangesOf([&] {
                                  MarkerTable u;
                                  u.assign(records);
                                  return u;
                              }()));
            }
}

TEST(MarkerTable, MarkersLayMoveAndNudgeAcrossTheTwoAndFourGiBBoundaries) {
    constexpr Offset k2G = Offset{1} << 31;
    constexpr Offset k4G = Offset{1} << 32;
    // Last offset of a 16 GiB file.
    constexpr Offset kLastOf16G = (Offset{1} << 34) - 1;
    MarkerTable t;
    MarkerHistory history;
    history.reset(t, {});
    // files[0] is the empty table; step adds one encoded file per recorded state.
    std::vector<std::vector<std::uint8_t>> files = {encodeMarkerFile({}, t.records())};
    const auto step = [&](const char* name) {
        ASSERT_TRUE(history.record(t, {}, name));
        files.push_back(encodeMarkerFile({}, t.records()));
    };

    ASSERT_EQ(beginLaying(t, k4G + 15, kLastOf16G, 1), 0);
    stretchLaying(t, k4G + 15, k4G);
    ASSERT_EQ(finishLaying(t), 0);
    step("lay at 4 GiB");
    ASSERT_EQ(beginLaying(t, k2G, kLastOf16G, 2), 0);
    stretchLaying(t, k2G, k2G - 1);
    ASSERT_EQ(finishLaying(t), 0);
    step("lay across 2 GiB");
    // The laying from k2G back to k2G - 1 is placed before the one at 4 GiB.
    EXPECT_EQ(rangesOf(t), (Ranges{{k2G - 1, k2G}, {k4G, k4G + 15}}));
    EXPECT_EQ(t.findAt(k2G - 1, kLastOf16G), 0);
    EXPECT_EQ(t.findAt(k4G + 15, kLastOf16G), 1);
    EXPECT_EQ(t.findAt(k4G + 16, kLastOf16G), -1);
    // k4G + 8 is inside marker 1, so laying there is refused.
    EXPECT_EQ(beginLaying(t, k4G + 8, kLastOf16G, 3), msg::MarkerOverlap);

    // The first marker can go up to the byte before the second, and no further.
    EXPECT_EQ(t.shiftRange(0, 0, k4G - k2G, false, kLastOf16G), msg::MoveOntoNext);
    ASSERT_EQ(t.shiftRange(0, 0, k4G - k2G - 1, false, kLastOf16G), 0);
    step("move to 4 GiB");
    EXPECT_EQ(rangesOf(t), (Ranges{{k4G - 2, k4G - 1}, {k4G, k4G + 15}}));
    // Marker 0 now touches marker 1, so its end cannot grow; marker 1 grows to k4G + 16.
    EXPECT_FALSE(nudgeMarker(t, 0, MarkerNudge::EndLater, kLastOf16G));
    ASSERT_TRUE(nudgeMarker(t, 1, MarkerNudge::EndLater, kLastOf16G));
    step("nudge past 4 GiB + 15");
    // The run ends at k4G + 16, so this move would end it at kLastOf16G + 1. One byte less ends it
    // exactly at the last offset and puts marker 0's start at (k4G - 2) + kLastOf16G - k4G - 16 =
    // kLastOf16G - 18.
    EXPECT_EQ(t.shiftRange(0, 1, kLastOf16G - k4G - 15, false, kLastOf16G), msg::MovePastFileEnd);
    ASSERT_EQ(t.shiftRange(0, 1, kLastOf16G - k4G - 16, false, kLastOf16G), 0);
    step("move to the end");
    EXPECT_EQ(t[1].end, kLastOf16G);
    EXPECT_EQ(t[0].start, kLastOf16G - 18);
    // This brings marker 0's start back to k2G - 1, and marker 1 follows 2 bytes after it.
    ASSERT_EQ(t.shiftRange(0, 1, kLastOf16G - 18 - (k2G - 1), true, kLastOf16G), 0);
    step("move back across 2 GiB");
    EXPECT_EQ(rangesOf(t), (Ranges{{k2G - 1, k2G}, {k2G + 1, k2G + 17}}));

    // Every state, saved and read back, is the table it was; undo and redo walk them all.
    for (std::size_t i = files.size() - 1; i > 0; --i) {
        WorkSwitches s;
        ASSERT_NE(history.undo(t, s), nullptr);
        EXPECT_EQ(encodeMarkerFile({}, t.records()), files[i - 1]) << i;
    }
    for (std::size_t i = 1; i < files.size(); ++i) {
        WorkSwitches s;
        ASSERT_NE(history.redo(t, s), nullptr);
        // Redo is checked against each file parsed back, so encoding, parsing and history agree on
        // every state.
        const auto reread = parseMarkerFile(files[i], StandardColors::AsStored);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->records,
                  std::vector<MarkerRecord>(t.records().begin(), t.records().end()))
            << i;
    }
}

// 239 bytes are stored; 240 are refused and the old remark stays.
TEST(MarkerTable, RemarkOf239BytesIsStoredAnd240IsRefused) {
    MarkerTable t = tableOf({{0, 0}});
    ASSERT_TRUE(t.setRemark(0, std::string(239, 'x')));
    EXPECT_EQ(t[0].remarkText().size(), 239u);
    EXPECT_FALSE(t.setRemark(0, std::string(240, 'y')));
    EXPECT_EQ(t[0].remarkText(), std::string(239, 'x'));
    // A shorter remark leaves nothing of the longer one behind.
    ASSERT_TRUE(t.setRemark(0, "ab"));
    EXPECT_EQ(t[0].remarkText(), "ab");
    // Byte 3 held an 'x' of the longer remark before this.
    EXPECT_EQ(t[0].remark[3], 0);
}

TEST(MarkerTable, RemovalKeepsTheOrderOfTheRest) {
    MarkerTable t = tableOf({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    t.removeAt(0);
    EXPECT_EQ(rangesOf(t), (Ranges{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    const int marked[] = {1, 3, 3, 99};
    // On {1},{2},{3},{4}, indexes 1 and 3 remove {2} and {4}. The repeated 3 is removed once and
    // 99 is ignored.
    t.removeWhere(marked);
    EXPECT_EQ(rangesOf(t), (Ranges{{1, 1}, {3, 3}}));
    t.removeAt(t.count() - 1);
    EXPECT_EQ(rangesOf(t), (Ranges{{1, 1}}));
    t.clear();
    EXPECT_TRUE(t.empty());
}

TEST(MarkerTable, RecolorAllChangesOnlyMarkersOfThatColour) {
    MarkerTable t;
    t.append(0, 0, 0xACFFFF);
    t.append(1, 1, 0xB0B0FF);
    t.append(2, 2, 0xACFFFF);
    // Only markers of exactly the old colour change.
    t.recolorAll(0xACFFFF, 0x123456);
    EXPECT_EQ(t[0].color, 0x123456u);
    EXPECT_EQ(t[1].color, 0xB0B0FFu);
    EXPECT_EQ(t[2].color, 0x123456u);
}

TEST(MarkerTable, FirstEndingAtOrAfterFindsTheFirstMarkerOnAPage) {
    MarkerTable t = tableOf({{0x10, 0x1F}, {0x40, 0x7FFFFFFE}});
    // Returns the first marker whose end is at or after the offset, or count() when there is none.
    // 0x20 is past marker 0's end, giving 1, and 0x7FFFFFFF is past every end, giving 2.
    EXPECT_EQ(t.firstEndingAtOrAfter(0), 0);
    EXPECT_EQ(t.firstEndingAtOrAfter(0x1F), 0);
    EXPECT_EQ(t.firstEndingAtOrAfter(0x20), 1);
    EXPECT_EQ(t.firstEndingAtOrAfter(0x40000000), 1);
    EXPECT_EQ(t.firstEndingAtOrAfter(0x7FFFFFFF), 2);
}

} // namespace
} // namespace byzel
