#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace byzel::testing {

// 16-bit PCM WAV files laid out as audio tools write them: "RIFF", the size of the rest,
// "WAVE", a 16-byte "fmt " chunk, then the "data" chunk with the samples.
inline constexpr std::size_t kWavHeaderSize = 44;

inline void appendLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void appendTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A recorded tone: a sine with some noise on it, silent for the samples from silentFrom up to
// silentTo.
inline std::vector<std::int16_t> toneSamples(std::size_t count, std::size_t silentFrom = 0,
                                             std::size_t silentTo = 0, unsigned seed = 1) {
    std::mt19937 noise(seed);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        if (i < silentFrom || i >= silentTo)
            samples[i] = static_cast<std::int16_t>(12000 * std::sin(0.3 * double(i)) +
                                                   double(noise() % 6001) - 3000);
    return samples;
}

inline std::vector<std::uint8_t> pcmWav(const std::vector<std::int16_t>& samples,
                                        std::uint16_t channels = 1, std::uint32_t rate = 8000) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav;
    appendTag(wav, "RIFF");
    appendLe(wav, 36 + dataSize, 4);
    appendTag(wav, "WAVE");
    appendTag(wav, "fmt ");
    appendLe(wav, 16, 4);
    appendLe(wav, 1, 2); // PCM
    appendLe(wav, channels, 2);
    appendLe(wav, rate, 4);
    appendLe(wav, rate * channels * 2, 4);
    appendLe(wav, channels * 2u, 2);
    appendLe(wav, 16, 2);
    appendTag(wav, "data");
    appendLe(wav, dataSize, 4);
    for (const std::int16_t s : samples)
        appendLe(wav, static_cast<std::uint16_t>(s), 2);
    return wav;
}

// The first and last offset of each field of such a file: "RIFF", its size, "WAVE", "fmt ", its
// size, format tag, channels, rate, byte rate, block align, bits, "data", its size, and the
// samples, sampleBytes of them.
inline std::vector<std::pair<long long, long long>> pcmWavFields(long long sampleBytes) {
    return {{0, 3},   {4, 7},   {8, 11},  {12, 15}, {16, 19}, {20, 21}, {22, 23},
            {24, 27}, {28, 31}, {32, 33}, {34, 35}, {36, 39}, {40, 43}, {44, 43 + sampleBytes}};
}

// The same file with the 12-byte "fact" chunk (the number of frames) after "fmt ", as some
// tools write it, and the RIFF size grown to match.
inline std::vector<std::uint8_t> withFactChunk(std::vector<std::uint8_t> wav,
                                               std::uint32_t frames) {
    std::vector<std::uint8_t> fact;
    appendTag(fact, "fact");
    appendLe(fact, 4, 4);
    appendLe(fact, frames, 4);
    wav.insert(wav.begin() + 36, fact.begin(), fact.end());
    const std::uint32_t riffSize =
        wav[4] | wav[5] << 8 | wav[6] << 16 | static_cast<std::uint32_t>(wav[7]) << 24;
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<std::uint8_t>((riffSize + 12) >> (8 * i));
    return wav;
}

} // namespace byzel::testing
