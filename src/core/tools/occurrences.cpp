/*
 * Counts how often each character occurs in the data, reading it as single bytes and two-byte
 * pairs whose leads isCountedLead picks, and records the order in which characters first appear.
 * OccurrenceCounter takes the data in order through add. Per piece it adds byte counts, counts
 * pairs by a 64-byte bit scan, carries a lead that ends the piece into the next one, and finds
 * singles first met there. Single counts are derived as byte counts minus the bytes used by pairs.
 * countOccurrences may split a large file at a character start, scan both parts at once and join
 * them; finish must run before countOf or the order are read. The rest filters, sorts and formats
 * the results.
 */
#include "core/tools/occurrences.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"
#include "core/text/pairstarts.h"
#include "core/text/thousands.h"
#include "core/tools/bytecounts.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

namespace byzel {
namespace {

// Data is counted in pieces of this size: the byte counts of a piece fit in 32 bits, and a
// piece is where the first occurrences of single-byte characters are looked for.
constexpr std::size_t kPiece = 256 << 10;

// The narrowest cell in codeTableText, blank included; a longer count widens every cell.
constexpr int kCodeCellWidth = 9;

// Line breaks are counted as bytes but never listed as singles: they are left out of the unseen
// list and finish gives them a single count of 0.
constexpr bool isLineBreak(int b) {
    return b == 0x0D || b == 0x0A;
}

std::string grouped(std::int64_t value) {
    return groupThousands(std::to_string(value));
}

// A place at or before position where a character starts whatever came before: the place after
// a byte that leads no pair. Such a byte ends what came before it (as a character of its own or
// as the second byte of a pair), so the data may be counted in two parts there. Nothing when
// no such byte lies close before position, or the bytes cannot be read.
std::optional<std::int64_t> characterStartNear(const ByteSource& source, std::int64_t position) {
    // Looks back at most 64 KiB; a longer run of leads gives no split, and the file is then read
    // in one part.
    constexpr std::int64_t kLookBack = 64 << 10;
    const std::int64_t from = std::max<std::int64_t>(position - kLookBack, 0);
    std::vector<std::uint8_t> buffer;
    const auto bytes = scanBytes(source, from, static_cast<std::size_t>(position - from), buffer);
    // The last non-lead byte before position marks the split; the leads after it go to the second
    // part, where they can still pair with what follows.
    for (std::size_t i = bytes.size(); i > 0; --i)
        if (!isCountedLead(bytes[i - 1]))
            return from + static_cast<std::int64_t>(i);
    return std::nullopt;
}

} // namespace

OccurrenceCounter::OccurrenceCounter(std::int64_t firstPosition)
    : m_pairs(1 << 16, 0), m_position(firstPosition) {
    // The singles still to be found: neither leads nor line breaks, each erased once its first
    // place is known.
    for (int b = 0; b < 256; ++b)
        if (!isCountedLead(b) && !isLineBreak(b))
            m_unseenSingles.push_back(static_cast<std::uint8_t>(b));
}

void OccurrenceCounter::add(std::span<const std::uint8_t> bytes) {
    // Pieces of kPiece keep each piece's counts within 32 bits; a pair split between calls or
    // pieces is carried by m_pendingLead.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
        addPiece(bytes.subspan(at, std::min(kPiece, bytes.size() - at)));
}

void OccurrenceCounter::addPiece(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* const p = bytes.data();
    const std::size_t n = bytes.size();
    const std::int64_t base = m_position;
    std::array<std::uint32_t, 256> pieceCounts{};
    countByteValues(bytes, pieceCounts);
    for (int v = 0; v < 256; ++v)
        m_byteCounts[static_cast<std::size_t>(v)] += pieceCounts[static_cast<std::size_t>(v)];

    std::size_t i = 0;
    // A lead that ended the previous piece pairs with this piece's first byte, at the position
    // just before base; add never passes an empty piece, so p[0] exists.
    const bool startsWithTrail = m_pendingLead >= 0;
    if (startsWithTrail) {
        countPair(static_cast<std::uint8_t>(m_pendingLead), p[0], base - 1);
        m_pendingLead = -1;
        i = 1;
    }
    // Whether the byte at i is the second byte of a pair.
    std::uint64_t trailing = 0;
    // 64 bytes at a time while the byte after them is there for a pair that starts at the last.
    std::int64_t* const pairs = m_pairs.data();
    // n - i > 64 leaves a byte after each block, so a pair starting at its last byte can be read
    // with one 16-bit load. Starts are leads that are not themselves second bytes, and trailing
    // must leave the loop telling whether the byte at i is a second byte.
    for (; n - i > 64; i += 64) {
        const std::uint64_t leads = leadBytesOf64(p + i);
        for (std::uint64_t starts = leads & ~secondBytesOf64(leads, trailing); starts != 0;
             starts &= starts - 1) {
            const std::size_t k = i + static_cast<unsigned>(std::countr_zero(starts));
            std::uint16_t word = 0;
            std::memcpy(&word, p + k, sizeof word);
            // Only a pair's first occurrence goes to notePair; every later one just counts.
            if (pairs[word]++ == 0) [[unlikely]]
                notePair(word, base + static_cast<std::int64_t>(k));
        }
    }
    // The rest goes a byte at a time; a lead that is the final byte waits in m_pendingLead for the
    // next piece or finish.
    for (; i < n; ++i) {
        if (trailing != 0) {
            trailing = 0;
        } else if (isCountedLead(p[i])) {
            if (i + 1 == n)
                m_pendingLead = p[i];
            else
                countPair(p[i], p[i + 1], base + static_cast<std::int64_t>(i));
            trailing = 1;
        }
    }
    m_totalBytes += static_cast<std::int64_t>(n);
    m_position += static_cast<std::int64_t>(n);
    // Runs after m_position has moved, which findNewSingles uses to find the piece's base.
    findNewSingles(bytes, startsWithTrail, pieceCounts);
}

void OccurrenceCounter::notePair(std::size_t index, std::int64_t position) {
    std::uint8_t bytes[2];
    const auto word = static_cast<std::uint16_t>(index);
    std::memcpy(bytes, &word, sizeof bytes);
    // Lead and second byte are recovered from the word's memory layout, so the code is lead << 8 |
    // second on any byte order.
    m_newPairs.push_back({position, static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1])});
}

