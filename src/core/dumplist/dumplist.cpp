#include "core/dumplist/dumplist.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/scanintwo.h"
#include "core/text/pairstarts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace byzel {
namespace {

static_assert(kFullHeader.size() == 103 && kFullRule.size() == 101);
static_assert(kDumpHeader.size() == kRowLineLength);
static_assert(kNumberCellColumn == kRowLineLength);
static_assert(ListingColumns::forDataSize(std::int64_t{1} << 32).addressDigits == 9);
static_assert(ListingColumns::forLastRow(kMaxRow) == kWidestColumns);

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "XX  " for every byte value. A cell is three characters; copying four at once is cheaper, and
// the spare space lands where the next cell or the text column is written anyway.
constexpr auto kHexCells = [] {
    std::array<std::array<char, 4>, 256> cells{};
    for (int b = 0; b < 256; ++b)
        cells[static_cast<size_t>(b)] = {kHexDigits[b >> 4], kHexDigits[b & 0xF], ' ', ' '};
    return cells;
}();

// Lead bytes of the listing: 0x81-0x9F and 0xE0-0xEE only.
constexpr bool isListingLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEE);
}

// Per byte value, the character its cell shows (low byte) and what the cell holds (next byte).
// The second half is for a byte that follows a lead byte: it is placed unchanged whatever its
// value, and a zero placed so is flagged, because it ends the text column. Bytes whose low
// seven bits are below 0x20 (controls and 0x80) otherwise show as spaces. One lookup per byte
// and no branches: random data would mispredict every one.
constexpr std::uint16_t kEndsColumn = 0x8000;
constexpr auto kTextCells = [] {
    std::array<std::uint16_t, 512> cells{};
    auto entry = [](int shown, TextCell cell) {
        return static_cast<std::uint16_t>(shown | static_cast<int>(cell) << 8);
    };
    for (int b = 0; b < 256; ++b) {
        cells[static_cast<size_t>(b)] = isListingLead(b)    ? entry(b, TextCell::PairFirst)
                                        : (b & 0x7F) < 0x20 ? entry(' ', TextCell::Blank)
                                                            : entry(b, TextCell::Byte);
        cells[static_cast<size_t>(256 + b)] = entry(b, TextCell::PairSecond);
    }
    cells[256] |= kEndsColumn;
    return cells;
}();

// The eight hexadecimal digits of value as they lie in memory, most significant first: each
// nibble spread into a byte of its own, turned into its digit, all eight at once.
std::uint64_t hexDigits(std::uint32_t value) {
    std::uint64_t x = value;
    x = (x | x << 16) & 0x0000FFFF0000FFFFULL;
    x = (x | x << 8) & 0x00FF00FF00FF00FFULL;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0FULL;
    // Nibbles from 10 on get the distance from '9' + 1 to 'A' on top of '0'.
    const std::uint64_t letters = ((x + 0x0606060606060606ULL) >> 4) & 0x0101010101010101ULL;
    x += 0x3030303030303030ULL + letters * 7;
    // The most significant digit is in the highest byte; in memory it comes first.
    if constexpr (std::endian::native == std::endian::little)
        x = __builtin_bswap64(x);
    return x;
}

// The address of row number, in columns.addressDigits digits: the low eight as one word, any
// more above them one by one.
void placeAddress(Offset number, ListingColumns columns, char* out) {
    const auto address = static_cast<std::uint64_t>(number) * kBytesPerRow;
    for (int i = columns.extraDigits() - 1; i >= 0; --i)
        *out++ = kHexDigits[(address >> (32 + 4 * i)) & 0xF];
    const std::uint64_t low = hexDigits(static_cast<std::uint32_t>(address));
    std::memcpy(out, &low, sizeof low);
}

// The hexadecimal cells of a full row, "XX " sixteen times, from the byte table.
void placeHexCells(const std::uint8_t* bytes, char* out) {
    for (int i = 0; i < kBytesPerRow; ++i, out += 3)
        std::memcpy(out, kHexCells[bytes[i]].data(), 4);
}

