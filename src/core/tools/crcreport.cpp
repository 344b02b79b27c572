/*
 * Formats and shows the CRC report for a byte range: the range check, the CRC as four hexadecimal
 * byte pairs, and the address line, all passed to showMessage as an information box.
 */
#include "core/tools/crcreport.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"

#include <cstdio>

namespace byzel {

bool crcRangeValid(Offset reference, Offset clicked) {
    // -1 marks a click on no byte, so both ends must be non-negative. reference equal to clicked
    // is a valid one-byte range.
    return clicked >= 0 && reference >= 0 && clicked >= reference;
}

std::string groupedCrc(std::uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", (crc >> 24) & 0xFF, (crc >> 16) & 0xFF,
                  (crc >> 8) & 0xFF, crc & 0xFF);
    return text;
}

std::string crcReportText(Offset first, Offset last, std::uint32_t crc) {
    char addresses[64];
    // Eight digits at least, as many as an offset past 32 bits needs.
    std::snprintf(addresses, sizeof addresses, "Address:\t%08llX - %08llX\n",
                  static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
    return addresses + ("CRC:\t" + groupedCrc(crc) + "\n");
}

void showCrcReport(UiPort& ui, Offset first, Offset last, std::uint32_t crc) {
    showMessage(ui, msg::CrcReport, crcReportText(first, last, crc), BoxStyle::Information);
}

} // namespace byzel
