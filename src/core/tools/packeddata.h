#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace byzel {

// Tells data that is as dense as bytes get, as compressed or encrypted data is, from data that
// merely holds many different byte values: the samples of a sound, counters, tables of
// ascending numbers, records that repeat. How evenly the byte values are spread cannot tell
// these apart; whether anything in the bytes can be predicted can.
class PackedDataCheck {
public:
    PackedDataCheck();
    ~PackedDataCheck();
    PackedDataCheck(const PackedDataCheck&) = delete;
    PackedDataCheck& operator=(const PackedDataCheck&) = delete;

    // Whether sample (bytes in their order, perhaps a few runs of a block put together) leaves
    // nothing to predict: deflate does not make its first 2 KiB smaller, and no lanes of bytes
    // at a stride of 1, 2 or 4 (a channel of 8-bit or 16-bit samples, a byte of 32-bit
    // numbers) follow from the bytes before them. Judged against what sample's length allows: a few
    // dozen random bytes pass as surely as many thousand do, and fewer than 32 bytes never pass.
    [[nodiscard]] bool leavesNothingToPredict(std::span<const std::uint8_t> sample);

private:
    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
    std::vector<std::uint8_t> m_compressed;
};

// Whether some lanes of bytes at a stride of 1, 2 or 4 follow from the bytes before them: the
// differences to the byte before in the lane, or to the line through the two before, are far
// smaller than between random bytes.
[[nodiscard]] bool hasPredictableLane(std::span<const std::uint8_t> bytes);

} // namespace byzel
