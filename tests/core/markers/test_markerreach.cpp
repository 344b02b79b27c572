/*
 * Tests markerReach, which places a marker against a file size as inside the file, partly past its
 * end or wholly past it. Also tests markerPastEndText, which words the message about such a
 * marker.
 */
#include "core/markers/markerreach.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

MarkerRecord marker(Offset start, Offset end) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    return r;
}

TEST(MarkerReach, MarkersAShrunkenFileNoLongerHolds) {
    // A 16-byte file's last offset is 15, so 8-16 reaches one byte past and a start of 16 is
    // wholly past.
    EXPECT_EQ(markerReach(marker(0, 15), 16), MarkerReach::InFile);
    EXPECT_EQ(markerReach(marker(8, 16), 16), MarkerReach::PastEnd);
    EXPECT_EQ(markerReach(marker(16, 31), 16), MarkerReach::WhollyPastEnd);
    // Ranges of foreign files that run backwards count by their bytes.
    EXPECT_EQ(markerReach(marker(20, 4), 16), MarkerReach::PastEnd);
    // In an empty file even offset 0 is past the end.
    EXPECT_EQ(markerReach(marker(0, 0), 0), MarkerReach::WhollyPastEnd);

    EXPECT_EQ(markerPastEndText(0, marker(0, 15), 16), "");
    // The index counts from 0 and the message from 1, so 4 gives №5. Offsets are hex padded to
    // eight digits, and the size has thousands separators. With false, the range and size are left
    // out.
    EXPECT_EQ(markerPastEndText(4, marker(0x1000, 0x100F), 1028),
              "マーカ№5 (00001000-0000100F) は、ファイルの終端より後にあります (ファイルサイズ "
              "1,028 バイト)");
    EXPECT_EQ(markerPastEndText(4, marker(0x1000, 0x100F), 1028, false),
              "マーカ№5 は、ファイルの終端より後にあります");
    // Offsets wider than eight hex digits are shown in full.
    EXPECT_EQ(markerPastEndText(0, marker(0x1'0000'0000, 0x1'0000'0001), 4),
              "マーカ№1 (100000000-100000001) は、ファイルの終端より後にあります (ファイルサイズ 4 "
              "バイト)");
}

} // namespace
} // namespace byzel