// From the value's count are taken each pair where it is the second byte after a lead and, for a
// lead, each pair it starts plus a pending lead. E.g. 0x40 seen 5 times, twice as a second byte,
// leaves 3.
std::int64_t OccurrenceCounter::singlesOf(std::uint8_t value) const {
    std::int64_t taken = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        if (isCountedLead(lead))
            taken += m_pairs[pairIndex(static_cast<std::uint8_t>(lead), value)];
    if (isCountedLead(value)) {
        for (int trail = 0; trail < 256; ++trail)
            taken += m_pairs[pairIndex(value, static_cast<std::uint8_t>(trail))];
        if (m_pendingLead == value)
            ++taken;
    }
    return m_byteCounts[value] - taken;
}

void OccurrenceCounter::findNewSingles(std::span<const std::uint8_t> piece, bool startsWithTrail,
                                       const std::array<std::uint32_t, 256>& pieceCounts) {
    // A value met in the piece that the pairs do not account for stands alone there.
    std::array<bool, 256> wanted{};
    std::size_t left = 0;
    std::erase_if(m_unseenSingles, [&](std::uint8_t v) {
        // A value is kept waiting unless this piece has it and some occurrence so far stands
        // alone; earlier pieces already took theirs, so the standalone one lies here.
        if (pieceCounts[v] == 0 || singlesOf(v) == 0)
            return false;
        wanted[v] = true;
        ++left;
        return true;
    });
    if (left == 0)
        return;
    const std::int64_t base = m_position - static_cast<std::int64_t>(piece.size());
    // Each lead's second byte is skipped as the pair walk skips it, and the scan starts at 1 when
    // the first byte ended a carried pair.
    for (std::size_t i = startsWithTrail ? 1 : 0; i < piece.size() && left > 0; ++i) {
        const std::uint8_t b = piece[i];
        if (isCountedLead(b)) {
            ++i;
        } else if (wanted[b]) {
            wanted[b] = false;
            --left;
            m_newSingles.push_back({base + static_cast<std::int64_t>(i), b});
        }
    }
}

