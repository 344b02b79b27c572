#pragma once

#include <optional>
#include <string_view>

namespace byzel {

// A fixed-size number type of Kaitai Struct: u1 .. u8, s1 .. s8, f4, f8, with or without an
// le/be suffix.
struct KsyNumberType {
    int width = 1;
    bool isSigned = false;
    bool isFloat = false;
    // From the suffix; none when the type takes the description's byte order.
    std::optional<bool> bigEndian;
};

[[nodiscard]] std::optional<KsyNumberType> ksyNumberType(std::string_view name);

// Whether name is a bit-sized integer type (b1, b12be, ...), which we do not lay.
[[nodiscard]] bool isKsyBitType(std::string_view name);

} // namespace byzel
