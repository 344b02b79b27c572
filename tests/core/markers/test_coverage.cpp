#include "core/markers/coverage.h"

#include <gtest/gtest.h>

#include <limits>

namespace byzel {
namespace {

MarkerRecord marker(Offset start, Offset end, ColorRef color = 0x00FFFF) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = color;
    return r;
}

using Runs = std::vector<ByteRun>;

TEST(Coverage, OverlappingBackwardAndOverhangingMarkersCountEachByteOnce) {
    const std::vector<MarkerRecord> markers = {
        marker(10, 19),  marker(15, 29),  // overlap
        marker(30, 39),                   // touches the previous: one run
        marker(59, 50),                   // laid backwards
        marker(90, 150), marker(200, 300) // past the end of a 100-byte file
    };
    const MarkerCoverage coverage(markers, 100);
    EXPECT_EQ(coverage.covered(), (Runs{{10, 40}, {50, 60}, {90, 100}}));
    EXPECT_EQ(coverage.coveredBytes(), 50);
    EXPECT_EQ(coverage.gaps(), (Runs{{0, 10}, {40, 50}, {60, 90}}));
    EXPECT_EQ(coveragePercentText(coverage.coveredBytes(), coverage.size()), "50.0%");
}

TEST(Coverage, GapsAtTheFilesEnds) {
    EXPECT_EQ(MarkerCoverage({}, 100).gaps(), (Runs{{0, 100}}));
    const std::vector<MarkerRecord> middle = {marker(10, 89)};
    EXPECT_EQ(MarkerCoverage(middle, 100).gaps(), (Runs{{0, 10}, {90, 100}}));
    const std::vector<MarkerRecord> whole = {marker(0, 99)};
    EXPECT_TRUE(MarkerCoverage(whole, 100).gaps().empty());
    EXPECT_TRUE(MarkerCoverage({}, 0).gaps().empty());
}

TEST(Coverage, NextAndPreviousGapWalkTheGapStarts) {
    // Gaps start at 0, 40 and 60; the last marker reaches the file's end.
    const std::vector<MarkerRecord> markers = {marker(10, 39), marker(50, 59), marker(90, 99)};
    const MarkerCoverage coverage(markers, 100);
    const auto next = [&](std::int64_t from) { return coverage.nextGap(from).value_or(-1); };
    const auto previous = [&](std::int64_t from) {
        return coverage.previousGap(from).value_or(-1);
    };
    EXPECT_EQ(next(-1), 0);
    EXPECT_EQ(next(0), 40);
    EXPECT_EQ(next(5), 40);  // from inside a gap, the next one
    EXPECT_EQ(next(20), 40); // from inside a marker
    EXPECT_EQ(next(40), 60);
    EXPECT_EQ(next(60), -1); // the file ends in a marker
    EXPECT_EQ(previous(99), 60);
    EXPECT_EQ(previous(70), 60); // from inside a gap, its own start
    EXPECT_EQ(previous(60), 40);
    EXPECT_EQ(previous(40), 0);
    EXPECT_EQ(previous(0), -1);

    // Covered from the start: no gap at 0; a gap up to the end still counts.
    const std::vector<MarkerRecord> front = {marker(0, 49)};
    const MarkerCoverage open(front, 100);
    EXPECT_EQ(open.nextGap(-1).value_or(-1), 50);
    EXPECT_EQ(open.nextGap(50).value_or(-1), -1);
    EXPECT_EQ(open.previousGap(50).value_or(-1), -1);
    EXPECT_EQ(open.previousGap(99).value_or(-1), 50);
    EXPECT_FALSE(MarkerCoverage({}, 100).nextGap(0));
}

TEST(Coverage, PercentIsCutSoThatOnlyAWholeCoverIsAHundredAndOnlyNoCoverIsZero) {
    EXPECT_EQ(coveragePercentText(734, 1000), "73.4%");
    EXPECT_EQ(coveragePercentText(9999, 10000), "99.9%");
    EXPECT_EQ(coveragePercentText(1, 10000), "<0.1%");
    EXPECT_EQ(coveragePercentText(10, 10000), "0.1%");
    EXPECT_EQ(coveragePercentText(0, 10000), "0.0%");
    EXPECT_EQ(coveragePercentText(16, std::int64_t{1} << 32), "<0.1%");
    EXPECT_EQ(coveragePercentText(100, 100), "100.0%");
    EXPECT_EQ(coveragePercentText(0, 0), "0.0%");
    EXPECT_EQ(coveragePercentText(std::int64_t{1} << 30, std::int64_t{1} << 31), "50.0%");
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(coveragePercentText(kMax - 1, kMax), "99.9%");
    EXPECT_EQ(coveragePercentText(kMax / 4, kMax), "24.9%");
}

TEST(Coverage, BandOfTheLargestFileKeepsEveryMarkerOnItsRow) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<MarkerRecord> markers = {marker(0, kMax / 2, 1),
                                               marker(kMax - 16, kMax - 1, 2)};
    const MarkerCoverage coverage(markers, kMax);
    EXPECT_EQ(coverage.gaps(), (Runs{{kMax / 2 + 1, kMax - 16}}));
    const auto band = markerBand(markers, coverage, 100);
    ASSERT_EQ(band.size(), 100u);
    EXPECT_TRUE(band[0].hasMarker && !band[0].hasGap);
    EXPECT_TRUE(band[49].hasMarker && !band[49].hasGap);
    EXPECT_TRUE(!band[51].hasMarker && band[51].hasGap);
    EXPECT_TRUE(band[99].hasMarker && band[99].hasGap);
    EXPECT_EQ(band[99].color, 2u);
    // A marker reaching the largest offset ends at the file's end.
    EXPECT_EQ(MarkerCoverage(std::vector{marker(kMax - 1, kMax)}, kMax).gaps(),
              (Runs{{0, kMax - 1}}));
}

