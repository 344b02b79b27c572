/*
 * Turns the text typed into an integer or float row into the bytes it stands for, or into a
 * refusing message. Integers go through parseInteger, which gives a magnitude, a sign and whether
 * hexadecimal was used; integerBytes checks that result against the field's width and signedness.
 * Floats written in hexadecimal are handed to integerBytes as unsigned bits of the same width.
 * Other floats lose their grouping commas, are parsed with from_chars and, for two-byte rows, are
 * narrowed to a half. Both paths end in writeUnsigned with the row's byte order.
 */
#include "core/tools/inspectvalue.h"

#include "core/text/messages.h"
#include "core/tools/inspectnumbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace byzel {
namespace {

std::string_view trimmed(std::string_view text) {
    // Only blanks and tabs count; text made of nothing else becomes empty, and both parsers refuse
    // empty text.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct TypedInteger {
    std::uint64_t magnitude = 0;
    bool negative = false;
    // Hexadecimal: the bits themselves rather than a signed amount.
    bool bits = false;
};

// Nothing when the text is not an integer; a magnitude beyond 64 bits is refused as too large
// by the caller through tooLarge.
std::optional<TypedInteger> parseInteger(std::string_view text, bool& tooLarge) {
    TypedInteger n;
    std::string digits;
    // The sign comes before any 0x; a minus with hexadecimal is refused because hex gives bits,
    // while "+0x1" is accepted.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        n.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // size > 2 makes a bare "0x" decimal text, which from_chars then reads only partly and
    // refuses.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (n.negative)
            return std::nullopt;
        base = 16;
        n.bits = true;
        text.remove_prefix(2);
    }
    // Commas are dropped wherever they stand, without the group check that floats get.
    for (char c : text) {
        if (c != ',')
            digits += c;
    }
    if (digits.empty())
        return std::nullopt;
    const char* end = digits.data() + digits.size();
    // A partial read is refused before the range error is looked at; on overflow from_chars leaves
    // magnitude unchanged, so only tooLarge carries the refusal.
    const auto [ptr, ec] = std::from_chars(digits.data(), end, n.magnitude, base);
    if (ptr != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        tooLarge = true;
    else if (ec != std::errc())
        return std::nullopt;
    return n;
}

InspectValueBytes refused(int message) {
    return {{}, message};
}

InspectValueBytes integerBytes(const InspectField& field, std::string_view text) {
    bool tooLarge = false;
    const auto n = parseInteger(text, tooLarge);
    if (!n)
        return refused(msg::InspectNotANumber);
    // A 64-bit shift is avoided; width 2 gives 0xFFFF.
    const int bitCount = field.width * 8;
    const std::uint64_t allBits =
        bitCount == 64 ? std::numeric_limits<std::uint64_t>::max() : (1ULL << bitCount) - 1;
    std::uint64_t pattern = n->magnitude;
    bool fits = !tooLarge;
    // Hex and unsigned rows take up to allBits with no sign, "-0" excepted; 0xFFFF fits s16 as its
    // bits.
    if (n->bits || field.type == InspectType::Unsigned) {
        fits = fits && n->magnitude <= allBits && !(n->negative && n->magnitude != 0);
    } else {
        // Negative values may reach one past largest, so s8 takes -128 to 127. Negation is two's
        // complement in 64 bits, and only the width's low bytes are written: -1 in s8 becomes FF.
        const std::uint64_t largest = allBits >> 1;
        fits = fits && n->magnitude <= (n->negative ? largest + 1 : largest);
        if (n->negative)
            pattern = ~n->magnitude + 1;
    }
    if (!fits)
        return refused(msg::InspectOutOfRange);
    InspectValueBytes result;
    result.bytes.resize(static_cast<std::size_t>(field.width));
    writeUnsigned(pattern, field.width, field.order == InspectOrder::Little, result.bytes.data());
    return result;
}

// Reads the whole text as a T, rounded to the nearest; a value that would overflow or become
// zero is out of range.
template <typename T> std::variant<T, int> parseFloat(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr != end refuses trailing characters, such as a second point or commas left after the
    // point.
    if (text.empty() || ptr != end)
        return msg::InspectNotANumber;
    if (ec == std::errc::result_out_of_range)
        return msg::InspectOutOfRange;
    if (ec != std::errc())
        return msg::InspectNotANumber;
    return value;
}

// Matches parseInteger's test after a sign, so "-0x1" reaches integerBytes and is refused there.
bool hexadecimal(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The text without the commas that group the digits before the point in threes ("1,234.5" is
// 1234.5); nothing when a comma stands anywhere else, so that "1,5" is never taken for 15.
std::optional<std::string> ungrouped(std::string_view text) {
    // whole lies between the sign and the first point or exponent. The loop treats its end as one
    // more comma that closes the last group. E.g. "-12,345.6": groups of 2 and 3 pass and give
    // "-12345.6"; in "1,5" the second group of 1 fails.
    const std::size_t signs = !text.empty() && (text.front() == '-' || text.front() == '+');
    const std::size_t point = std::min(text.find_first_of(".eE"), text.size());
    const std::string_view whole = text.substr(signs, point - signs);
    if (whole.find(',') == std::string_view::npos)
        return std::string(text);
    std::string plain(text.substr(0, signs));
    std::size_t groupStart = 0;
    for (std::size_t i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && whole[i] != ',')
            continue;
        const std::size_t length = i - groupStart;
        if (length == 0 || length > 3 || (groupStart > 0 && length != 3))
            return std::nullopt;
        plain += whole.substr(groupStart, length);
        groupStart = i + 1;
    }
    return plain + std::string(text.substr(point));
}

InspectValueBytes floatBytes(const InspectField& field, std::string_view typed) {
    // "0x3F800000" is the bits themselves, as it is for the integer rows.
    if (hexadecimal(typed))
        return integerBytes({InspectType::Unsigned, field.width, field.order}, typed);
    const std::optional<std::string> plain = ungrouped(typed);
    if (!plain)
        return refused(msg::InspectNotANumber);
    std::string_view text = *plain;
    // from_chars takes no leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t pattern = 0;
    if (field.width == 4) {
        // Parsing straight to float rounds once, where going through double could round twice.
        const auto single = parseFloat<float>(text);
        if (const int* refusal = std::get_if<int>(&single))
            return refused(*refusal);
        pattern = std::bit_cast<std::uint32_t>(std::get<float>(single));
    } else {
        const auto value = parseFloat<double>(text);
        if (const int* refusal = std::get_if<int>(&value))
            return refused(*refusal);
        pattern = std::bit_cast<std::uint64_t>(std::get<double>(value));
        // Halves are parsed as double and narrowed; the double's pattern is replaced by the half's
        // 16 bits. Eight-byte rows keep the double's pattern.
        if (field.width == 2) {
            const auto half = halfFromDouble(std::get<double>(value));
            if (!half)
                return refused(msg::InspectOutOfRange);
            pattern = *half;
        }
    }
    InspectValueBytes result;
    result.bytes.resize(static_cast<std::size_t>(field.width));
    writeUnsigned(pattern, field.width, field.order == InspectOrder::Little, result.bytes.data());
    return result;
}

} // namespace

InspectValueBytes encodeInspectValue(const InspectField& field, std::string_view text) {
    text = trimmed(text);
    switch (field.type) {
    case InspectType::Unsigned:
    case InspectType::Signed:
        return integerBytes(field, text);
    case InspectType::Float:
        return floatBytes(field, text);
    // Rows of any other type are refused as not a number.
    default:
        return refused(msg::InspectNotANumber);
    }
}

} // namespace byzel