#if defined(__x86_64__)
// The same with byte shuffles, which every x86-64 processor of the last fifteen years has: the
// digits of all 16 bytes at once, then spread into cells of three with the spaces between.
__attribute__((target("ssse3"))) void placeHexCellsShuffled(const std::uint8_t* bytes, char* out) {
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
                                         'C', 'D', 'E', 'F');
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i lows = _mm_shuffle_epi8(digits, _mm_and_si128(v, low));
    const __m128i highs = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), low));
    // Digit pairs of bytes 0-7 and of bytes 8-15.
    const __m128i first = _mm_unpacklo_epi8(highs, lows);
    const __m128i second = _mm_unpackhi_epi8(highs, lows);
    // -1 picks nothing: the space is put there after.
    const __m128i spaces0 = _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
    const __m128i spaces1 = _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0);
    const __m128i spaces2 =
        _mm_setr_epi8(' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ');
    const __m128i out0 = _mm_shuffle_epi8(
        first, _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10));
    const __m128i out1 =
        _mm_or_si128(_mm_shuffle_epi8(first, _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1,
                                                           -1, -1, -1, -1, -1, -1)),
                     _mm_shuffle_epi8(second, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1,
                                                            -1, 2, 3, -1, 4, 5)));
    const __m128i out2 = _mm_shuffle_epi8(
        second, _mm_setr_epi8(-1, 6, 7, -1, 8, 9, -1, 10, 11, -1, 12, 13, -1, 14, 15, -1));
    auto* cells = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(cells, _mm_or_si128(out0, spaces0));
    _mm_storeu_si128(cells + 1, _mm_or_si128(out1, spaces1));
    _mm_storeu_si128(cells + 2, _mm_or_si128(out2, spaces2));
}
#endif

using HexCellPlacer = void (*)(const std::uint8_t*, char*);

HexCellPlacer hexCellPlacer() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3"))
        return placeHexCellsShuffled;
#endif
    return placeHexCells;
}

constexpr auto kIsLead = [] {
    std::array<std::uint8_t, 256> lead{};
    for (int b = 0; b < 256; ++b)
        lead[static_cast<size_t>(b)] = isListingLead(b) ? 1 : 0;
    return lead;
}();

// Bytes of rowCount rows from offset on, stopping short of the largest offset there can be so
// that no position past it is ever worked out.
std::int64_t bytesOfRows(std::int64_t offset, Row rowCount) {
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - offset;
    return rowCount > room / kBytesPerRow ? room : rowCount * kBytesPerRow;
}

// Hands out the rows' bytes, reading the source in blocks: one positioned read per row would
// dominate a whole-file export. A page reads only its own rows.
class RowReader {
public:
    RowReader(const ByteSource& source, Row firstRow, Row rowCount)
        : m_source(source), m_offset(firstRow * kBytesPerRow),
          m_bytesLeft(bytesOfRows(m_offset, rowCount)),
          m_buffer(static_cast<size_t>(std::min<std::int64_t>(m_bytesLeft, kBlockSize))) {}

    // Up to 16 bytes of the next row; fewer at the end of the data.
    std::span<const std::uint8_t> next() {
        if (m_pos == m_filled && !m_atEnd)
            refill();
        const size_t n = std::min<size_t>(kBytesPerRow, m_filled - m_pos);
        std::span<const std::uint8_t> row(m_buffer.data() + m_pos, n);
        m_pos += n;
        return row;
    }

private:
    static constexpr std::int64_t kBlockSize = 64 * 1024;

