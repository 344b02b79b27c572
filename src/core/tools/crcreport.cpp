#include "core/tools/crcreport.h"

#include "core/dumpfile/scanblocks.h"
#include "core/text/messages.h"
#include "core/tools/crc32.h"
#include "core/ui/uiport.h"

#include <cstdio>

namespace byzel {

bool crcRangeValid(Offset reference, Offset clicked) {
    return clicked >= 0 && reference >= 0 && clicked >= reference;
}

std::optional<std::uint32_t> crcOfRange(const ByteSource& source, Offset first, Offset last,
                                        const ProgressFn& progress) {
    if (!crcRangeValid(first, last))
        return std::nullopt;
    std::uint32_t crc = 0;
    const ScanEnd end = scanBlocks(
        source, first, std::int64_t{last} + 1,
        [&](std::span<const std::uint8_t> bytes) {
            crc = Crc32(crc, bytes.size(), bytes.data());
            return true;
        },
        progress);
    if (end != ScanEnd::Complete)
        return std::nullopt;
    return crc;
}

std::string groupedCrc(std::uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", (crc >> 24) & 0xFF, (crc >> 16) & 0xFF,
                  (crc >> 8) & 0xFF, crc & 0xFF);
    return text;
}

std::string crcReportText(Offset first, Offset last, std::uint32_t crc) {
    char addresses[64];
    std::snprintf(addresses, sizeof addresses, "Address:\t%08X - %08X\n",
                  static_cast<unsigned>(first), static_cast<unsigned>(last));
    return addresses + ("CRC:\t" + groupedCrc(crc) + "\n");
}

void showCrcReport(UiPort& ui, Offset first, Offset last, std::uint32_t crc) {
    showMessage(ui, msg::CrcReport, crcReportText(first, last, crc), BoxStyle::Information);
}

} // namespace byzel
