#include "core/tools/packeddata.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace byzel {
namespace {

// Between random bytes a difference taken modulo 256 and read as -128 .. 127 is 64 away from
// zero on average, with a standard deviation of 36.95.
constexpr double kRandomMeanDifference = 64;
constexpr double kRandomDifferenceDeviation = 36.95;
// Lanes with fewer differences say too little, and fewer bytes than this cannot show that
// nothing in them is predictable.
constexpr std::size_t kFewestDifferences = 12;
constexpr std::size_t kFewestBytesJudged = 32;
// Deflate at its fastest finds repeats and uneven values well enough; the bytes must shrink to
// this share to count as compressible. It is by far the costliest look, so it takes only the
// start of a sample, which is enough to find records that repeat.
constexpr int kDeflateLevel = 1;
constexpr double kCompressibleShare = 0.9;
constexpr std::size_t kMostBytesDeflated = 2048;

// The mean difference below which count differences count as predictable: half of what random
// bytes give, and five standard deviations of count differences below it, so that random bytes
// pass for predictable about once in a million tries.
double predictableBelow(std::size_t count) {
    return std::min(kRandomMeanDifference / 2,
                    kRandomMeanDifference -
                        5 * kRandomDifferenceDeviation / std::sqrt(static_cast<double>(count)));
}

// Differences by lane, for the strides 1, 2 and 4: each sum holds the positions that leave the
// same remainder divided by 16, which all three strides divide.
struct LaneSums {
    static constexpr std::size_t kPositions = 16;
    std::array<std::uint64_t, kPositions> toLast[3]{}, toLine[3]{};
    std::size_t bytesSummed = 0;
};

// |a - b| with a - b taken modulo 256 and read as -128 .. 127, in a form the compiler turns
// into vector instructions.
std::uint8_t difference(std::uint8_t value) {
    return std::min(value, static_cast<std::uint8_t>(-value));
}

// Adds the differences of the bytes from position first on (a multiple of 16, at least 16).
// Counted in 32 bits for the vector instructions, which piece lengths of up to 1 MiB allow.
void addDifferences(std::span<const std::uint8_t> bytes, std::size_t first, LaneSums& sums) {
    constexpr std::size_t kPositions = LaneSums::kPositions;
    constexpr std::array<std::size_t, 3> kStrides = {1, 2, 4};
    std::uint32_t toLast[3][kPositions]{}, toLine[3][kPositions]{};
    std::size_t at = first;
    for (; at + kPositions <= bytes.size(); at += kPositions)
        for (std::size_t s = 0; s < 3; ++s)
            for (std::size_t k = 0; k < kPositions; ++k) {
                const std::size_t i = at + k, stride = kStrides[s];
                const std::uint8_t x = bytes[i], last = bytes[i - stride],
                                   before = bytes[i - 2 * stride];
                toLast[s][k] += difference(static_cast<std::uint8_t>(x - last));
                toLine[s][k] += difference(static_cast<std::uint8_t>(x - 2 * last + before));
            }
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t k = 0; k < kPositions; ++k) {
            sums.toLast[s][k] += toLast[s][k];
            sums.toLine[s][k] += toLine[s][k];
        }
    sums.bytesSummed = at;
}

// Whether the lanes whose differences sum to least, taken together, are predictable: the
// channels of a sound carry their tune in some lanes (the high bytes of 16-bit samples) and
// noise in the others, and short blocks need all the lanes that carry it.
template <std::size_t Stride>
bool fewestDifferencesPredictable(const std::array<std::uint64_t, 16>& byPosition,
                                  std::size_t positionsSummed) {
    std::array<std::uint64_t, Stride> sums{};
    for (std::size_t k = 0; k < byPosition.size(); ++k)
        sums[k % Stride] += byPosition[k];
    const std::size_t count = positionsSummed / Stride;
    std::sort(sums.begin(), sums.end());
    std::uint64_t sum = 0;
    for (std::size_t lanes = 1; lanes <= Stride; ++lanes) {
        sum += sums[lanes - 1];
        const std::size_t differences = lanes * count;
        if (differences >= kFewestDifferences &&
            static_cast<double>(sum) <
                predictableBelow(differences) * static_cast<double>(differences))
            return true;
    }
    return false;
}

} // namespace

bool hasPredictableLane(std::span<const std::uint8_t> bytes) {
    // The first 16 bytes give what the later ones are measured against; what is left after the
    // last whole 16 is left out.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    LaneSums sums;
    for (std::size_t first = LaneSums::kPositions; first + LaneSums::kPositions <= bytes.size();
         first = sums.bytesSummed)
        addDifferences(bytes.first(std::min(bytes.size(), first + kPiece)), first, sums);
    const std::size_t summed = sums.bytesSummed > 0 ? sums.bytesSummed - LaneSums::kPositions : 0;
    return fewestDifferencesPredictable<1>(sums.toLast[0], summed) ||
           fewestDifferencesPredictable<1>(sums.toLine[0], summed) ||
           fewestDifferencesPredictable<2>(sums.toLast[1], summed) ||
           fewestDifferencesPredictable<2>(sums.toLine[1], summed) ||
           fewestDifferencesPredictable<4>(sums.toLast[2], summed) ||
           fewestDifferencesPredictable<4>(sums.toLine[2], summed);
}

void PackedDataCheck::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
}

PackedDataCheck::PackedDataCheck() : m_compressor(libdeflate_alloc_compressor(kDeflateLevel)) {}

PackedDataCheck::~PackedDataCheck() = default;

bool PackedDataCheck::leavesNothingToPredict(std::span<const std::uint8_t> sample) {
    if (sample.size() < kFewestBytesJudged || hasPredictableLane(sample))
        return false;
    // Without a compressor (no memory for one) the lanes alone judge.
    if (!m_compressor)
        return true;
    const auto deflated = sample.first(std::min(sample.size(), kMostBytesDeflated));
    m_compressed.resize(
        static_cast<std::size_t>(static_cast<double>(deflated.size()) * kCompressibleShare));
    // Deflate gives up, returning 0, when its output does not fit.
    return libdeflate_deflate_compress(m_compressor.get(), deflated.data(), deflated.size(),
                                       m_compressed.data(), m_compressed.size()) == 0;
}

} // namespace byzel
