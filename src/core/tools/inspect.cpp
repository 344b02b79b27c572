/*
 * Reads the bytes at one place in a file as every field the data inspector shows, and turns each
 * field into a display row. kFields fixes the rows and their order. inspectBytes walks that table
 * and sends numbers and times to fixedRow, texts to textRow and LEB128 to leb128Value. Each of
 * these starts from the unfilled "-" row. inspectAt gathers a window of up to kInspectWindow bytes
 * from a ByteSource and works out whether the file ends inside it.
 */
#include "core/tools/inspect.h"

#include "core/dumpfile/bytesource.h"
#include "core/text/harmlesstext.h"
#include "core/tools/inspectnumbers.h"
#include "core/tools/inspecttext.h"
#include "core/tools/inspecttime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

namespace byzel {
namespace {

using T = InspectType;
constexpr auto LE = InspectOrder::Little;
constexpr auto BE = InspectOrder::Big;

// This order is the order of rows on screen and in the result of inspectBytes. The last
// initializer is utc, so each Unix time and FILETIME layout appears once per zone.
constexpr std::array kFields = {
    InspectField{T::Unsigned, 1},
    InspectField{T::Signed, 1},
    InspectField{T::Unsigned, 2, LE},
    InspectField{T::Unsigned, 2, BE},
    InspectField{T::Signed, 2, LE},
    InspectField{T::Signed, 2, BE},
    InspectField{T::Unsigned, 3, LE},
    InspectField{T::Unsigned, 3, BE},
    InspectField{T::Signed, 3, LE},
    InspectField{T::Signed, 3, BE},
    InspectField{T::Unsigned, 4, LE},
    InspectField{T::Unsigned, 4, BE},
    InspectField{T::Signed, 4, LE},
    InspectField{T::Signed, 4, BE},
    InspectField{T::Unsigned, 8, LE},
    InspectField{T::Unsigned, 8, BE},
    InspectField{T::Signed, 8, LE},
    InspectField{T::Signed, 8, BE},
    InspectField{T::Float, 2, LE},
    InspectField{T::Float, 2, BE},
    InspectField{T::Float, 4, LE},
    InspectField{T::Float, 4, BE},
    InspectField{T::Float, 8, LE},
    InspectField{T::Float, 8, BE},
    InspectField{T::Binary, 1},
    InspectField{T::UnixTime, 4, LE, false},
    InspectField{T::UnixTime, 4, LE, true},
    InspectField{T::UnixTime, 4, BE, false},
    InspectField{T::UnixTime, 4, BE, true},
    InspectField{T::UnixTime, 8, LE, false},
    InspectField{T::UnixTime, 8, LE, true},
    InspectField{T::UnixTime, 8, BE, false},
    InspectField{T::UnixTime, 8, BE, true},
    InspectField{T::FileTime, 8, LE, false},
    InspectField{T::FileTime, 8, LE, true},
    InspectField{T::DosTime, 4, LE},
    InspectField{T::ShiftJis, 0},
    InspectField{T::Utf8, 0},
    InspectField{T::Utf16, 0, LE},
    InspectField{T::Utf16, 0, BE},
    InspectField{T::Leb128, 0},
};

// LEB128 longer than this cannot be a 64-bit number.
constexpr int kLeb128MaxBytes = 10;

std::string orderSuffix(const InspectField& f) {
    return f.order == InspectOrder::Little ? " LE" : " BE";
}

std::string zoneSuffix(const InspectField& f) {
    return f.utc ? " (UTC)" : " (local)";
}

// Bits run from high to low, with a space between the two nibbles: 0xA5 gives "1010 0101".
std::string binaryText(std::uint8_t b) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text += (b >> bit & 1) != 0 ? '1' : '0';
        if (bit == 4)
            text += ' ';
    }
    return text;
}

// The float of width bytes whose bits are bits, and its text.
std::pair<double, std::string> floatValue(std::uint64_t bits, int width) {
    // Width 2 is decoded as IEEE half by hand, and width 4 reinterprets the low 32 bits as a
    // float. Any other width reinterprets all 64 bits as a double.
    switch (width) {
    case 2: {
        const float half = halfToFloat(static_cast<std::uint16_t>(bits));
        return {half, floatText(half)};
    }
    case 4: {
        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        return {single, floatText(single)};
    }
    default: {
        const auto value = std::bit_cast<double>(bits);
        return {value, floatText(value)};
    }
    }
}

