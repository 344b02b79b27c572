/*
 * Checks pattern search over bytes in memory and over byte sources, the forEachMatch scan, and the
 * console navigation that moves the search hit. Most tests compare findPattern and forEachMatch
 * with findOneByOne, which tries every position, on random data, on sources limited to short reads
 * and on sources that hand out their memory. Buffers of several MiB put matches across the middle
 * of the data and across block ends. The fixture opens a temporary dump in a Work and drives
 * searchPattern and gotoOffset through a scripted UI, then checks the hit, the view and the
 * messages shown.
 */
#include "core/dumpfile/workfolder.h"
#include "core/search/consolenavigation.h"
#include "core/search/patternsearch.h"
#include "core/ui/progress.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "memorysource.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace byzel {
namespace {

using testing::MemorySource;
using testing::ScriptedUi;
using testing::TempFolder;

using Bytes = std::vector<std::uint8_t>;

// The definition: try every position, one at a time.
std::optional<Offset> findOneByOne(const Bytes& data, const Bytes& pattern, Offset start,
                                   SearchDirection direction) {
    // A position matches only if it is not negative and the whole pattern fits before the end, so
    // positions too close to the end are passed over and nothing past the data is read.
    auto matches = [&](std::int64_t i) {
        return i >= 0 &&
               i + static_cast<std::int64_t>(pattern.size()) <=
                   static_cast<std::int64_t>(data.size()) &&
               std::equal(pattern.begin(), pattern.end(), data.begin() + i);
    };
    if (direction == SearchDirection::Down) {
        // Going down, a negative start begins at 0, and a start past the end tries nothing.
        for (std::int64_t i = std::max<std::int64_t>(start, 0);
             i < static_cast<std::int64_t>(data.size()); ++i)
            if (matches(i))
                return static_cast<Offset>(i);
    } else {
        // Going up, the start itself is tried first, and a negative start tries nothing.
        for (std::int64_t i = start; i >= 0; --i)
            if (matches(i))
                return static_cast<Offset>(i);
    }
    return std::nullopt;
}

std::optional<Offset> find(const Bytes& data, const Bytes& pattern, Offset start,
                           SearchDirection direction) {
    return findPattern(std::span<const std::uint8_t>(data), pattern, start, direction, {});
}

TEST(PatternSearch, OverlappingMatchesAndBothEnds) {
    const Bytes aaa{0xAA, 0xAA, 0xAA};
    const Bytes aa{0xAA, 0xAA};
    EXPECT_EQ(find(aaa, aa, 0, SearchDirection::Down), 0);
    EXPECT_EQ(find(aaa, aa, 1, SearchDirection::Down), 1);
    // From 2 the pattern would need offsets 2 and 3, but the data ends after offset 2.
    EXPECT_EQ(find(aaa, aa, 2, SearchDirection::Down), std::nullopt);
    // From the last byte upward: the position too close to the end is passed over.
    EXPECT_EQ(find(aaa, aa, 2, SearchDirection::Up), 1);
    EXPECT_EQ(find(aaa, aa, -1, SearchDirection::Up), std::nullopt);
    // A pattern longer than the data is never found.
    EXPECT_EQ(find(aaa, Bytes{0xAA, 0xAA, 0xAA, 0xAA}, 0, SearchDirection::Down), std::nullopt);
}

TEST(PatternSearch, EqualsTheOneByOneDefinitionOnRandomData) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Sizes from 0 to 299 bytes include empty data.
        Bytes data(random() % 300);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(random() % 3); // few values: many partial matches
        Bytes pattern(1 + random() % 4);
        for (auto& b : pattern)
            b = static_cast<std::uint8_t>(random() % 3);
        // Starts from -10 to 309 reach before the data and past its end.
        const auto start = static_cast<Offset>(random() % 320) - 10;
        for (auto direction : {SearchDirection::Down, SearchDirection::Up}) {
            EXPECT_EQ(find(data, pattern, start, direction),
                      findOneByOne(data, pattern, start, direction));
            // The same data read through a MemorySource must give the same result as the span
            // overload.
            MemorySource source(data);
            EXPECT_EQ(findPattern(source, pattern, start, direction, {}),
                      findOneByOne(data, pattern, start, direction));
        }
    }
}

