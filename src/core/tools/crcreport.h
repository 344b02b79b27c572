#pragma once

#include "core/base/types.h"

#include <cstdint>
#include <string>

namespace byzel {

class UiPort;

// Whether a CRC report runs from the reference point to the clicked offset: the click must be on
// a byte (not -1) and not before the reference point.
[[nodiscard]] bool crcRangeValid(Offset reference, Offset clicked);

// "CB F4 39 26": the eight hexadecimal digits in pairs, most significant first.
[[nodiscard]] std::string groupedCrc(std::uint32_t crc);
// "Address:\t0000000A - 00000012\nCRC:\tCB F4 39 26\n", the lead text of msg::CrcReport.
[[nodiscard]] std::string crcReportText(Offset first, Offset last, std::uint32_t crc);
// Shows the report with msg::CrcReport and the information icon.
void showCrcReport(UiPort& ui, Offset first, Offset last, std::uint32_t crc);

} // namespace byzel
