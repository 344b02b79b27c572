/*
 * Checks the file fingerprint: the rolling polynomial hash, what takeFingerprint records for the
 * whole file and for each marker, and how stillMatches compares a file with that record. Each file
 * is an in-memory source over seeded random bytes, so offsets and hashes can be checked by
 * recomputing them directly. A progress callback that returns false stops either call, and the
 * call then returns no value.
 */
#include "core/refind/fingerprint.h"

#include "core/base/crc32.h"
#include "core/refind/polyhash.h"
#include "memorysource.h"
#include "refindfiles.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::markerAt;
using testing::MemorySource;
using testing::randomBytes;

TEST(Fingerprint, RollingWindowAgreesWithTheHashOfEachWindow) {
    const auto bytes = randomBytes(200, 1);
    const polyhash::RollingWindow<16> rolling;
    // Starts from the first 16-byte window and rolls one byte at a time, adding bytes[at + 15] and
    // dropping bytes[at - 1]; the last window checked is 184..199.
    std::uint64_t hash = polyhash::of(std::span(bytes).first(16));
    for (std::size_t at = 1; at + 16 <= bytes.size(); ++at) {
        hash = rolling.roll(hash, bytes[at + 15], bytes[at - 1]);
        // ASSERT stops at the first mismatch rather than reporting every window after it.
        ASSERT_EQ(hash, polyhash::of(std::span(bytes).subspan(at, 16))) << at;
    }
    // Runs of one byte value differ by their length.
    const std::vector<std::uint8_t> zeros(64, 0);
    EXPECT_NE(polyhash::of(std::span(zeros).first(31)), polyhash::of(std::span(zeros).first(32)));
}

TEST(Fingerprint, HoldsSizeCrcAndTheBytesOfEachMarkerWithTheirSurroundings) {
    const auto bytes = randomBytes(1000, 2);
    const MemorySource source(bytes);
    const std::vector<MarkerRecord> markers = {
        markerAt(0, 9),      // at the file's start: nothing before it
        markerAt(100, 199),  // in the middle
        markerAt(990, 1500), // running past the end: only its bytes in the file count
        markerAt(2000, 2010), markerAt(-4, 3), markerAt(50, 40), // outside, damaged
    };
    // An empty progress callback lets the fingerprint run to the end.
    const auto print = takeFingerprint(source, markers, {});
    ASSERT_TRUE(print);
    // The size counts all 1000 bytes, and the CRC covers the whole file, starting from an initial
    // value of 0.
    EXPECT_EQ(print->size, 1000);
    EXPECT_EQ(print->crc, crc32(0, bytes.size(), bytes.data()));
    // There is one entry per marker, unusable ones included, so entries line up with the markers
    // by index.
    ASSERT_EQ(print->markers.size(), markers.size());

    const auto& first = print->markers[0];
    // Ends are inclusive, so 0..9 is 10 bytes. The head is capped at the marker's length, and the
    // 16 bytes after the marker start at offset 10.
    EXPECT_EQ(first.bytesLength, 10);
    EXPECT_EQ(first.beforeLength, 0);
    EXPECT_EQ(first.headLength, 10);
    EXPECT_EQ(first.afterLength, 16);
    EXPECT_EQ(first.afterHash, polyhash::of(std::span(bytes).subspan(10, 16)));

    const auto& middle = print->markers[1];
    EXPECT_EQ(middle.bytesHash, polyhash::of(std::span(bytes).subspan(100, 100)));
    // The head is the marker's first 16 bytes, and the before-window is the 16 bytes just ahead of
    // it, here 84..99.
    EXPECT_EQ(middle.headHash, polyhash::of(std::span(bytes).subspan(100, 16)));
    EXPECT_EQ(middle.beforeHash, polyhash::of(std::span(bytes).subspan(84, 16)));

    const auto& last = print->markers[2];
    // Only 990..999 lie inside the file, which gives 10 bytes and nothing after, while start and
    // end stay as they were laid.
    EXPECT_EQ(last.bytesLength, 10);
    EXPECT_EQ(last.afterLength, 0);
    EXPECT_EQ(last.start, 990);
    EXPECT_EQ(last.end, 1500);

    for (std::size_t i = 3; i < markers.size(); ++i) {
        // Markers past the end, with a negative start, or with their end before their start are
        // kept but marked unusable, and their start is unchanged.
        EXPECT_FALSE(print->markers[i].usable()) << i;
        EXPECT_EQ(print->markers[i].start, markers[i].start);
    }
}

TEST(Fingerprint, TellsWhetherTheFileIsStillTheSame) {
    auto bytes = randomBytes(5000, 3);
    MemorySource source(bytes);
    const std::vector<MarkerRecord> markers = {markerAt(10, 20)};
    const auto print = takeFingerprint(source, markers, {});
    ASSERT_TRUE(print);
    // stillMatches returns an optional bool: true or false once it has read the file, and no value
    // if it was stopped.
    EXPECT_EQ(stillMatches(source, *print, {}), true);

    source.bytes()[4000] ^= 1; // outside every marker: only the CRC sees it
    EXPECT_EQ(stillMatches(source, *print, {}), false);
    // A change of size alone is enough for a mismatch.
    source.bytes().push_back(0);
    EXPECT_EQ(stillMatches(source, *print, {}), false);

    const ProgressFn stop = [](std::int64_t, std::int64_t) { return false; };
    const MemorySource same(bytes);
    // Even identical bytes give no answer under a stop callback, rather than true.
    EXPECT_EQ(stillMatches(same, *print, stop), std::nullopt);
    EXPECT_EQ(takeFingerprint(same, markers, stop), std::nullopt);
}

TEST(Fingerprint, WithoutACrcTheMarkersBytesTell) {
    auto bytes = randomBytes(5000, 4);
    MemorySource source(bytes);
    const std::vector<MarkerRecord> markers = {markerAt(10, 20)};
    auto print = takeFingerprint(source, markers, {});
    ASSERT_TRUE(print);
    print->crc.reset(); // as for a file too large to read whole at saving
    source.bytes()[4000] ^= 1;
    // 4000 lies outside the marker 10..20, so the change goes unseen, while offset 15 lies inside
    // it.
    EXPECT_EQ(stillMatches(source, *print, {}), true);
    source.bytes()[15] ^= 1;
    EXPECT_EQ(stillMatches(source, *print, {}), false);
}

TEST(Fingerprint, AnEmptyFileHasOne) {
    const MemorySource empty;
    const std::vector<MarkerRecord> markers = {markerAt(0, 3)};
    const auto print = takeFingerprint(empty, markers, {});
    ASSERT_TRUE(print);
    // An empty file still gets a fingerprint, and its marker 0..3 covers no bytes, so that marker
    // is unusable.
    EXPECT_EQ(print->size, 0);
    EXPECT_FALSE(print->markers[0].usable());
    // With size 0 and no usable marker, the empty file matches its fingerprint.
    EXPECT_EQ(stillMatches(empty, *print, {}), true);
}

} // namespace
} // namespace byzel