    // Fills the block; a reader may hand out less than asked for, and only a read that brings
    // nothing means the end of the data.
    void refill() {
        const auto want = static_cast<size_t>(std::min<std::int64_t>(m_bytesLeft, kBlockSize));
        size_t n = 0;
        while (n < want) {
            const std::int32_t got =
                m_source.readAt(static_cast<Offset>(m_offset + static_cast<std::int64_t>(n)),
                                {m_buffer.data() + n, want - n});
            if (got <= 0)
                break;
            n += std::min(static_cast<size_t>(got), want - n);
        }
        m_atEnd = n < want;
        m_offset += static_cast<std::int64_t>(n);
        m_bytesLeft -= static_cast<std::int64_t>(n);
        m_pos = 0;
        m_filled = n;
    }

    const ByteSource& m_source;
    std::int64_t m_offset;
    std::int64_t m_bytesLeft;
    std::vector<std::uint8_t> m_buffer;
    size_t m_pos = 0;
    size_t m_filled = 0;
    bool m_atEnd = false;
};

// Builds row lines one after the other, with the address in the given columns. A lead byte in a
// row's last position opens the next row's text column, so the composer carries it from row to row
// within one listing.
class RowComposer {
public:
    explicit RowComposer(ListingColumns columns) : m_columns(columns) {}

    // Composes the row into the composer's own line and cells.
    void compose(Offset number, std::span<const std::uint8_t> bytes) {
        composeInto(number, bytes, m_ownLine.data(), m_ownCells.data());
    }
    // Composes the row into the line and cells given, which line() and cells() show after.
    void composeInto(Offset number, std::span<const std::uint8_t> bytes, char* line,
                     TextCell* cells) {
        m_line = line;
        m_cells = cells;
        std::memset(m_line, ' ', static_cast<size_t>(m_columns.rowLineLength()));
        placeAddress(number, m_columns, m_line);
        char* out = m_line + m_columns.hexColumn();
        if (bytes.size() == kBytesPerRow) {
            m_placeHexCells(bytes.data(), out);
        } else {
            for (std::uint8_t b : bytes) {
                std::memcpy(out, kHexCells[b].data(), 4);
                out += 3;
            }
        }
        composeText(bytes);
    }

    [[nodiscard]] std::string_view line() const {
        return {m_line, static_cast<size_t>(m_columns.rowLineLength())};
    }
    [[nodiscard]] std::span<const TextCell, kMaxTextCells> cells() const {
        return std::span<const TextCell, kMaxTextCells>(m_cells, kMaxTextCells);
    }

    // The lead byte the next row opens with, carried from the row just composed.
    [[nodiscard]] std::optional<std::uint8_t> carried() const {
        return m_carried ? std::optional(m_carriedByte) : std::nullopt;
    }
    void setCarried(std::optional<std::uint8_t> lead) {
        m_carried = lead.has_value();
        m_carriedByte = lead.value_or(0);
    }

private:
    void composeText(std::span<const std::uint8_t> bytes) {
        char* text = m_line + m_columns.textColumn();
        TextCell* cells = m_cells;
        std::fill_n(m_cells, kMaxTextCells, TextCell::Blank);
        // 1 while the byte before was a lead byte and this one is its second byte.
        unsigned pending = 0;
        if (m_carried) {
            *text++ = static_cast<char>(m_carriedByte);
            *cells++ = TextCell::PairFirst;
            pending = 1;
            m_carried = false;
        }
        bool endsAtZero = false;
#if defined(__SSE2__)
        if (bytes.size() == kBytesPerRow)
            pending = placeFullRow(bytes.data(), text, cells, pending, endsAtZero);
        else
#endif
            pending = placeBytes(bytes, text, cells, pending, endsAtZero);
        text += bytes.size();
        cells += bytes.size();
        if (pending != 0) {
            if (bytes.size() == kBytesPerRow) {
                // A lead byte in the last position is shown with its second byte in the next row.
                m_carried = true;
                m_carriedByte = bytes.back();
                text[-1] = ' ';
                cells[-1] = TextCell::Blank;
            } else {
                // The data ended right after a lead byte: it stands alone.
                cells[-1] = TextCell::Byte;
            }
        }
        if (endsAtZero)
            endAtZero();
    }

