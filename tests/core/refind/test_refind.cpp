#include "core/refind/refind.h"

#include "core/markerfile/markerfile.h"
#include "core/markers/markertable.h"
#include "core/refind/applyrefound.h"
#include "memorysource.h"
#include "refindfiles.h"
#include "wavfile.h"

#include <gtest/gtest.h>

namespace byzel {
namespace {

using testing::Answers;
using testing::erased;
using testing::inserted;
using testing::markerAt;
using testing::MemorySource;
using testing::pcmWav;
using testing::pcmWavFields;
using testing::randomBytes;
using testing::toneSamples;
using testing::withFactChunk;

// A file, markers over it and their fingerprint, re-found in changed versions of the file.
struct Work {
    std::vector<std::uint8_t> bytes;
    std::vector<MarkerRecord> markers;
    DumpFingerprint print;

    Work(std::vector<std::uint8_t> data, std::vector<MarkerRecord> laid)
        : bytes(std::move(data)), markers(std::move(laid)) {
        print = *takeFingerprint(MemorySource(bytes), markers, {});
    }

    [[nodiscard]] std::vector<RefoundMarker> refind(std::vector<std::uint8_t> changed) const {
        MemorySource source(std::move(changed));
        auto results = refindMarkers(source, markers, print, {});
        EXPECT_TRUE(results);
        return results.value_or(std::vector<RefoundMarker>{});
    }
};

// Twenty markers of 1 to 96 bytes, 500 bytes apart.
std::vector<MarkerRecord> spreadMarkers() {
    std::vector<MarkerRecord> markers;
    for (Offset i = 0; i < 20; ++i)
        markers.push_back(markerAt(300 + i * 500, 300 + i * 500 + (i * 5) % 96));
    return markers;
}

void expectOutcome(const RefoundMarker& r, RefindOutcome outcome, std::int64_t shift,
                   const MarkerRecord& old) {
    EXPECT_EQ(r.outcome, outcome) << "marker " << r.index;
    EXPECT_EQ(r.shift, shift) << "marker " << r.index;
    EXPECT_EQ(r.start, old.start + shift) << "marker " << r.index;
    EXPECT_EQ(r.end, old.end + shift) << "marker " << r.index;
}

TEST(Refind, BytesInsertedBeforeHalfTheMarkersMoveThatHalf) {
    const Work work(randomBytes(10300, 10), spreadMarkers());
    const auto results = work.refind(inserted(work.bytes, 5100, 100));
    ASSERT_EQ(results.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i)
        expectOutcome(results[i], i < 10 ? RefindOutcome::AtOldPlace : RefindOutcome::Moved,
                      i < 10 ? 0 : 100, work.markers[i]);

    MarkerTable table;
    table.assign(work.markers);
    EXPECT_EQ(applyRefound(table, results, Answers(results.size(), true)).moved, 10u);
    for (int i = 0; i < table.count(); ++i)
        EXPECT_EQ(table[i].start, results[static_cast<std::size_t>(i)].start);
}

TEST(Refind, DeletionsAndInsertionsAtEitherEndOfTheFile) {
    auto markers = spreadMarkers();
    markers.insert(markers.begin(), markerAt(0, 9));
    markers.push_back(markerAt(10290, 10299));
    const Work work(randomBytes(10300, 11), markers);

    // 7 bytes in front move every marker; the first must be found by what follows it.
    auto results = work.refind(inserted(work.bytes, 0, 7));
    for (std::size_t i = 0; i < markers.size(); ++i)
        expectOutcome(results[i], RefindOutcome::Moved, 7, markers[i]);

    // 40 bytes gone from the middle; the last marker still ends at the file's end.
    results = work.refind(erased(work.bytes, 5000, 40));
    for (std::size_t i = 0; i < markers.size(); ++i)
        expectOutcome(results[i], i <= 10 ? RefindOutcome::AtOldPlace : RefindOutcome::Moved,
                      i <= 10 ? 0 : -40, markers[i]);

    // Bytes appended after the file's end leave its markers in place.
    auto longer = work.bytes;
    longer.resize(longer.size() + 30, 0);
    results = work.refind(longer);
    for (std::size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(results[i].outcome, RefindOutcome::AtOldPlace) << i;
}

TEST(Refind, AMarkerWhoseBytesChangedIsChangedNotMoved) {
    const Work work(randomBytes(10300, 12), spreadMarkers());
    auto changed = inserted(work.bytes, 100, 100);
    // Marker 4 (2300..2320) changed in the moved file; marker 9 lost 3 of its bytes.
    for (std::size_t at = 2400; at <= 2420; ++at)
        changed[at] ^= 0x5A;
    changed = erased(std::move(changed), 4900, 3);
    const auto results = work.refind(changed);
    expectOutcome(results[4], RefindOutcome::Changed, 100, work.markers[4]);
    EXPECT_EQ(results[9].outcome, RefindOutcome::Changed);
    EXPECT_EQ(results[9].start, work.markers[9].start + 100);
    EXPECT_EQ(results[9].end, work.markers[9].end + 97);
    for (std::size_t i : {0u, 3u, 5u, 8u, 10u, 19u})
        EXPECT_EQ(results[i].outcome, RefindOutcome::Moved) << i;
}

TEST(Refind, AMarkerCutOutWholeIsNotFoundAndLeavesItsPlaceToTheMarkersAfterIt) {
    const Work work(randomBytes(10300, 14), spreadMarkers());
    // Marker 6 (3300..3330) cut out: its neighbours before and after now meet.
    const auto results = work.refind(erased(work.bytes, 3300, 31));
    EXPECT_EQ(results[6].outcome, RefindOutcome::NotFound);
    for (std::size_t i = 7; i < 20; ++i)
        expectOutcome(results[i], RefindOutcome::Moved, -31, work.markers[i]);

    MarkerTable table;
    table.assign(work.markers);
    EXPECT_EQ(applyRefound(table, results, Answers(results.size(), true)).moved, 13u);
}

TEST(Refind, AFileThatSharesNothingFindsNothingAndChangesNothing) {
    // Markers at the file's very start and end too: nothing before or after them is no clue.
    auto markers = spreadMarkers();
    markers.insert(markers.begin(), markerAt(0, 3));
    markers.push_back(markerAt(10296, 10299));
    const Work work(randomBytes(10300, 13), markers);
    for (const std::size_t size : {10300, 12000}) {
        const auto results = work.refind(randomBytes(size, 14));
        for (const auto& r : results)
            expectOutcome(r, RefindOutcome::NotFound, 0, work.markers[r.index]);

        MarkerTable table;
        table.assign(work.markers);
        EXPECT_EQ(applyRefound(table, results, Answers(results.size(), true)).moved, 0u);
        EXPECT_TRUE(std::ranges::equal(table.records(), work.markers));
    }
    const Work whole(randomBytes(300, 15), {markerAt(0, 299)});
    EXPECT_EQ(whole.refind(randomBytes(400, 16)).front().outcome, RefindOutcome::NotFound);
}

TEST(Refind, AChunkPutInAfterTheFormatLeavesTheHeaderFieldsAtTheirOldPlace) {
    const auto wav = pcmWav(toneSamples(2000), 2, 44100);
    std::vector<MarkerRecord> fields;
    for (const auto& [start, end] : pcmWavFields(4000))
        fields.push_back(markerAt(start, end));
    const Work work(wav, fields);
    // The format tag's neighbourhood changed on both sides: the RIFF size before it, the new
    // chunk after it. Its bytes are where they were, between fields that stayed.
    const auto results = work.refind(withFactChunk(wav, 2000));
    for (std::size_t i = 0; i <= 10; ++i)
        expectOutcome(results[i], i == 1 ? RefindOutcome::Changed : RefindOutcome::AtOldPlace, 0,
                      fields[i]);
    for (std::size_t i = 11; i < fields.size(); ++i)
        expectOutcome(results[i], RefindOutcome::Moved, 12, fields[i]);
}

TEST(Refind, MarkersOverBytesThatTellNothingGoWithTheMarkersAroundThem) {
    // 24 markers of 16 bytes back to back over a recording; three lie in its silence. The whole
    // file moves on by 4 bytes: the silence still covers their old place.
    const auto wav = pcmWav(toneSamples(2000, 200, 224));
    std::vector<MarkerRecord> markers;
    for (Offset k = 0; k < 24; ++k)
        markers.push_back(markerAt(284 + 16 * k, 299 + 16 * k));
    const Work work(wav, markers);
    const auto results = work.refind(inserted(wav, 0, 4));
    for (std::size_t i = 0; i < markers.size(); ++i)
        expectOutcome(results[i], RefindOutcome::Moved, 4, markers[i]);
    MarkerTable table;
    table.assign(markers);
    const RefoundApplied applied = applyRefound(table, results, Answers(results.size(), true));
    EXPECT_EQ(applied.moved, 24u);
    EXPECT_TRUE(applied.leftInPlace.empty());

    // As a tone generator writes it: the same clean tone before and after a silence that reaches
    // a few bytes past the markers over it, so their zeros are at their old place too.
    const auto tone = toneSamples(80);
    std::vector<std::int16_t> samples = tone;
    samples.insert(samples.end(), 26, 0);
    samples.insert(samples.end(), tone.begin(), tone.end());
    const auto repeated = pcmWav(samples);
    std::vector<MarkerRecord> backToBack;
    for (Offset k = 0; k < 24; ++k)
        backToBack.push_back(markerAt(16 * k, 16 * k + 15));
    const Work recording(repeated, backToBack);
    const auto shifted = recording.refind(inserted(repeated, 0, 4));
    for (std::size_t i = 0; i < backToBack.size(); ++i)
        expectOutcome(shifted[i], RefindOutcome::Moved, 4, backToBack[i]);

    // Twenty copies of one record, 25 bytes further on: another copy lies 15 bytes before each
    // marker's old place, nearer than its own.
    auto bytes = randomBytes(6000, 30);
    const auto record = randomBytes(40, 31);
    std::vector<MarkerRecord> records = {markerAt(1000, 1031)};
    for (std::size_t k = 0; k < 20; ++k) {
        std::ranges::copy(record, bytes.begin() + 2000 + static_cast<std::ptrdiff_t>(40 * k));
        records.push_back(markerAt(2000 + 40 * Offset(k), 2039 + 40 * Offset(k)));
    }
    records.push_back(markerAt(4000, 4031));
    const Work table2(bytes, records);
    const auto moved = table2.refind(inserted(bytes, 500, 25));
    for (std::size_t i = 0; i < records.size(); ++i)
        expectOutcome(moved[i], RefindOutcome::Moved, 25, records[i]);
}

TEST(Refind, BytesThatOccurEverywhereAreNotFoundByThemselves) {
    // Random bytes with runs of zeros and a record repeated many times.
    auto bytes = randomBytes(20000, 15);
    for (std::size_t run = 0; run < 20000; run += 1000)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(run), 200, 0);
    const auto record = randomBytes(40, 16);
    for (std::size_t at = 10000; at < 14000; at += 200)
        std::ranges::copy(record, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    bytes[5500] = 0;
    const std::vector<MarkerRecord> markers = {
        markerAt(5500, 5500),   // one zero byte in random surroundings
        markerAt(7050, 7099),   // fifty zeros in a run
        markerAt(12000, 12039), // one of the repeated records
    };
    for (std::size_t at = 7000; at < 7200; ++at)
        bytes[at] = 0;
    const Work work(bytes, markers);

    // Each marker's bytes and surroundings overwritten: its bytes still occur elsewhere.
    auto changed = bytes;
    const auto noise = randomBytes(20000, 17);
    for (const auto& [from, to] : {std::pair{5480, 5520}, {6980, 7120}, {11980, 12060}})
        for (int at = from; at < to; ++at)
            changed[static_cast<std::size_t>(at)] = noise[static_cast<std::size_t>(at)];
    changed[5500] = 0;
    const auto results = work.refind(changed);
    for (const auto& r : results)
        EXPECT_EQ(r.outcome, RefindOutcome::NotFound) << r.index;
}

TEST(Refind, MarkersAreMatchedToTheirEntriesWhateverTheTablesOrder) {
    const Work work(randomBytes(10300, 18), spreadMarkers());
    auto reordered = work.markers;
    std::ranges::reverse(reordered);
    reordered.push_back(markerAt(10, 12)); // laid after the fingerprint was taken
    MemorySource source(inserted(work.bytes, 0, 3));
    const auto results = refindMarkers(source, reordered, work.print, {});
    ASSERT_TRUE(results);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ((*results)[i].index, i);
        expectOutcome((*results)[i], RefindOutcome::Moved, 3, reordered[i]);
    }
    EXPECT_EQ(results->back().outcome, RefindOutcome::NotFound);
}

TEST(Refind, StoppingGivesNothing) {
    const Work work(randomBytes(10300, 19), spreadMarkers());
    for (const auto& changed : {work.bytes, randomBytes(10300, 20)}) {
        const MemorySource source(changed);
        const ProgressFn stop = [](std::int64_t, std::int64_t) { return false; };
        EXPECT_EQ(refindMarkers(source, work.markers, work.print, stop), std::nullopt);
    }
}

TEST(Refind, ALargeFileScannedInTwoPartsFindsMarkersAcrossItsMiddle) {
    constexpr std::size_t kSize = std::size_t{24} << 20;
    std::vector<MarkerRecord> markers;
    for (Offset middle = kSize / 2, at = middle - 200; at < middle + 200; at += 48)
        markers.push_back(markerAt(at, at + 19));
    markers.push_back(markerAt(100, 5000));
    markers.push_back(markerAt(kSize - 100, kSize - 1));
    const Work work(randomBytes(kSize, 21), markers);
    // Each marker moves by another amount, so that none follows its neighbour.
    auto changed = work.bytes;
    for (std::size_t i = markers.size(); i-- > 0;)
        changed = inserted(std::move(changed), static_cast<std::size_t>(markers[i].start), 1 + i,
                           static_cast<unsigned>(i));
    MemorySource source(std::move(changed));
    source.handOutMemory();
    const auto results = refindMarkers(source, markers, work.print, {});
    ASSERT_TRUE(results);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        std::int64_t shift = 0;
        for (std::size_t k = 0; k < markers.size(); ++k)
            if (markers[k].start <= markers[i].start)
                shift += static_cast<std::int64_t>(k + 1);
        EXPECT_EQ((*results)[i].outcome, RefindOutcome::Moved) << i;
        EXPECT_EQ((*results)[i].shift, shift) << i;
    }
}

TEST(ApplyRefound, TellsWhichMovesCouldNotBeMadeAndWhichMarkersItPlaced) {
    MarkerTable table;
    table.assign({markerAt(0, 15), markerAt(16, 31), markerAt(32, 47), markerAt(48, 63),
                  markerAt(100, 103)});
    std::vector<RefoundMarker> results;
    for (std::size_t i = 0; i < 4; ++i)
        results.push_back(
            {i, RefindOutcome::Moved, table[int(i)].start + 4, table[int(i)].end + 4, 4});
    results.push_back({4, RefindOutcome::AtOldPlace, 100, 103, 0});
    // The third is not taken: the second cannot move onto it, and then the first cannot move
    // onto the second.
    const RefoundApplied applied =
        applyRefound(table, results, Answers{true, true, false, true, true});
    EXPECT_EQ(applied.moved, 1u);
    EXPECT_EQ(applied.leftInPlace, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(table[3].start, 52);
    EXPECT_EQ(applied.placed, (std::vector<bool>{false, false, false, true, true}));
}

TEST(ApplyRefound, TheFingerprintAfterwardsKeepsWhatTheReFindCouldNotPlace) {
    const Work work(randomBytes(10300, 40), spreadMarkers());
    // 100 bytes in front; the last marker overwritten with what lay around it.
    auto changed = inserted(work.bytes, 100, 100);
    const auto noise = randomBytes(changed.size(), 41);
    std::copy(noise.begin() + 9860, noise.end(), changed.begin() + 9860);
    const auto results = work.refind(changed);
    ASSERT_EQ(results[19].outcome, RefindOutcome::NotFound);

    // The fourth marker is not taken.
    std::vector<bool> taken(results.size(), true);
    taken[3] = false;
    MarkerTable table;
    table.assign(work.markers);
    const RefoundApplied applied = applyRefound(table, results, Answers(taken));
    const MemorySource source(changed);
    const auto print = refreshFingerprint(source, table.records(), applied.placed, work.print, {});
    ASSERT_TRUE(print);
    EXPECT_EQ(print->size, static_cast<std::int64_t>(changed.size()));

    // Looked for again in the same file, the markers taken are where they are, the one not
    // taken is still to be moved, and the one not found is not found: the bytes under it now
    // are not what it was laid on.
    const auto again = refindMarkers(source, table.records(), *print, {});
    ASSERT_TRUE(again);
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_EQ((*again)[i].outcome, i == 3 ? RefindOutcome::Moved : RefindOutcome::AtOldPlace)
            << i;
    EXPECT_EQ((*again)[19].outcome, RefindOutcome::NotFound);

    // In a file too short for its old bytes, the entry is kept as one that is never found, and
    // the marker file keeps the fingerprint.
    const std::vector<std::uint8_t> shorter(changed.begin(), changed.begin() + 9850);
    const MemorySource shortSource(shorter);
    const auto shortPrint =
        refreshFingerprint(shortSource, table.records(), applied.placed, work.print, {});
    ASSERT_TRUE(shortPrint);
    EXPECT_FALSE(shortPrint->markers[19].usable());
    const auto image = encodeMarkerFile({}, table.records(), &*shortPrint);
    const auto read = parseMarkerFile(image);
    ASSERT_TRUE(read && read->fingerprint);
    EXPECT_EQ(*read->fingerprint, *shortPrint);
}

TEST(ApplyRefound, MovesOnlyAcceptedMarkersAndNeverOntoAnother) {
    MarkerTable table;
    table.assign({markerAt(0, 9), markerAt(20, 29), markerAt(40, 49), markerAt(60, 69)});
    const std::vector<RefoundMarker> results = {
        {0, RefindOutcome::Moved, 5, 14, 5},     // accepted
        {1, RefindOutcome::Moved, 100, 109, 80}, // not accepted
        {2, RefindOutcome::Changed, 62, 71, 22}, // onto marker 3, which stays
        {3, RefindOutcome::NotFound, 60, 69, 0},
    };
    EXPECT_EQ(applyRefound(table, results, Answers{true, false, true, true}).moved, 1u);
    EXPECT_EQ(table[0].start, 5);
    EXPECT_EQ(table[1].start, 20);
    EXPECT_EQ(table[2].start, 40);
    EXPECT_EQ(table[3].start, 60);

    // Moved together past each other, markers keep no shared byte and end up sorted.
    const std::vector<RefoundMarker> swap = {{0, RefindOutcome::Moved, 80, 89, 75},
                                             {1, RefindOutcome::Moved, 0, 9, -20}};
    EXPECT_EQ(applyRefound(table, swap, Answers{true, true}).moved, 2u);
    EXPECT_TRUE(table.isSorted());
    EXPECT_EQ(table[0].start, 0);
    EXPECT_EQ(table[3].start, 80);
}

} // namespace
} // namespace byzel