// Every match of the pattern, as forEachMatch reports them.
std::vector<Offset> allMatches(const ByteSource& source, const Bytes& pattern,
                               ScanEnd* end = nullptr) {
    std::vector<Offset> found;
    // Returning true from the callback lets the scan go on, so every match is collected.
    const ScanEnd result = forEachMatch(source, pattern, [&](Offset at) {
        found.push_back(at);
        return true;
    });
    // A caller that only needs the offsets passes no end.
    if (end)
        *end = result;
    return found;
}

TEST(PatternSearch, LongPatternsInLongDataInMemoryAndRead) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        // Few byte values, so that first and last byte of the pattern often stand in place
        // without the bytes between them; in some rounds a value that is rare.
        const int values = 2 + round % 3;
        Bytes data(random() % 3000);
        // About one byte in 97 is 0xEE, a value the other bytes, below 4, never take.
        for (auto& b : data)
            b = random() % 97 == 0 ? 0xEE : static_cast<std::uint8_t>(random() % values);
        Bytes pattern(1 + random() % 12);
        for (auto& b : pattern)
            b = static_cast<std::uint8_t>(random() % values);
        // In every fourth round the pattern ends in that rare value, so its matches are few and
        // far apart.
        if (round % 4 == 0)
            pattern.back() = 0xEE;
        const auto start = static_cast<Offset>(random() % 3010) - 5;
        MemorySource read(data);
        // One source is limited to reads of a random 1 to 500 bytes, and the other hands out its
        // memory.
        read.limitReads(1 + random() % 500);
        MemorySource mapped(data);
        mapped.handOutMemory();
        for (auto direction : {SearchDirection::Down, SearchDirection::Up}) {
            const auto expected = findOneByOne(data, pattern, start, direction);
            EXPECT_EQ(find(data, pattern, start, direction), expected);
            EXPECT_EQ(findPattern(read, pattern, start, direction, {}), expected);
            EXPECT_EQ(findPattern(mapped, pattern, start, direction, {}), expected);
        }
        std::vector<Offset> every;
        // Restarting one past each match collects overlapping matches too.
        for (auto at = findOneByOne(data, pattern, 0, SearchDirection::Down); at;
             at = findOneByOne(data, pattern, *at + 1, SearchDirection::Down))
            every.push_back(*at);
        EXPECT_EQ(allMatches(read, pattern), every);
        EXPECT_EQ(allMatches(mapped, pattern), every);
    }
}