    // Places the bytes' characters and cells one byte after the other; what is pending after
    // the last one.
    static unsigned placeBytes(std::span<const std::uint8_t> bytes, char* text, TextCell* cells,
                               unsigned pending, bool& endsAtZero) {
        unsigned flags = 0;
        for (std::uint8_t b : bytes) {
            const std::uint16_t entry = kTextCells[pending * 256 + b];
            *text++ = static_cast<char>(entry & 0xFF);
            *cells++ = static_cast<TextCell>((entry >> 8) & 0x3);
            flags |= entry;
            pending = (pending ^ 1) & kIsLead[b];
        }
        endsAtZero = (flags & kEndsColumn) != 0;
        return pending;
    }

#if defined(__SSE2__)
    // The same for the 16 bytes of a full row at once, with no walk from byte to byte: which
    // bytes are second bytes follows from where the lead bytes stand (secondBytesOf64).
    static unsigned placeFullRow(const std::uint8_t* bytes, char* text, TextCell* cells,
                                 unsigned pending, bool& endsAtZero) {
        const auto splat = [](int b) { return _mm_set1_epi8(static_cast<char>(b)); };
        // b - from wraps around below, so one unsigned comparison tests a range.
        const auto within = [&](__m128i v, int from, int to) {
            const __m128i shifted = _mm_sub_epi8(v, splat(from));
            return _mm_cmpeq_epi8(_mm_min_epu8(shifted, splat(to - from)), shifted);
        };
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i lead = _mm_or_si128(within(v, 0x81, 0x9F), within(v, 0xE0, 0xEE));
        const auto leads = static_cast<std::uint64_t>(_mm_movemask_epi8(lead));
        std::uint64_t trailing = pending;
        const std::uint64_t seconds = secondBytesOf64(leads, trailing) & 0xFFFF;
        // The 16 bits back to 16 byte masks.
        const __m128i bits =
            _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
        const __m128i spread = _mm_unpacklo_epi64(splat(static_cast<int>(seconds & 0xFF)),
                                                  splat(static_cast<int>(seconds >> 8)));
        const __m128i second = _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
        const __m128i first = _mm_andnot_si128(second, lead);
        // Bytes whose low seven bits are below 0x20 show as spaces, unless a pair places them.
        const __m128i control = _mm_cmplt_epi8(_mm_and_si128(v, splat(0x7F)), splat(0x20));
        const __m128i blank = _mm_andnot_si128(_mm_or_si128(second, lead), control);
        const __m128i shown =
            _mm_or_si128(_mm_andnot_si128(blank, v), _mm_and_si128(blank, splat(' ')));
        const __m128i byte = _mm_andnot_si128(_mm_or_si128(blank, lead), splat(1));
        const __m128i kinds = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(second, splat(static_cast<int>(TextCell::PairSecond))),
                         _mm_and_si128(first, splat(static_cast<int>(TextCell::PairFirst)))),
            _mm_andnot_si128(second, byte));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text), shown);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), kinds);
        endsAtZero =
            _mm_movemask_epi8(_mm_and_si128(second, _mm_cmpeq_epi8(v, _mm_setzero_si128()))) != 0;
        return static_cast<unsigned>(((leads & ~seconds) >> 15) & 1);
    }
#endif

    // A zero placed as a second byte ends the column: its lead byte stands alone and nothing
    // from the zero's cell on is shown.
    void endAtZero() {
        char* text = m_line + m_columns.textColumn();
        size_t end = 1;
        while (text[end] != 0 || m_cells[end] != TextCell::PairSecond)
            ++end;
        m_cells[end - 1] = TextCell::Byte;
        std::memset(text + end, ' ', kMaxTextCells - end);
        std::fill(m_cells + end, m_cells + kMaxTextCells, TextCell::Blank);
    }

    ListingColumns m_columns;
    HexCellPlacer m_placeHexCells = hexCellPlacer();
    std::array<char, kMaxRowLineLength> m_ownLine{};
    std::array<TextCell, kMaxTextCells> m_ownCells{};
    // Where the row is composed: the arrays above, or a chunk's.
    char* m_line = m_ownLine.data();
    TextCell* m_cells = m_ownCells.data();
    bool m_carried = false;
    std::uint8_t m_carriedByte = 0;
};

