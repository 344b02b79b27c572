#include "core/search/bytescan.h"

#include <bit>
#include <cstring>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byzel {
namespace {

// Candidates that prove false allowed before memmem takes over: about one per 64 bytes still
// pays off.
constexpr std::size_t kMissesPerByte = 64;

// What is left of data from p on: memmem keeps to linear time whatever the data.
const std::uint8_t* findByMemmem(const std::uint8_t* p, const std::uint8_t* end,
                                 std::span<const std::uint8_t> pattern) {
    return static_cast<const std::uint8_t*>(
        ::memmem(p, static_cast<std::size_t>(end - p), pattern.data(), pattern.size()));
}

} // namespace

const std::uint8_t* findFirst(std::span<const std::uint8_t> data,
                              std::span<const std::uint8_t> pattern) {
    const std::size_t n = pattern.size();
    if (n == 0 || data.size() < n)
        return nullptr;
    const std::uint8_t* p = data.data();
    const std::uint8_t* const end = data.data() + data.size();
    if (n == 1)
        return static_cast<const std::uint8_t*>(std::memchr(p, pattern[0], data.size()));
    const std::uint8_t* const lastStart = end - n;
    std::size_t missesLeft = data.size() / kMissesPerByte + 16;
#if defined(__SSE2__)
    // 32 starts at a time: those where both the first and the last byte of the pattern are in
    // place. On most data only a true match passes both, and the compare of the bytes between
    // them is rare.
    const __m128i first = _mm_set1_epi8(static_cast<char>(pattern[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(pattern[n - 1]));
    const auto candidates = [&](const std::uint8_t* at) {
        const auto* heads = reinterpret_cast<const __m128i*>(at);
        const auto* tails = reinterpret_cast<const __m128i*>(at + n - 1);
        const __m128i low = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(heads), first),
                                          _mm_cmpeq_epi8(_mm_loadu_si128(tails), last));
        const __m128i high = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(heads + 1), first),
                                           _mm_cmpeq_epi8(_mm_loadu_si128(tails + 1), last));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
    };
    for (; lastStart - p >= 31; p += 32) {
        for (std::uint32_t mask = candidates(p); mask != 0; mask &= mask - 1) {
            const std::uint8_t* at = p + std::countr_zero(mask);
            if (std::memcmp(at + 1, pattern.data() + 1, n - 2) == 0)
                return at;
            if (--missesLeft == 0)
                return findByMemmem(at + 1, end, pattern);
        }
    }
#endif
    // The rest, and processors without SSE2: memchr finds the first byte, then the rest is
    // compared.
    while (p <= lastStart) {
        p = static_cast<const std::uint8_t*>(
            std::memchr(p, pattern[0], static_cast<std::size_t>(lastStart - p) + 1));
        if (!p)
            return nullptr;
        if (std::memcmp(p + 1, pattern.data() + 1, n - 1) == 0)
            return p;
        ++p;
        if (--missesLeft == 0)
            return findByMemmem(p, end, pattern);
    }
    return nullptr;
}

} // namespace byzel