// later must begin where this counter ended, at a character start, so no pair spans the seam. Its
// firsts are tested against this counter's counts before the counts are added; added first, every
// pair that later had would look already met.
void OccurrenceCounter::join(const OccurrenceCounter& later) {
    // What later met first counts as first only where this counter never met it.
    for (const FirstSeen& first : later.m_newPairs)
        if (m_pairs[pairIndex(static_cast<std::uint8_t>(first.code >> 8),
                              static_cast<std::uint8_t>(first.code))] == 0)
            m_newPairs.push_back(first);
    for (const FirstSeen& first : later.m_newSingles)
        if (std::erase(m_unseenSingles, static_cast<std::uint8_t>(first.code)) > 0)
            m_newSingles.push_back(first);
    for (std::size_t i = 0; i < m_pairs.size(); ++i)
        m_pairs[i] += later.m_pairs[i];
    for (std::size_t v = 0; v < m_byteCounts.size(); ++v)
        m_byteCounts[v] += later.m_byteCounts[v];
    m_totalBytes += later.m_totalBytes;
    // Position and pending lead are taken from later, as its data comes last.
    m_position = later.m_position;
    m_pendingLead = later.m_pendingLead;
}

std::int64_t OccurrenceCounter::countOf(std::uint16_t code) const {
    // m_singles is filled only by finish.
    if (code < 256)
        return m_singles[code];
    return m_pairs[pairIndex(static_cast<std::uint8_t>(code >> 8),
                             static_cast<std::uint8_t>(code))];
}

void OccurrenceCounter::finish() {
    if (m_pendingLead >= 0) {
        // A lead byte that ends the data stands alone.
        m_newSingles.push_back({m_position - 1, static_cast<std::uint16_t>(m_pendingLead)});
        m_pendingLead = -1;
    }
    // Line breaks get a single count of 0.
    for (int v = 0; v < 256; ++v)
        m_singles[static_cast<std::size_t>(v)] =
            isLineBreak(v) ? 0 : singlesOf(static_cast<std::uint8_t>(v));
    // Both lists are in the order of their positions.
    std::vector<FirstSeen> firsts(m_newSingles.size() + m_newPairs.size());
    std::merge(m_newSingles.begin(), m_newSingles.end(), m_newPairs.begin(), m_newPairs.end(),
               firsts.begin(),
               [](const FirstSeen& a, const FirstSeen& b) { return a.position < b.position; });
    m_order.clear();
    for (const FirstSeen& first : firsts)
        m_order.push_back(first.code);
}

std::optional<OccurrenceCounter> countOccurrences(const ByteSource& source,
                                                  const ProgressFn& progress) {
    // Builds a scan job over [from, to) feeding one counter by reference, so counter and second
    // must outlive the scan.
    const auto part = [&source](std::int64_t from, std::int64_t to, OccurrenceCounter& counter) {
        return [&source, from, to, &counter](const ProgressFn& partProgress) {
            return scanBlocks(
                source, from, to,
                [&counter](std::span<const std::uint8_t> bytes) {
                    counter.add(bytes);
                    return true;
                },
                partProgress);
        };
    };
    const std::int64_t size = source.size();
    OccurrenceCounter counter;
    // Near the middle, moved back to a character start so neither part begins inside a pair.
    const std::optional<std::int64_t> split =
        worthScanningInTwo(size) ? characterStartNear(source, size / 2) : std::nullopt;
    if (!split) {
        if (part(0, size, counter)(progress) != ScanEnd::Complete)
            return std::nullopt;
    } else {
        // second starts at the split, so its positions are file positions.
        OccurrenceCounter second(*split);
        const TwoPartEnds ends =
            scanInTwo(part(0, *split, counter), part(*split, size, second), size, progress);
        // Any stop or incomplete part discards both counts.
        if (ends.stopped || ends.own != ScanEnd::Complete || ends.helper != ScanEnd::Complete)
            return std::nullopt;
        counter.join(second);
    }
    counter.finish();
    return counter;
}