// A line below the data: spaces where a row would stand, then its remark entry.
constexpr std::string_view kBlankRowLine =
    "                                                                                    ";
static_assert(kBlankRowLine.size() == kMaxRowLineLength);
constexpr std::array<TextCell, kMaxTextCells> kBlankCells{};

// "%5d %s" in a buffer reused for every entry of the listing.
class RemarkEntryFormatter {
public:
    std::string_view format(int number, std::string_view remark) {
        char digits[16];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        const auto width = static_cast<size_t>(end - digits);
        const size_t pad = width < kNumberCellWidth ? kNumberCellWidth - width : 0;
        remark = remark.substr(0, m_buffer.size() - pad - width - 1);
        char* out = m_buffer.data();
        std::memset(out, ' ', pad);
        out += pad;
        std::memcpy(out, digits, width);
        out += width;
        *out++ = ' ';
        out = std::copy(remark.begin(), remark.end(), out);
        return {m_buffer.data(), static_cast<size_t>(out - m_buffer.data())};
    }

private:
    std::array<char, 16 + kRemarkFieldSize> m_buffer{};
};

// Rows read and composed ahead of being handed to the target, so that a long listing is composed
// on two threads at once.
class RowChunk {
public:
    explicit RowChunk(ListingColumns columns) : m_columns(columns), m_composer(columns) {}

    // Reads and composes the rows first .. first + count - 1 as if the row above carried nothing
    // into them; a short row, the last of the data, ends the chunk early.
    void compose(const ByteSource& source, Row first, int count) {
        m_first = first;
        m_carriedIn.reset();
        const std::int64_t offset = first * kBytesPerRow;
        m_bytes.resize(static_cast<size_t>(bytesOfRows(offset, count)));
        size_t n = 0;
        while (n < m_bytes.size()) {
            const std::int32_t got =
                source.readAt(static_cast<Offset>(offset + static_cast<std::int64_t>(n)),
                              std::span(m_bytes).subspan(n));
            if (got <= 0)
                break;
            n += static_cast<size_t>(got);
        }
        m_bytes.resize(n);
        m_rows = n == static_cast<size_t>(count) * kBytesPerRow
                     ? count
                     : static_cast<int>(n / kBytesPerRow) + 1;
        m_lines.resize(static_cast<size_t>(m_rows) * lineLength());
        m_cells.resize(static_cast<size_t>(m_rows) * kMaxTextCells);
        m_carries.assign(static_cast<size_t>(m_rows), 0);
        m_composer.setCarried(std::nullopt);
        for (int i = 0; i < m_rows; ++i)
            composeRow(i);
    }

    // The first row opens with carried after all: composes the rows again, only as far as that
    // changes them.
    void recarry(std::optional<std::uint8_t> carried) {
        m_carriedIn = carried;
        m_composer.setCarried(carried);
        for (int i = 0; i < m_rows; ++i) {
            const std::uint8_t before = m_carries[static_cast<size_t>(i)];
            composeRow(i);
            if (m_carries[static_cast<size_t>(i)] == before)
                return;
        }
    }

