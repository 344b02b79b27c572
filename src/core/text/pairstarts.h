#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byzel {

// Shift-JIS lead bytes as the occurrence counter reads them: 0x81-0x9F and 0xE0-0xFE.
[[nodiscard]] constexpr bool isCountedLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE);
}

// Bit i set where bytes[i] is a lead byte, for the 64 bytes from bytes on.
[[nodiscard]] inline std::uint64_t leadBytesOf64(const std::uint8_t* bytes) {
#if defined(__SSE2__)
    // b - 0x81 and b - 0xE0 wrap around below, so one unsigned comparison tests each range.
    const __m128i low = _mm_set1_epi8(static_cast<char>(0x81));
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i width = _mm_set1_epi8(0x1E);
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
        const __m128i a = _mm_sub_epi8(v, low);
        const __m128i b = _mm_sub_epi8(v, high);
        const __m128i in = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(a, width), a),
                                        _mm_cmpeq_epi8(_mm_min_epu8(b, width), b));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(in)))
                << (16 * k);
    }
    return mask;
#else
    static constexpr auto kLeads = [] {
        std::array<std::uint8_t, 256> leads{};
        for (int b = 0; b < 256; ++b)
            leads[static_cast<std::size_t>(b)] = isCountedLead(b) ? 1 : 0;
        return leads;
    }();
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= static_cast<std::uint64_t>(kLeads[bytes[i]]) << i;
    return mask;
#endif
}

// The second bytes of pairs among 64 bytes, from their lead bytes: a lead byte takes the byte
// after it whatever that is, unless it is itself taken. trailing says whether the first of the
// 64 bytes is taken by a lead byte before them, and on return whether the byte after them is.
// No byte-by-byte walk: in a run of lead bytes every second one is taken, counted from the run's
// start, and one addition with carry finds where the runs start for all 64 bytes at once.
[[nodiscard]] inline std::uint64_t secondBytesOf64(std::uint64_t leads, std::uint64_t& trailing) {
    constexpr std::uint64_t kEvenBits = 0x5555555555555555ULL;
    leads &= ~trailing;
    const std::uint64_t followsLead = leads << 1 | trailing;
    const std::uint64_t oddRunStarts = leads & ~kEvenBits & ~followsLead;
    std::uint64_t runsFromEvenBits = 0;
    trailing = __builtin_add_overflow(oddRunStarts, leads, &runsFromEvenBits) ? 1 : 0;
    return (kEvenBits ^ (runsFromEvenBits << 1)) & followsLead;
}

} // namespace byzel
