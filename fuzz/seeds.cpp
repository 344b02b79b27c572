// Writes a few well-formed marker files into the folder given, as the fuzzer's first corpus.
#include "core/markerfile/markerfile.h"
#include "core/markerfile/widemarkers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace byzel;

MarkerRecord marker(Offset start, Offset end, const char* remark, ColorRef color,
                    std::uint16_t colorIndex = 0) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.colorIndex = colorIndex;
    std::strncpy(r.remark.data(), remark, kMaxRemarkBytes);
    r.color = color;
    return r;
}

// A fingerprint entry as a save takes it, with made-up hashes.
MarkerFingerprint fingerprintOf(const MarkerRecord& r, Offset fileSize) {
    MarkerFingerprint m{r.start, r.end};
    m.bytesLength = std::clamp<Offset>(std::min(r.end + 1, fileSize) - r.start, 0, fileSize);
    m.bytesHash = static_cast<std::uint64_t>(r.start) * 977 % 1000003;
    m.headHash = 17;
    m.beforeHash = 18;
    m.afterHash = 19;
    m.headLength = static_cast<std::uint8_t>(std::min<Offset>(m.bytesLength, 16));
    m.beforeLength = r.start > 0 ? 16 : 0;
    m.afterLength = 16;
    return m;
}

void save(const std::string& file, const std::vector<std::uint8_t>& image) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    HeaderBlock header;
    (void)header.setDumpPath("C:\\work\\sample.bin");
    save(folder + "/empty.mkg", encodeMarkerFile(header, {}));

    // Shift-JIS remarks as the Windows program writes them, one with an old colour number.
    std::vector<MarkerRecord> records = {
        marker(0, 3, "\x83\x77\x83\x62\x83\x5F", 0x0000FF),
        marker(4, 7, "size", 0x00FF0000, 3),
        marker(16, 31, "", 0xACFFFF),
    };
    header.linkLines = 1;
    save(folder + "/three.mkg", encodeMarkerFile(header, records));

    (void)header.setDumpPath("/home/user/データ/dump.bin");
    header.linkedScrolling = 1;
    header.reserved = 0x12345678;
    header.padding = 0xCDCD;
    for (int i = 0; i < 10; ++i)
        records.push_back(marker(100 + i * 8, 103 + i * 8, "field", 0xB9B9B9,
                                 static_cast<std::uint16_t>(i % 10)));
    auto image = encodeMarkerFile(header, records);
    // A count with its unused high half set, and bytes after the last record.
    image[kMarkerCountAt + 1] = 1;
    image.insert(image.end(), 32, 0xCC);
    save(folder + "/trailing.mkg", image);

    // Markers past 2 GiB, in the extension block after the records.
    records.push_back(marker(Offset{1} << 32, (Offset{1} << 32) + 15, "wide", 0x00FF00));
    records.insert(records.begin(), marker(0x7FFFFFFF, 0x80000000, "across", 0xFF, 2));
    save(folder + "/wide.mkg", encodeMarkerFile(header, records));

    // A fingerprint after them, with and without markers past 2 GiB, in tables short enough
    // for the fuzzer's inputs.
    const std::vector wide = {records.front(), records[1], records.back()};
    DumpFingerprint print{(Offset{1} << 32) + 4096, std::nullopt, {}};
    for (const auto& r : wide)
        print.markers.push_back(fingerprintOf(r, print.size));
    auto printed = encodeMarkerFile(header, wide, &print);
    save(folder + "/wide-fingerprint.mkg", printed);
    // The same as a later version of the program may write it.
    const auto inRecords = std::count_if(wide.begin(), wide.end(), fitsInRecord);
    const std::size_t blockAt =
        kMarkerRecordsAt + static_cast<std::size_t>(inRecords) * kMarkerRecordSize;
    printed[blockAt + kExtensionVersionAt] = kExtensionVersion + 1;
    save(folder + "/later-version.mkg", printed);
    const std::vector low(records.begin() + 1, records.begin() + 4);
    DumpFingerprint lowPrint{200, 0xCBF43926u, {}};
    for (const auto& r : low)
        lowPrint.markers.push_back(fingerprintOf(r, lowPrint.size));
    save(folder + "/fingerprint.mkg", encodeMarkerFile(header, low, &lowPrint));
    return 0;
}
