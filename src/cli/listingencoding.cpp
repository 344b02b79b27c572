/*
 * Converts the lines of a dump listing, whose text column holds Shift-JIS bytes, to the encoding
 * the user named. For UTF-8, ListingRecoder::recode copies a row's address and hexadecimal part as
 * they are and rebuilds the text cells one by one. Single bytes become ASCII or half-width
 * katakana, double-byte pairs go through cp932ToUtf8 padded to two terminal columns, and anything
 * else becomes dots. For Shift-JIS the line is kept, optionally passed through harmlessText.
 * Converted pairs are cached in m_pairs by their two bytes, so each distinct pair is converted and
 * measured once.
 */
#include "cli/listingencoding.h"

#include "core/base/listingcolumns.h"
#include "core/text/harmlesstext.h"
#include "core/text/sjis.h"

#include <QByteArray>

#include <cwchar>
#include <locale.h>

namespace byzel::cli {
namespace {

// A pair whose conversion gives exactly these bytes counts as no printable character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr char kNoCharacter = '.';

// Writes at most three bytes, enough for the code points below 0x10000 that appendSingleByteUtf8
// passes: 0xFF61 gives EF BD A1.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The one code point that utf8 holds; nothing when it holds none or more.
std::optional<char32_t> soleCodePoint(std::string_view utf8) {
    // The lead byte's pattern sets how many bytes one code point takes, and the view must be
    // exactly that long, so two characters give nothing: E3 81 82 gives 0x3000 | 0x40 | 0x2 =
    // 0x3042.
    const auto u = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 1 && u(0) < 0x80)
        return u(0);
    if (utf8.size() == 2 && (u(0) & 0xE0) == 0xC0)
        return char32_t(u(0) & 0x1F) << 6 | (u(1) & 0x3F);
    if (utf8.size() == 3 && (u(0) & 0xF0) == 0xE0)
        return char32_t(u(0) & 0x0F) << 12 | char32_t(u(1) & 0x3F) << 6 | (u(2) & 0x3F);
    if (utf8.size() == 4 && (u(0) & 0xF8) == 0xF0)
        return char32_t(u(0) & 0x07) << 18 | char32_t(u(1) & 0x3F) << 12 |
               char32_t(u(2) & 0x3F) << 6 | (u(3) & 0x3F);
    return std::nullopt;
}

// Columns a terminal gives the character, by the C library's UTF-8 width table; a
// double-byte character is taken as two columns where that table is missing.
int terminalColumns(char32_t cp) {
    // Made once for the process; when no C.UTF-8 locale exists, every pair is taken as two
    // columns.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 == locale_t{})
        return 2;
    // uselocale changes only this thread's locale and is restored at once, so wcwidth measures by
    // UTF-8 rules while the global locale stays as it was.
    const locale_t previous = ::uselocale(utf8);
    const int width = ::wcwidth(static_cast<wchar_t>(cp));
    ::uselocale(previous);
    // wcwidth gives -1 for a character it cannot print and 0 for one of no width; pairUtf8 shows
    // both as two dots.
    return width;
}

// A single-byte text cell: ASCII, or half-width katakana 0xA1-0xDF (U+FF61 on).
void appendSingleByteUtf8(std::string& out, unsigned char b) {
    // Printable ASCII stays as it is; 0xA1 to 0xDF map by offset, so 0xB1 gives 0xFF61 + 0x10 =
    // 0xFF71; every other byte is a dot.
    if (b >= 0x20 && b < 0x7F)
        out += static_cast<char>(b);
    else if (b >= 0xA1 && b <= 0xDF)
        appendUtf8(out, 0xFF61 + (b - 0xA1));
    else
        out += kNoCharacter;
}

} // namespace

// The name is compared without regard to case, so "UTF8" or "CP932" also match; an unknown name
// gives nothing.
std::optional<ListingEncoding> listingEncodingNamed(std::string_view name) {
    const QByteArray lower = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower();
    if (lower == "sjis" || lower == "shift-jis" || lower == "shift_jis" || lower == "cp932")
        return ListingEncoding::ShiftJis;
    if (lower == "utf-8" || lower == "utf8")
        return ListingEncoding::Utf8;
    return std::nullopt;
}