    [[nodiscard]] int rows() const { return m_rows; }
    [[nodiscard]] std::optional<std::uint8_t> carriedIn() const { return m_carriedIn; }
    // What the last row carries into the row after the chunk.
    [[nodiscard]] std::optional<std::uint8_t> carriedOut() const {
        return m_carries.back() != 0 ? std::optional(bytesOf(m_rows - 1).back()) : std::nullopt;
    }
    [[nodiscard]] std::span<const std::uint8_t> bytesOf(int i) const {
        const size_t from = static_cast<size_t>(i) * kBytesPerRow;
        return std::span(m_bytes).subspan(from,
                                          std::min<size_t>(kBytesPerRow, m_bytes.size() - from));
    }
    [[nodiscard]] std::string_view line(int i) const {
        return {m_lines.data() + static_cast<size_t>(i) * lineLength(), lineLength()};
    }
    [[nodiscard]] std::span<const TextCell, kMaxTextCells> cells(int i) const {
        return std::span<const TextCell, kMaxTextCells>(
            m_cells.data() + static_cast<size_t>(i) * kMaxTextCells, kMaxTextCells);
    }

private:
    [[nodiscard]] size_t lineLength() const {
        return static_cast<size_t>(m_columns.rowLineLength());
    }

    void composeRow(int i) {
        m_composer.composeInto(m_first + i, bytesOf(i),
                               m_lines.data() + static_cast<size_t>(i) * lineLength(),
                               m_cells.data() + static_cast<size_t>(i) * kMaxTextCells);
        m_carries[static_cast<size_t>(i)] = m_composer.carried() ? 1 : 0;
    }

    ListingColumns m_columns;
    RowComposer m_composer;
    Row m_first = 0;
    std::optional<std::uint8_t> m_carriedIn;
    std::vector<std::uint8_t> m_bytes;
    int m_rows = 0;
    std::vector<char> m_lines;
    std::vector<TextCell> m_cells;
    std::vector<std::uint8_t> m_carries;
};

// Composes the rows of a long listing on two threads: each takes every other chunk of rows,
// composes it while the other thread hands its own chunk to the target, and then, in turn,
// hands its chunk over. The target hears of every row in order, from one thread at a time. A
// chunk composed before the row above it was known is put right when that row carries a lead
// byte into it. out(k, byteCount, line, cells) hands row k of the listing to the target, false
// once the listing ends (the target can no longer write, or the data ended).
template <typename RowOut>
void composeInTwo(const ByteSource& source, ListingColumns columns, Row topRow, Row rows,
                  const RowOut& out) {
    constexpr int kChunkRows = 8192;
    const Row chunks = (rows + kChunkRows - 1) / kChunkRows;
    std::mutex mutex;
    std::condition_variable turn;
    Row nextChunk = 0; // the chunk whose rows go to the target next
    bool ended = false;
    // Carried out of the last row handed over; only the thread whose turn it is looks at it.
    std::optional<std::uint8_t> carried;
    const auto work = [&](Row firstChunk) {
        RowChunk chunk(columns);
        for (Row c = firstChunk; c < chunks; c += 2) {
            chunk.compose(source, topRow + c * kChunkRows,
                          static_cast<int>(std::min<Row>(kChunkRows, rows - c * kChunkRows)));
            {
                std::unique_lock lock(mutex);
                turn.wait(lock, [&] { return ended || nextChunk == c; });
                if (ended)
                    return;
            }
            if (chunk.carriedIn() != carried)
                chunk.recarry(carried);
            bool going = true;
            for (int i = 0; i < chunk.rows() && going; ++i)
                going = out(c * kChunkRows + i, static_cast<int>(chunk.bytesOf(i).size()),
                            chunk.line(i), chunk.cells(i));
            carried = chunk.carriedOut();
            {
                const std::lock_guard lock(mutex);
                ended = !going;
                ++nextChunk;
            }
            turn.notify_all();
            if (!going)
                return;
        }
    };
    std::thread helper(work, Row{1});
    work(0);
    helper.join();
}

} // namespace

