#pragma once

#include "core/tools/inspect.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace byzel {

// The bytes a value typed into an integer or float row of the inspector stands for, in the
// row's width and byte order; or the message that refuses it (msg::InspectNotANumber not a number
// of the row's kind, msg::InspectOutOfRange out of its range), bytes then empty.
//
// Integers are decimal, optionally signed and grouped with commas ("-1,234"), or hexadecimal
// with "0x", which gives the bits themselves (0xFFFF is -1 in s16). Floats are decimal or
// scientific, the digits before the point grouped with commas or not ("1,234.5"), "inf", "-inf"
// or "nan"; a value is rounded to the nearest the type holds, but one beyond its largest, or
// one other than zero that would become zero, is refused. A float too may be given as its bits
// in hexadecimal ("0x3F800000" is 1 in f32).
struct InspectValueBytes {
    std::vector<std::uint8_t> bytes;
    int refusal = 0;
};
[[nodiscard]] InspectValueBytes encodeInspectValue(const InspectField& field,
                                                   std::string_view text);

} // namespace byzel