// Each branch appends the row's converted line and then its remark, so the remark always follows
// in the same encoding.
void ListingRecoder::recode(const DumpRow& row, std::string& out) {
    if (m_encoding == ListingEncoding::Utf8) {
        // Address and hexadecimal cells are ASCII.
        const auto textColumn = static_cast<std::size_t>(row.columns.textColumn());
        // The address and hexadecimal part before the text column, and whatever follows the
        // kMaxTextCells text bytes, are copied unchanged.
        out.append(row.line.substr(0, textColumn));
        appendTextCellsUtf8(row, out);
        out.append(row.line.substr(textColumn + kMaxTextCells));
    } else if (m_harmless) {
        // For Shift-JIS output the harmless form keeps the bytes in Shift-JIS, with dots in place
        // of what it removes.
        out.append(harmlessText(row.line, {.dots = true, .utf8 = false}));
    } else {
        out.append(row.line);
    }
    out += remark(row.remarkEntry);
}

// A remark is turned to UTF-8 before harmlessText for UTF-8 output; for Shift-JIS output it stays
// in Shift-JIS.
std::string ListingRecoder::remark(std::string_view sjis) const {
    if (m_encoding == ListingEncoding::Utf8) {
        const std::string utf8 = cp932ToUtf8(sjis);
        return m_harmless ? harmlessText(utf8) : utf8;
    }
    return m_harmless ? harmlessText(sjis, {.utf8 = false}) : std::string(sjis);
}

// Walks the cell kinds that row.cells gives for the text column; a pair's two cells are used
// together, so one output cell never splits a character.
void ListingRecoder::appendTextCellsUtf8(const DumpRow& row, std::string& out) {
    const auto byteAt = [&](int cell) {
        return static_cast<unsigned char>(
            row.line[static_cast<std::size_t>(row.columns.textColumn() + cell)]);
    };
    for (int i = 0; i < kMaxTextCells; ++i) {
        switch (row.cells[static_cast<std::size_t>(i)]) {
        case TextCell::Blank:
            out += ' ';
            break;
        case TextCell::Byte:
            appendSingleByteUtf8(out, byteAt(i));
            break;
        case TextCell::PairFirst:
            // A pair started in the last cell has no second byte in this row, so it shows a dot.
            if (i + 1 < kMaxTextCells) {
                out += pairUtf8(byteAt(i), byteAt(i + 1));
                ++i;
            } else {
                out += kNoCharacter;
            }
            break;
        case TextCell::PairSecond:
            // Never without its first byte; shown as no character should it happen.
            out += kNoCharacter;
            break;
        }
    }
}

// Two columns: the character, the character and a space when it is one column wide, or two
// dots when the pair is no printable character.
const std::string& ListingRecoder::pairUtf8(unsigned char lead, unsigned char trail) {
    // Lead 0x82 and trail 0xA0 give the key 0x82A0, one cache entry per distinct pair.
    const auto key = static_cast<std::uint16_t>(lead << 8 | trail);
    if (const auto found = m_pairs.find(key); found != m_pairs.end())
        return found->second;
    const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
    std::string shown = cp932ToUtf8({bytes, 2});
    const auto cp = soleCodePoint(shown);
    // Printable needs exactly one code point, at 0xA0 or above so control characters are left out,
    // and must not be the replacement bytes.
    const bool printable = cp && *cp >= 0xA0 && shown != kReplacement;
    const int columns = printable ? terminalColumns(*cp) : 0;
    // A one-column character gets a space, so every pair fills the two cells its two bytes took.
    if (columns == 1)
        shown += ' ';
    else if (columns != 2)
        shown = std::string(2, kNoCharacter);
    return m_pairs.emplace(key, std::move(shown)).first->second;
}

} // namespace byzel::cli