ListingHeader listingHeader(ListingColumns columns, bool dumpOnly) {
    const auto extra = static_cast<size_t>(columns.extraDigits());
    const std::string_view header = dumpOnly ? kDumpHeader : kFullHeader;
    const std::string_view rule = dumpOnly ? kDumpRule : kFullRule;
    ListingHeader wide;
    wide.header.reserve(extra + header.size());
    wide.header.append(extra, ' ').append(header);
    wide.rule.reserve(extra + rule.size());
    wide.rule.append(extra, '-').append(rule);
    return wide;
}

ListingColumns listingColumns(const ByteSource& source, Row topRow) {
    const Row lastDataRow = std::max<std::int64_t>(source.size(), 0) / kBytesPerRow;
    return ListingColumns::forLastRow(std::clamp<Row>(topRow, lastDataRow, kMaxRow));
}

void outputDumpList(const ByteSource& source, const MarkerTable& markers, Row topRow,
                    int remarkColumnStart, Row rowCount, DumpListTarget& target, bool dumpOnly,
                    bool remarksPastData) {
    const ListingColumns columns = listingColumns(source, topRow);
    if (columns == kNarrowColumns) {
        target.headerLines(dumpOnly ? kDumpHeader : kFullHeader, dumpOnly ? kDumpRule : kFullRule);
    } else {
        const ListingHeader wide = listingHeader(columns, dumpOnly);
        target.headerLines(wide.header, wide.rule);
    }
    if (topRow < 0 || topRow > kMaxRow || rowCount <= 0)
        return;
    // No dump file reaches past kMaxRow; stopping there keeps offsets within 64 bits.
    const Row rows = std::min<Row>(rowCount, kMaxRow - topRow + 1);
    const std::string_view blankLine =
        kBlankRowLine.substr(0, static_cast<size_t>(columns.rowLineLength()));

    RemarkEntryFormatter entries;
    const auto listed = [&](Row k) {
        const std::int64_t index = static_cast<std::int64_t>(remarkColumnStart) + k;
        return !dumpOnly && index >= 0 && index < markers.count();
    };
    // Hands row k to the target with its remark entry; false once the target can write no more.
    const auto hand = [&](Row k, int byteCount, std::string_view line,
                          std::span<const TextCell, kMaxTextCells> cells) {
        DumpRow row{.lineIndex = k,
                    .number = topRow + k,
                    .byteCount = byteCount,
                    .columns = columns,
                    .line = line,
                    .cells = cells,
                    .markerIndex = -1,
                    .markerColor = 0,
                    .remarkEntry = {}};
        if (listed(k)) {
            row.markerIndex = static_cast<int>(remarkColumnStart + k);
            const MarkerRecord& marker = markers[row.markerIndex];
            row.markerColor = marker.color;
            row.remarkEntry = entries.format(row.markerIndex + 1, marker.remarkText());
        }
        return target.row(row);
    };
    Row handedRows = 0;
    bool targetGoing = true;
    // Hands over a row of the data; false once the listing of the data ends (the target can
    // write no more, or the data ended).
    const auto out = [&](Row k, int byteCount, std::string_view line,
                         std::span<const TextCell, kMaxTextCells> cells) {
        targetGoing = hand(k, byteCount, line, cells);
        handedRows = k + 1;
        return targetGoing && byteCount == kBytesPerRow;
    };
    if (target.takesRowsFromAnyThread() &&
        worthScanningInTwo(bytesOfRows(topRow * kBytesPerRow, rows))) {
        composeInTwo(source, columns, topRow, rows, out);
    } else {
        RowReader reader(source, topRow, rows);
        RowComposer composer(columns);
        for (Row k = 0; k < rows; ++k) {
            const auto bytes = reader.next();
            composer.compose(topRow + k, bytes);
            if (!out(k, static_cast<int>(bytes.size()), composer.line(), composer.cells()))
                break;
        }
    }
    if (!targetGoing || !remarksPastData)
        return;
    // Below the data, the remark column goes on while markers remain.
    for (Row k = handedRows; k < rows && listed(k); ++k)
        if (!hand(k, 0, blankLine, kBlankCells))
            return;
}

} // namespace byzel
