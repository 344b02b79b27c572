/*
 * Helpers for the re-find tests: seeded random files, copies of them with bytes inserted or
 * erased, markers that carry only a start and an end, and a holder that presents a list of yes/no
 * answers as a span of bool.
 */
#pragma once

#include "core/markers/markerrecord.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace byzel::testing {

// Bytes that repeat nowhere by chance, the same in every run.
inline std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    // With a fixed seed, mt19937 gives the same sequence on every platform, so each test file is
    // rebuilt identically.
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(generator());
    return bytes;
}

// Takes the bytes by value and returns the changed copy. The new bytes come from their own seed,
// 99 unless one is given, so they differ from the file's own bytes. at must not exceed the size.
inline std::vector<std::uint8_t> inserted(std::vector<std::uint8_t> bytes, std::size_t at,
                                          std::size_t count, unsigned seed = 99) {
    const auto extra = randomBytes(count, seed);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
    return bytes;
}

// at plus count must lie within the bytes.
inline std::vector<std::uint8_t> erased(std::vector<std::uint8_t> bytes, std::size_t at,
                                        std::size_t count) {
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    bytes.erase(from, from + static_cast<std::ptrdiff_t>(count));
    return bytes;
}

// Every field other than start and end keeps its default.
inline MarkerRecord markerAt(Offset start, Offset end) {
    MarkerRecord m;
    m.start = start;
    m.end = end;
    return m;
}

// Answers for each of a list of results, as a span of bool wants them.
class Answers {
public:
    Answers(std::size_t count, bool answer)
        : m_flags(std::make_unique<bool[]>(count)), m_count(count) {
        std::fill_n(m_flags.get(), count, answer);
    }
    // Delegates to the sizing constructor, which fills with false, and then copies the given
    // answers over the array.
    Answers(std::initializer_list<bool> answers) : Answers(answers.size(), false) {
        std::ranges::copy(answers, m_flags.get());
    }
    explicit Answers(const std::vector<bool>& answers) : Answers(answers.size(), false) {
        std::ranges::copy(answers, m_flags.get());
    }
    // std::vector<bool> stores packed bits and cannot be viewed as bools, so the answers are
    // copied into an owned array instead; the span stays valid only while this object lives.
    operator std::span<const bool>() const { return {m_flags.get(), m_count}; }

private:
    std::unique_ptr<bool[]> m_flags;
    std::size_t m_count;
};

} // namespace byzel::testing
