#include "core/tools/bytecounts.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byzel {
namespace {

// Whether the 32 bytes from p on are all the same.
bool allEqual32(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(static_cast<char>(p[0]));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    return _mm_movemask_epi8(
               _mm_and_si128(_mm_cmpeq_epi8(low, first), _mm_cmpeq_epi8(high, first))) == 0xFFFF;
#else
    return std::all_of(p, p + 32, [p](std::uint8_t b) { return b == p[0]; });
#endif
}

} // namespace

void countByteValues(std::span<const std::uint8_t> bytes, std::array<std::uint32_t, 256>& counts) {
    // Four tables, so that neighbouring equal bytes do not wait on each other's counts; a run of
    // 32 equal bytes (zeros filling a file, say) is counted at once.
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    const std::uint8_t* p = bytes.data();
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        if (allEqual32(p + i)) {
            tables[0][p[i]] += 32;
            continue;
        }
        for (std::size_t k = i; k < i + 32; k += 4) {
            ++tables[0][p[k]];
            ++tables[1][p[k + 1]];
            ++tables[2][p[k + 2]];
            ++tables[3][p[k + 3]];
        }
    }
    for (; i < bytes.size(); ++i)
        ++tables[0][p[i]];
    for (std::size_t v = 0; v < 256; ++v)
        counts[v] += tables[0][v] + tables[1][v] + tables[2][v] + tables[3][v];
}

} // namespace byzel