TEST(Coverage, BandShowsMarkerColoursAndEveryGapWhateverItsSize) {
    // A 1000-byte file over 10 rows of 100 bytes: a one-byte gap at 449 still marks its row.
    const std::vector<MarkerRecord> markers = {marker(0, 448, 1), marker(450, 699, 2),
                                               marker(700, 719, 3)};
    const MarkerCoverage coverage(markers, 1000);
    const auto band = markerBand(markers, coverage, 10);
    ASSERT_EQ(band.size(), 10u);
    for (int y = 0; y < 4; ++y)
        EXPECT_TRUE(band[y].hasMarker && !band[y].hasGap && band[y].color == 1) << y;
    EXPECT_TRUE(band[4].hasGap);
    EXPECT_EQ(band[4].color, 2u); // 50 bytes of marker 2 against 49 of marker 1
    EXPECT_EQ(band[6].color, 2u);
    EXPECT_TRUE(band[7].hasMarker && band[7].hasGap);
    EXPECT_EQ(band[7].color, 3u);
    EXPECT_TRUE(!band[9].hasMarker && band[9].hasGap);

    // More rows than bytes: every row shows the byte it stands for.
    const std::vector<MarkerRecord> one = {marker(1, 1, 7)};
    const auto tiny = markerBand(one, MarkerCoverage(one, 3), 9);
    ASSERT_EQ(tiny.size(), 9u);
    EXPECT_EQ(std::count_if(tiny.begin(), tiny.end(), [](const BandRow& r) { return r.hasMarker; }),
              3);
    EXPECT_TRUE(!tiny[0].hasMarker && tiny[0].hasGap);
    EXPECT_TRUE(tiny[4].hasMarker && !tiny[4].hasGap);
    EXPECT_TRUE(markerBand(one, MarkerCoverage(one, 0), 9).empty());
}

} // namespace
} // namespace byzel