struct Leb128 {
    std::optional<std::uint64_t> value; // nothing when too large for 64 bits
    int size = 0;
};

// Value and size of an unsigned LEB128 number; nothing when the bytes end before its last byte.
std::optional<Leb128> leb128Value(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte adds its low seven bits at shift 7*i. A bit that would land beyond bit 63
        // marks the number too large, but reading continues to find where the number ends. For
        // example, E5 8E 26 gives 0x65 | 0x0E<<7 | 0x26<<14 = 624485.
        const std::uint64_t part = bytes[i] & 0x7F;
        const unsigned shift = static_cast<unsigned>(i) * 7;
        // At the tenth byte the shift is 63, so only its lowest bit fits; part >> (64 - shift)
        // catches any higher bit.
        if (shift >= 64 || (shift > 0 && part >> (64 - shift) != 0))
            tooLarge = true;
        else
            value |= part << shift;
        if ((bytes[i] & 0x80) == 0) {
            const auto size = static_cast<int>(i + 1);
            // A number that is too large still reports its size, so the row shows how many bytes
            // the number spans.
            if (tooLarge || size > kLeb128MaxBytes)
                return Leb128{std::nullopt, size};
            return Leb128{value, size};
        }
    }
    // Every byte had its high bit set, so the number runs past the bytes given and the row stays
    // unfilled.
    return std::nullopt;
}

// The row of f while no bytes fill it.
InspectRow unfilledRow(const InspectField& f) {
    InspectRow row;
    row.field = f;
    row.name = f.name();
    row.value = "-";
    return row;
}

InspectRow fixedRow(const InspectField& f, std::span<const std::uint8_t> bytes) {
    InspectRow row = unfilledRow(f);
    // Fewer bytes than the width leave the row unfilled, showing "-".
    if (bytes.size() < static_cast<std::size_t>(f.width))
        return row;
    row.filled = true;
    row.size = f.width;
    const std::uint64_t raw = readUnsigned(bytes, f.width, f.order == InspectOrder::Little);
    switch (f.type) {
    case T::Unsigned:
        row.value = groupedNumber(raw);
        row.number = raw;
        break;
    case T::Signed:
        // Signed values are sign-extended from the field width. For s16 LE, the bytes FF FE read
        // as 0xFEFF, which is -257.
        row.value = groupedSigned(signExtended(raw, f.width));
        row.number = signExtended(raw, f.width);
        break;
    case T::Float: {
        auto [value, text] = floatValue(raw, f.width);
        row.number = value;
        row.value = std::move(text);
        break;
    }
    case T::Binary:
        row.value = binaryText(bytes[0]);
        break;
    case T::UnixTime:
        // Unix times are signed seconds, so they are sign-extended; FILETIME and DOS time are
        // passed unsigned.
        row.value = unixTimeText(signExtended(raw, f.width), f.utc);
        break;
    case T::FileTime:
        row.value = fileTimeText(raw, f.utc);
        break;
    case T::DosTime:
        row.value = dosTimeText(static_cast<std::uint32_t>(raw));
        break;
    // Text and LEB128 fields are routed to other readers by inspectBytes, so they do not reach
    // this switch from there.
    default:
        break;
    }
    return row;
}

InspectRow textRow(const InspectField& f, std::span<const std::uint8_t> bytes, bool fileEnds) {
    InspectRow row = unfilledRow(f);
    // An empty span leaves the row unfilled. Otherwise the text reader sets the size, which is 0
    // when the first byte is NUL.
    if (bytes.empty())
        return row;
    // Any type other than Shift-JIS or UTF-8 is read as UTF-16 in the field's byte order.
    const InspectedText text = f.type == T::ShiftJis ? shiftJisText(bytes, fileEnds)
                               : f.type == T::Utf8
                                   ? utf8Text(bytes, fileEnds)
                                   : utf16Text(bytes, f.order == InspectOrder::Little, fileEnds);
    row.filled = true;
    row.size = text.size;
    // One line, whatever the bytes hold.
    row.value = harmlessText(text.utf8);
    return row;
}

} // namespace