TEST(PatternSearch, ALargeSourceIsSearchedInTwoPartsAtOnce) {
    // 40 MiB of 0x20 bytes, a value that does not occur in the pattern.
    Bytes data(40 << 20, 0x20);
    const Bytes pattern{'B', 'y', 'z', 'e', 'l'};
    const auto place = [&](std::size_t at) {
        std::copy(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    };
    MemorySource source(data);
    const auto search = [&](Offset start, SearchDirection direction) {
        // The source is given the current data before each search, so matches placed after it was
        // made are seen.
        source.bytes() = data;
        return findPattern(source, pattern, start, direction, {});
    };
    // Nothing, then matches in the half farther from the start only, then in both halves.
    EXPECT_EQ(search(0, SearchDirection::Down), std::nullopt);
    place(30 << 20);
    EXPECT_EQ(search(0, SearchDirection::Down), 30 << 20);
    EXPECT_EQ(search(static_cast<Offset>(data.size()), SearchDirection::Up), 30 << 20);
    place(3 << 20);
    EXPECT_EQ(search(0, SearchDirection::Down), 3 << 20);
    // With two matches, each search returns the one nearest its start: one byte past the 3 MiB
    // match, the downward search goes on to 30 MiB, and one byte below 30 MiB the upward search
    // goes back to 3 MiB.
    EXPECT_EQ(search((3 << 20) + 1, SearchDirection::Down), 30 << 20);
    EXPECT_EQ(search(static_cast<Offset>(data.size()), SearchDirection::Up), 30 << 20);
    EXPECT_EQ(search((30 << 20) - 1, SearchDirection::Up), 3 << 20);
    // A match across the middle of the candidates.
    data.assign(data.size(), 0x20);
    // The match starts 2 bytes below 20 MiB, the middle of the 40 MiB, so its five bytes lie on
    // both sides of it.
    place((20 << 20) - 2);
    EXPECT_EQ(search(0, SearchDirection::Down), (20 << 20) - 2);
    EXPECT_EQ(search(static_cast<Offset>(data.size()), SearchDirection::Up), (20 << 20) - 2);
    // A stop from the progress finds nothing, wherever a match lies.
    EXPECT_EQ(findPattern(source, pattern, 0, SearchDirection::Down,
                          [](std::int64_t done, std::int64_t) { return done < (4 << 20); }),
              std::nullopt);
}

TEST(PatternSearch, RunsOfThePatternsFirstByte) {
    Bytes data(100000, 0);
    // With all other bytes zero, each 1 makes one match of {0, 1} one byte earlier, at 30000 and
    // 69999, after long runs of the pattern's first byte.
    data[70000] = 1;
    data[30001] = 1;
    const Bytes pattern{0, 1};
    EXPECT_EQ(find(data, pattern, 0, SearchDirection::Down), 30000);
    // From 30001 the match at 30000 starts too early, so the next one is 69999.
    EXPECT_EQ(find(data, pattern, 30001, SearchDirection::Down), 69999);
    EXPECT_EQ(find(data, pattern, 99999, SearchDirection::Up), 69999);
    EXPECT_EQ(find(data, pattern, 69998, SearchDirection::Up), 30000);
    // Going up from 29999, the match at 30000 lies above the start.
    EXPECT_EQ(find(data, pattern, 29999, SearchDirection::Up), std::nullopt);
}

TEST(PatternSearch, FindsAPatternAcrossTheWorkPieces) {
    Bytes data((9 << 20), 0);
    const Bytes pattern{1, 2, 3, 4};
    // The pattern starts two bytes below 8 MiB and ends two bytes past it.
    const std::size_t at = (8 << 20) - 2;
    std::copy(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_EQ(find(data, pattern, 0, SearchDirection::Down), static_cast<Offset>(at));
    EXPECT_EQ(find(data, pattern, static_cast<Offset>(data.size() - 1), SearchDirection::Up),
              static_cast<Offset>(at));
    MemorySource source(data);
    EXPECT_EQ(findPattern(source, pattern, 0, SearchDirection::Down, {}), static_cast<Offset>(at));
}

TEST(PatternSearch, ReaderHandingOutShortReads) {
    // Matches lie at 2 and 6, and the 'a' at 9 has no room left for a 'b'.
    const Bytes data{'x', 'x', 'a', 'b', 'x', 'x', 'a', 'b', 'x', 'a'};
    const Bytes pattern{'a', 'b'};
    MemorySource source(data);
    source.limitReads(3);
    // Going up from 9 passes over 9 and finds 6; going down from 3 passes over the match at 2.
    EXPECT_EQ(findPattern(source, pattern, 9, SearchDirection::Up, {}), 6);
    EXPECT_EQ(findPattern(source, pattern, 3, SearchDirection::Down, {}), 6);
}

TEST(PatternSearch, CancelledSearchFindsNothing) {
    const ProgressFn progress = [](std::int64_t, std::int64_t) { return false; };
    // The only match is the last byte of 40 MiB, and the progress function returns false whenever
    // it is called.
    Bytes data((40 << 20), 0);
    data.back() = 1;
    EXPECT_EQ(findPattern(std::span<const std::uint8_t>(data), Bytes{1}, 0, SearchDirection::Down,
                          progress),
              std::nullopt);
}

TEST(ForEachMatch, EqualsTheOneByOneDefinitionOverlapsIncluded) {
    // Overlapping matches are each reported: two in three bytes.
    EXPECT_EQ(allMatches(MemorySource(Bytes{0xAA, 0xAA, 0xAA}), Bytes{0xAA, 0xAA}),
              (std::vector<Offset>{0, 1}));
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        Bytes data(random() % 300);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(random() % 3);
        Bytes pattern(1 + random() % 4);
        for (auto& b : pattern)
            b = static_cast<std::uint8_t>(random() % 3);
        std::vector<Offset> expected;
        for (auto at = findOneByOne(data, pattern, 0, SearchDirection::Down); at;
             at = findOneByOne(data, pattern, *at + 1, SearchDirection::Down))
            expected.push_back(*at);
        MemorySource source(data);
        // Reads of 1 to 7 bytes often put a match across the end of a read.
        source.limitReads(1 + random() % 7);
        ScanEnd end{};
        EXPECT_EQ(allMatches(source, pattern, &end), expected);
        EXPECT_EQ(end, ScanEnd::Complete);
    }
}

TEST(ForEachMatch, ReadsTheSourceOnceHoweverManyMatches) {
    // A match every 97 bytes, over several blocks, one of them across a block's end.
    Bytes data(9 << 20, 0x20);
    const Bytes pattern{0xAB, 0xCD};
    std::vector<Offset> expected;
    // Matches start at 95 and then every 97 bytes, as long as the pattern fits.
    for (std::size_t at = 95; at + 1 < data.size(); at += 97)
        expected.push_back(static_cast<Offset>(at));
    // One more match lies across the 4 MiB mark and is sorted into place among the others.
    expected.push_back((4 << 20) - 1);
    std::sort(expected.begin(), expected.end());
    for (const Offset at : expected) {
        data[static_cast<std::size_t>(at)] = 0xAB;
        data[static_cast<std::size_t>(at) + 1] = 0xCD;
    }
    MemorySource source(data);
    EXPECT_EQ(allMatches(source, pattern), expected);
    // Each block reads again only the byte that a match at its last position takes.
    EXPECT_LE(source.bytesRead(), data.size() + data.size() / kScanReadBlock + 1);
    source.handOutMemory();
    EXPECT_EQ(allMatches(source, pattern), expected);
}

TEST(ForEachMatch, StopsWhenToldAndWhenTheSourceFails) {
    MemorySource source(Bytes(100, 7));
    int calls = 0;
    // The callback returns false on its third call, so the scan stops after three matches.
    EXPECT_EQ(forEachMatch(source, Bytes{7}, [&](Offset) { return ++calls < 3; }),
              ScanEnd::Stopped);
    EXPECT_EQ(calls, 3);
    const ProgressFn stop = [](std::int64_t, std::int64_t) { return false; };
    const auto every = [](Offset) { return true; };
    // A progress function that returns false stops the scan just as the callback does.
    EXPECT_EQ(forEachMatch(source, Bytes{7}, every, stop), ScanEnd::Stopped);

    // A source that ends before the size it reported.
    struct Truncated : MemorySource {
        using MemorySource::MemorySource;
        // It reports 200 bytes while holding 100, so reads past offset 100 fail.
        [[nodiscard]] std::int64_t size() const override { return 200; }
    };
    ScanEnd end{};
    // None of the 100 matching bytes is reported when the source fails.
    EXPECT_EQ(allMatches(Truncated(Bytes(100, 7)), Bytes{7}, &end), std::vector<Offset>{});
    EXPECT_EQ(end, ScanEnd::ReadFailed);
    // Nothing to find in a source shorter than the pattern.
    EXPECT_EQ(allMatches(MemorySource(Bytes{7}), Bytes{7, 7}, &end), std::vector<Offset>{});
    EXPECT_EQ(end, ScanEnd::Complete);
}

class ConsoleNavigationTest : public ::testing::Test {
protected:
    // Writes the bytes as dump.bin in the temporary folder and opens that file as the work's dump,
    // failing the test if it cannot be opened.
    void open(const Bytes& bytes) {
        ASSERT_TRUE(work.dump().open(tmp.write("dump.bin", bytes), ui));
    }
    TempFolder tmp;
    WorkFolder folder{tmp.path()};
    // Work is built from folder and folder from tmp's path, so these members must be declared in
    // this order.
    Work work{folder};
    ViewState view;
    ScriptedUi ui;
    PassRunner runner = runPassHere;
};

TEST_F(ConsoleNavigationTest, SearchesOnFromTheHitAndKeepsItWhenNothingMore) {
    open(Bytes{0xAA, 0xAA, 0xAA});
    const Bytes aa{0xAA, 0xAA};
    EXPECT_EQ(searchPattern(work, view, aa, SearchDirection::Down, runner, ui),
              SearchOutcome::Found);
    // From a view with no hit, the first search down finds offset 0, and the hit spans the
    // pattern's two bytes.
    EXPECT_EQ(work.searchHit().start, 0);
    EXPECT_EQ(work.searchHit().length, 2);
    EXPECT_EQ(searchPattern(work, view, aa, SearchDirection::Down, runner, ui),
              SearchOutcome::Found);
    // The next search down starts after the hit's first byte, so the overlapping match at 1 is
    // found.
    EXPECT_EQ(work.searchHit().start, 1);
    EXPECT_EQ(searchPattern(work, view, aa, SearchDirection::Up, runner, ui), SearchOutcome::Found);
    EXPECT_EQ(work.searchHit().start, 0);
    EXPECT_TRUE(ui.shown().empty());
    // Nothing lies above 0, so NotFound is shown once and the hit stays at 0.
    EXPECT_EQ(searchPattern(work, view, aa, SearchDirection::Up, runner, ui),
              SearchOutcome::NotFound);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::NotFound});
    EXPECT_EQ(work.searchHit().start, 0);
}

