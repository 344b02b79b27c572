/*
 * Checks the document-info texts: the dump size grouped in thousands, and how much of a file the
 * markers cover, counting overlaps once and naming the uncovered gaps.
 */
#include "core/workflow/documentinfo.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

TEST(DocumentInfo, DumpSizeIsGroupedInThousands) {
    EXPECT_EQ(dumpSizeText(1048576), "1,048,576 bytes");
    EXPECT_EQ(dumpSizeText(999), "999 bytes");
    EXPECT_EQ(dumpSizeText(0), "0 bytes");
}

} // namespace
} // namespace byzel

namespace byzel {
namespace {

TEST(DocumentInfo, CoverageCountsOverlapsOnceAndNamesTheGaps) {
    MarkerRecord a;
    a.start = 0;
    a.end = 599;
    MarkerRecord b;
    b.start = 500;
    b.end = 733;
    const std::vector<MarkerRecord> markers = {a, b};
    // Ends are inclusive, so 0–599 and 500–733 join to 0–733: 734 of 1,000 bytes, 73.4%, with one
    // gap after it.
    EXPECT_EQ(coverageText(markers, 1000),
              "マーカが覆う割合 73.4% (734 / 1,000 bytes、隙間 1 箇所)");
    EXPECT_EQ(coverageText({}, 0), "マーカが覆う割合 0.0% (0 / 0 bytes、隙間 0 箇所)");
    // A header field marked in a large file is not "0.0%".
    b.start = 8;
    b.end = 11;
    EXPECT_EQ(coverageText(std::vector<MarkerRecord>{b}, 1 << 20),
              "マーカが覆う割合 <0.1% (4 / 1,048,576 bytes、隙間 2 箇所)");
}

} // namespace
} // namespace byzel
