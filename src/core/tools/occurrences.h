#pragma once

#include "core/ui/progress.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace byzel {

class ByteSource;

// Character kind filters of the occurrence counter, as stored in "CharType".
enum CharacterFilter : int {
    AllCharacters = 0,
    DoubleByteOnly = 1,
    SingleByteOnly = 2,
    LettersOnly = 3,
    KanjiOnly = 4,
};

// Counts, in one pass, every byte value and every Shift-JIS character of the data fed to it.
// A byte 0x81-0x9F or 0xE0-0xFE leads a double-byte character whose code is lead * 256 + the
// next byte, whatever that is; CR and LF elsewhere are no characters. Codes below 256 are
// single-byte characters. A lead byte that ends the data counts as a single-byte character.
//
// The walk carries nothing from byte to byte: it counts every byte value, finds the starts of
// the pairs 64 bytes at a time and counts the pairs alone. A single-byte character's count is
// what is left of its byte value's count once the pairs have taken theirs.
class OccurrenceCounter {
public:
    // Counts data from its start; with a position, data that starts there with a character of
    // its own (so a part of a larger whole, counted apart to be joined).
    explicit OccurrenceCounter(std::int64_t firstPosition = 0);

    // Data may arrive in blocks of any size; a character may straddle two blocks.
    void add(std::span<const std::uint8_t> bytes);
    // Takes in the counts of the data that follows this counter's, counted apart by later,
    // whose first byte starts a character.
    void join(const OccurrenceCounter& later);
    // Ends the data. The characters are known from then on.
    void finish();

    [[nodiscard]] const std::array<std::int64_t, 256>& byteCounts() const { return m_byteCounts; }
    [[nodiscard]] std::int64_t totalBytes() const { return m_totalBytes; }
    // Every character met, in the order of its first occurrence.
    [[nodiscard]] const std::vector<std::uint16_t>& firstOccurrences() const { return m_order; }
    [[nodiscard]] std::int64_t countOf(std::uint16_t code) const;

private:
    struct FirstSeen {
        std::int64_t position;
        std::uint16_t code;
    };

    void addPiece(std::span<const std::uint8_t> bytes);
    void countPair(std::uint8_t lead, std::uint8_t trail, std::int64_t position) {
        countPairAt(pairIndex(lead, trail), position);
    }
    void countPairAt(std::size_t index, std::int64_t position) {
        if (m_pairs[index]++ == 0) [[unlikely]]
            notePair(index, position);
    }
    void notePair(std::size_t index, std::int64_t position);
    // Pairs are counted at their two bytes read as one 16-bit word, as they lie in memory.
    [[nodiscard]] static std::size_t pairIndex(std::uint8_t lead, std::uint8_t trail) {
        const std::uint8_t bytes[2] = {lead, trail};
        std::uint16_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    // Bytes of the value that stand alone so far: neither pair takes them.
    [[nodiscard]] std::int64_t singlesOf(std::uint8_t value) const;
    // Notes where the single-byte characters that first occur in this piece do so.
    void findNewSingles(std::span<const std::uint8_t> piece, bool startsWithTrail,
                        const std::array<std::uint32_t, 256>& pieceCounts);

    std::vector<std::int64_t> m_pairs;
    std::array<std::int64_t, 256> m_byteCounts{};
    std::array<std::int64_t, 256> m_singles{};
    std::int64_t m_totalBytes = 0;
    // Where the next byte lies in the whole.
    std::int64_t m_position = 0;
    // Byte values not yet met as a single-byte character that may still be met so.
    std::vector<std::uint8_t> m_unseenSingles;
    std::vector<FirstSeen> m_newSingles;
    std::vector<FirstSeen> m_newPairs;
    std::vector<std::uint16_t> m_order;
    int m_pendingLead = -1;
};

// Counts the whole of source in blocks. Nothing when a read fails or progress asks to stop.
[[nodiscard]] std::optional<OccurrenceCounter> countOccurrences(const ByteSource& source,
                                                                const ProgressFn& progress = {});

[[nodiscard]] bool isDoubleByteCode(std::uint16_t code);
// Whether filter (0 to 4) admits the character; an unknown filter admits nothing.
[[nodiscard]] bool characterPasses(std::uint16_t code, int filter);

struct CharacterRow {
    std::uint16_t code;
    std::int64_t count;
};
struct CharacterTable {
    std::vector<CharacterRow> rows;
    // The table reached its capacity: msg::CharTableFull is shown once.
    bool full = false;
};
// The characters the filter admits, at most capacity of them: the first ones met, each with
// its whole count. Sorted by count, highest first; equal counts keep the order of first
// occurrence.
[[nodiscard]] CharacterTable characterTable(const OccurrenceCounter& counts, int filter,
                                            int capacity);

// The texts of a row: the count right-aligned in six characters, or in width when that is
// more, the character's Shift-JIS bytes, "0x%04X", decimal.
[[nodiscard]] std::string countText(std::int64_t count, int width = 6);
// The width in which every count of the table fits: six, or the digits of the largest count.
[[nodiscard]] int countWidth(const CharacterTable& table);
[[nodiscard]] std::string characterBytes(std::uint16_t code);
[[nodiscard]] std::string codeText(std::uint16_t code);
[[nodiscard]] std::string decimalText(std::uint16_t code);

// The 16 x 16 table of byte value counts, lines ending in "\r\n": a header of the low digits,
// then one line per high digit with each count grouped in thousands and right-aligned in a
// nine-character cell. Cells widen together when the largest count needs more, so that a blank
// always parts two counts.
[[nodiscard]] std::string codeTableText(const std::array<std::int64_t, 256>& counts);
// "(1,234,567)".
[[nodiscard]] std::string totalText(std::int64_t total);

} // namespace byzel