bool isDoubleByteCode(std::uint16_t code) {
    return code > 0xFF;
}

bool characterPasses(std::uint16_t code, int filter) {
    switch (filter) {
    case AllCharacters:
        return true;
    case DoubleByteOnly:
        return isDoubleByteCode(code);
    case SingleByteOnly:
        return !isDoubleByteCode(code);
    case LettersOnly:
        return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    case KanjiOnly:
        return isDoubleByteCode(code) && code >= 0x889F;
    default:
        return false;
    }
}

CharacterTable characterTable(const OccurrenceCounter& counts, int filter, int capacity) {
    CharacterTable table;
    // Rows are taken in first-seen order until capacity, so a full table holds the earliest
    // characters. stable_sort then orders them by count and keeps first-seen order among equal
    // counts.
    for (const std::uint16_t code : counts.firstOccurrences()) {
        if (!characterPasses(code, filter))
            continue;
        if (static_cast<int>(table.rows.size()) >= capacity)
            break;
        table.rows.push_back({code, counts.countOf(code)});
    }
    // Also true when exactly capacity characters pass and none is left out.
    table.full = static_cast<int>(table.rows.size()) >= capacity;
    std::stable_sort(
        table.rows.begin(), table.rows.end(),
        [](const CharacterRow& a, const CharacterRow& b) { return a.count > b.count; });
    return table;
}

std::string countText(std::int64_t count, int width) {
    std::string text = std::to_string(count);
    // Compares the unsigned size with the int width without sign conversion; a width at or below
    // the length leaves the text as it is.
    if (std::cmp_less(text.size(), width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

int countWidth(const CharacterTable& table) {
    // At least 6 wide, wider when a count has more digits.
    int width = 6;
    for (const CharacterRow& row : table.rows)
        width = std::max(width, static_cast<int>(std::to_string(row.count).size()));
    return width;
}

std::string characterBytes(std::uint16_t code) {
    if (!isDoubleByteCode(code))
        return std::string(1, static_cast<char>(code));
    // Lead byte first, as in the file.
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string codeText(std::uint16_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

std::string decimalText(std::uint16_t code) {
    return std::to_string(code);
}

std::string codeTableText(const std::array<std::int64_t, 256>& counts) {
    std::array<std::string, 256> cells;
    std::size_t width = kCodeCellWidth;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        cells[i] = grouped(counts[i]);
        // Every cell keeps a blank in front, or neighbouring counts read as one number.
        width = std::max(width, cells[i].size() + 1);
    }
    // Digits are centred over the cells: with width 9, before is 4, giving 4 blanks before each
    // digit and 4 after.
    const std::size_t before = (width - 1) / 2;
    // Matches the five characters of each row's " %X : " head.
    std::string text = "     ";
    for (int k = 0; k < 16; ++k) {
        char digit[4];
        std::snprintf(digit, sizeof digit, "%X", k);
        text += std::string(before, ' ') + digit + std::string(width - 1 - before, ' ');
    }
    text += "\r\n";
    for (int r = 0; r < 16; ++r) {
        char head[8];
        std::snprintf(head, sizeof head, " %X : ", r);
        text += head;
        for (int k = 0; k < 16; ++k) {
            const std::string& cell = cells[static_cast<std::size_t>(r * 16 + k)];
            // Right-aligned; width exceeds every cell's size, so at least one blank comes first.
            text += std::string(width - cell.size(), ' ') + cell;
        }
        text += "\r\n";
    }
    return text;
}

std::string totalText(std::int64_t total) {
    // Appended rather than concatenated: GCC 12 warns of a false overlap in "(" + string.
    std::string text = "(";
    text += grouped(total);
    text += ')';
    return text;
}

} // namespace byzel