TEST_F(ConsoleNavigationTest, UpwardFromTheLastByteWithoutAHit) {
    open(Bytes{1, 2, 1, 2, 9});
    // Offsets 4 and 3 hold no {1, 2} with room for it, so the upward search lands on 2 and not on
    // 0.
    view.referencePoint = 4;
    EXPECT_EQ(searchPattern(work, view, Bytes{1, 2}, SearchDirection::Up, runner, ui),
              SearchOutcome::Found);
    EXPECT_EQ(work.searchHit().start, 2);
}

TEST_F(ConsoleNavigationTest, CancelledSearchMovesNothing) {
    // This runner calls the pass with a progress function that always returns false, and then
    // returns false.
    const PassRunner cancelling = [](const Pass& pass) {
        (void)pass([](std::int64_t, std::int64_t) { return false; });
        return false;
    };
    Bytes data(64 << 20, 0);
    data.back() = 7;
    open(data);
    // A hit and a scrolled view set beforehand must both survive the cancel.
    work.searchHit() = {3, 1};
    view.topRow = 5;
    EXPECT_EQ(searchPattern(work, view, Bytes{7}, SearchDirection::Down, cancelling, ui),
              SearchOutcome::Cancelled);
    EXPECT_EQ(work.searchHit().start, 3);
    EXPECT_EQ(view.topRow, 5);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(ConsoleNavigationTest, HitOffThePageScrollsWithinTheLastPage) {
    open(Bytes(16 * 100, 0));
    view.visibleRows = 10;
    // In rows of 16 bytes, a hit in row 5 lies inside a 10-row page at top row 0, so the view does
    // not scroll.
    EXPECT_EQ(topRowShowing(5 * 16, 0, 10, 101), 0);
    EXPECT_EQ(topRowShowing(10 * 16, 0, 10, 101), 0); // the byte just after the page counts
    // One byte further, the hit's row 10 becomes the top row.
    EXPECT_EQ(topRowShowing(10 * 16 + 1, 0, 10, 101), 10);
    // With row 99 at the top the page would run past the end, so the top is held at 101 - 10 = 91.
    EXPECT_EQ(topRowShowing(99 * 16, 0, 10, 101), 91);
    // A hit in row 1, above a page whose top is row 50, scrolls up to its own row.
    EXPECT_EQ(topRowShowing(16, 50, 10, 101), 1);
    // A page taller than all 101 rows keeps the top at 0.
    EXPECT_EQ(topRowShowing(16, 0, 200, 101), 0);
}

TEST_F(ConsoleNavigationTest, OffsetsFromTheReferencePoint) {
    open(Bytes(40, 0));
    view.referencePoint = 7;
    // Offsets count from the reference point, so offset 0 is byte 7, and the hit is one byte long.
    EXPECT_TRUE(gotoOffset(work, view, 0, ui));
    EXPECT_EQ(work.searchHit().start, 7);
    EXPECT_EQ(work.searchHit().length, 1);
    // 7 + 32 is 39, the last of the 40 bytes; 33 would be 40, past the end, which clears the hit
    // and shows OffsetPastEnd.
    EXPECT_TRUE(gotoOffset(work, view, 32, ui));
    EXPECT_EQ(work.searchHit().start, 39);
    EXPECT_FALSE(gotoOffset(work, view, 33, ui));
    EXPECT_FALSE(work.searchHit().exists());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});
    EXPECT_FALSE(gotoOffset(work, view, std::int64_t{1} << 40, ui));
}

} // namespace
} // namespace byzel
