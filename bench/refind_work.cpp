// Makes what the re-find benchmark reads: a 256 MiB dump file of random bytes, a work of 5000
// markers over it with their fingerprint, and a changed copy (bytes deleted and inserted
// between markers, some markers' bytes changed, some markers gone with their surroundings).
// Prints the summary byzel-cli refind must arrive at.
// Usage: refind_work folder
#include "core/dumpfile/bytesource.h"
#include "core/markerfile/markerfile.h"
#include "core/refind/fingerprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = std::size_t{256} << 20;
constexpr int kMarkers = 5000;

class VectorSource final : public byzel::ByteSource {
public:
    explicit VectorSource(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    std::int32_t readAt(byzel::Offset offset, std::span<std::uint8_t> buffer) const override {
        if (offset < 0 || offset >= size())
            return 0;
        const auto n = std::min<std::size_t>(buffer.size(), m_bytes.size() - offset);
        std::memcpy(buffer.data(), m_bytes.data() + offset, n);
        return static_cast<std::int32_t>(n);
    }
    [[nodiscard]] std::int64_t size() const override {
        return static_cast<std::int64_t>(m_bytes.size());
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    void fill(std::uint8_t* at, std::size_t count) {
        for (std::size_t i = 0; i < count; i += 8) {
            const std::uint64_t word = next();
            std::memcpy(at + i, &word, std::min<std::size_t>(8, count - i));
        }
    }
};

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Random random{0x9E3779B97F4A7C15ULL};
    std::vector<std::uint8_t> bytes(kSize);
    random.fill(bytes.data(), bytes.size());

    constexpr std::size_t kSpacing = kSize / kMarkers;
    std::vector<byzel::MarkerRecord> markers(kMarkers);
    for (int i = 0; i < kMarkers; ++i) {
        markers[static_cast<std::size_t>(i)].start = static_cast<byzel::Offset>(i * kSpacing + 500);
        markers[static_cast<std::size_t>(i)].end =
            markers[static_cast<std::size_t>(i)].start + 3 + (i * 37) % 250;
        markers[static_cast<std::size_t>(i)].color = 0xB0B0FF;
    }
    const auto print = byzel::takeFingerprint(VectorSource(bytes), markers, {});
    byzel::HeaderBlock header;
    if (!print || !header.setDumpPath(folder + "/dump.bin") ||
        !writeFile(folder + "/dump.bin", bytes) ||
        !writeFile(folder + "/work.mkg", byzel::encodeMarkerFile(header, markers, &*print)))
        return 1;

    // Ten markers changed, ten gone with what lies around them, far from the edits below.
    int changed = 0, gone = 0;
    for (int i = 7; i < kMarkers; i += 241) {
        const auto& m = markers[static_cast<std::size_t>(i)];
        if (changed < 10) {
            for (auto at = m.start; at <= m.end; ++at)
                bytes[static_cast<std::size_t>(at)] ^= 0xA5;
            ++changed;
        } else {
            random.fill(&bytes[static_cast<std::size_t>(m.start - 64)],
                        static_cast<std::size_t>(m.end - m.start + 129));
            ++gone;
        }
    }
    // From the back, so that each place still names the original bytes: 37 bytes inserted at
    // 200 MiB, 100 in the middle, 300 deleted at 50 MiB, each between two markers.
    const auto between = [&](std::size_t mib) { return (mib << 20) / kSpacing * kSpacing + 100; };
    std::vector<std::uint8_t> extra(100);
    random.fill(extra.data(), extra.size());
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(between(200)), extra.begin(),
                 extra.begin() + 37);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(between(128)), extra.begin(),
                 extra.end());
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(between(50)),
                bytes.begin() + static_cast<std::ptrdiff_t>(between(50) + 300));
    if (!writeFile(folder + "/changed.bin", bytes))
        return 1;

    int atOldPlace = 0;
    for (int i = 0; i < kMarkers; ++i)
        if (markers[static_cast<std::size_t>(i)].start < static_cast<byzel::Offset>(between(50)))
            ++atOldPlace;
    int unchangedBefore = 0;
    for (int i = 7; i < kMarkers && markers[static_cast<std::size_t>(i)].start <
                                        static_cast<byzel::Offset>(between(50));
         i += 241)
        ++unchangedBefore;
    atOldPlace -= unchangedBefore;
    std::printf("%d at their old place, %d moved, %d changed, %d not found\n", atOldPlace,
                kMarkers - atOldPlace - changed - gone, changed, gone);
    return 0;
}
