#pragma once

#include "core/base/types.h"

#include <bit>
#include <cstdint>

namespace byzel {

inline constexpr int kBytesPerRow = 16;
// 16 cells, one more when the row opens with a lead byte carried over from the row above.
inline constexpr int kMaxTextCells = 17;
inline constexpr int kNumberCellWidth = 5;
// Addresses have eight hexadecimal digits until the listing reaches 4 GiB, then as many as
// the highest address needs.
inline constexpr int kNarrowAddressDigits = 8;
inline constexpr int kMaxAddressDigits = 16;

// Character columns of a dump list line, shared by the listing text, the view and the page.
// A wider address moves everything after it right by its extra digits; the eight-digit columns
// are those of every listing that stays below 4 GiB.
struct ListingColumns {
    int addressDigits = kNarrowAddressDigits;

    [[nodiscard]] constexpr int extraDigits() const { return addressDigits - kNarrowAddressDigits; }
    // Every row line is exactly this many single-byte characters; the remark entry follows it.
    [[nodiscard]] constexpr int rowLineLength() const { return 76 + extraDigits(); }
    [[nodiscard]] constexpr int hexColumn() const { return 9 + extraDigits(); }
    [[nodiscard]] constexpr int textColumn() const { return 57 + extraDigits(); }
    [[nodiscard]] constexpr int numberCellColumn() const { return rowLineLength(); }
    // Right edge of the number cell: the remark text area lies beyond it.
    [[nodiscard]] constexpr int numberCellEnd() const {
        return numberCellColumn() + kNumberCellWidth;
    }
    [[nodiscard]] constexpr int remarkTextColumn() const { return numberCellEnd() + 1; }

    // The columns of a listing whose highest row is lastRow (0 or more).
    [[nodiscard]] static constexpr ListingColumns forLastRow(Row lastRow) {
        const auto address = static_cast<std::uint64_t>(lastRow) * kBytesPerRow;
        const int digits = (std::bit_width(address) + 3) / 4;
        return {digits > kNarrowAddressDigits ? digits : kNarrowAddressDigits};
    }
    // The columns of the listing of dataSize bytes: its last row, the empty one after a size
    // that is a multiple of 16 included, decides the digits.
    [[nodiscard]] static constexpr ListingColumns forDataSize(std::int64_t dataSize) {
        return forLastRow(dataSize > 0 ? dataSize / kBytesPerRow : 0);
    }

    friend constexpr bool operator==(ListingColumns, ListingColumns) = default;
};

inline constexpr ListingColumns kNarrowColumns{};
inline constexpr ListingColumns kWidestColumns{kMaxAddressDigits};

// The eight-digit columns by name.
inline constexpr int kRowLineLength = kNarrowColumns.rowLineLength();
inline constexpr int kHexColumn = kNarrowColumns.hexColumn();
inline constexpr int kTextColumn = kNarrowColumns.textColumn();
inline constexpr int kNumberCellColumn = kNarrowColumns.numberCellColumn();
inline constexpr int kNumberCellEnd = kNarrowColumns.numberCellEnd();
inline constexpr int kRemarkTextColumn = kNarrowColumns.remarkTextColumn();
inline constexpr int kMaxRowLineLength = kWidestColumns.rowLineLength();

} // namespace byzel