std::string InspectField::name() const {
    const std::string bits = std::to_string(width * 8);
    switch (type) {
    case T::Unsigned:
        // Single-byte integers have no byte order, so u8 and s8 carry no suffix.
        return "u" + bits + (width > 1 ? orderSuffix(*this) : "");
    case T::Signed:
        return "s" + bits + (width > 1 ? orderSuffix(*this) : "");
    case T::Float:
        return "f" + bits + orderSuffix(*this);
    case T::Binary:
        return "binary";
    case T::UnixTime:
        return "unix" + bits + orderSuffix(*this) + zoneSuffix(*this);
    case T::FileTime:
        return "FILETIME" + zoneSuffix(*this);
    case T::DosTime:
        return "DOS time+date";
    case T::ShiftJis:
        return "Shift-JIS";
    case T::Utf8:
        return "UTF-8";
    case T::Utf16:
        return "UTF-16" + orderSuffix(*this);
    case T::Leb128:
        return "uLEB128";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

std::string InspectField::key() const {
    const std::string bits = std::to_string(width * 8);
    const std::string byteOrder = order == InspectOrder::Little ? "le" : "be";
    const std::string zone = utc ? "_utc" : "_local";
    switch (type) {
    case T::Unsigned:
        // The same parts as name(), in lower case and without spaces: unix32 LE (UTC) becomes
        // unix32le_utc.
        return "u" + bits + (width > 1 ? byteOrder : "");
    case T::Signed:
        return "s" + bits + (width > 1 ? byteOrder : "");
    case T::Float:
        return "f" + bits + byteOrder;
    case T::Binary:
        return "binary";
    case T::UnixTime:
        return "unix" + bits + byteOrder + zone;
    case T::FileTime:
        return "filetime" + zone;
    case T::DosTime:
        return "dostime";
    case T::ShiftJis:
        return "shift_jis";
    case T::Utf8:
        return "utf8";
    case T::Utf16:
        return "utf16" + byteOrder;
    case T::Leb128:
        return "uleb128";
    }
    return {};
}

std::span<const InspectField> inspectFields() {
    return kFields;
}

std::vector<InspectRow> inspectBytes(std::span<const std::uint8_t> bytes, bool fileEnds) {
    // Only the first kInspectWindow bytes are read, so text stops there even if no NUL has come.
    if (bytes.size() > static_cast<std::size_t>(kInspectWindow))
        bytes = bytes.first(kInspectWindow);
    std::vector<InspectRow> rows;
    // One row per field, in kFields order.
    rows.reserve(kFields.size());
    for (const InspectField& f : kFields) {
        switch (f.type) {
        case T::ShiftJis:
        case T::Utf8:
        case T::Utf16:
            rows.push_back(textRow(f, bytes, fileEnds));
            break;
        case T::Leb128: {
            InspectRow row = unfilledRow(f);
            if (const auto leb = leb128Value(bytes)) {
                row.filled = true;
                row.size = leb->size;
                // A number too large for 64 bits still fills the row and gives its size, but it
                // shows "too large" and leaves number empty.
                row.value = leb->value ? groupedNumber(*leb->value) : "too large";
                if (leb->value)
                    row.number = *leb->value;
            }
            rows.push_back(std::move(row));
            break;
        }
        default:
            rows.push_back(fixedRow(f, bytes));
            break;
        }
    }
    return rows;
}

std::vector<InspectRow> inspectAt(const ByteSource& source, Offset offset) {
    // The buffer is zero-filled, but only the first got bytes are passed on.
    std::array<std::uint8_t, kInspectWindow> buffer{};
    // A read may bring fewer bytes than asked for before the end; the rest follows.
    std::int32_t got = 0;
    // A negative offset reads nothing, so every row comes back unfilled.
    while (offset >= 0 && got < kInspectWindow) {
        const std::int32_t more =
            source.readAt(offset + got, std::span(buffer).subspan(static_cast<std::size_t>(got)));
        // A read of 0 bytes or less ends the loop with whatever was gathered so far.
        if (more <= 0)
            break;
        got += more;
    }
    // This is judged from the offset, not from the bytes read. For example, offset 100 in a
    // 150-byte file gives 164 >= 150, so the file ends inside the window.
    const bool fileEnds = static_cast<std::int64_t>(offset) + kInspectWindow >= source.size();
    return inspectBytes(std::span(buffer).first(static_cast<std::size_t>(got)), fileEnds);
}

std::string inspectRowText(const InspectRow& row) {
    return row.name + " = " + row.value;
}

} // namespace byzel
