#include "core/tools/crcreport.h"

#include "core/base/crc32.h"
#include "core/dumpfile/scanblocks.h"
#include "core/dumpfile/scanintwo.h"
#include "core/text/messages.h"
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
    // The CRC of each part, from its first byte on.
    const auto part = [&](std::int64_t from, std::int64_t to, std::uint32_t& crc) {
        return [&source, from, to, &crc](const ProgressFn& partProgress) {
            return scanBlocks(
                source, from, to,
                [&crc](std::span<const std::uint8_t> bytes) {
                    crc = Crc32(crc, bytes.size(), bytes.data());
                    return true;
                },
                partProgress);
        };
    };
    const std::int64_t end = std::int64_t{last} + 1;
    std::uint32_t crc = 0;
    if (!worthScanningInTwo(end - first))
        return part(first, end, crc)(progress) == ScanEnd::Complete ? std::optional(crc)
                                                                    : std::nullopt;
    const std::int64_t middle = first + (end - first) / 2;
    std::uint32_t secondCrc = 0;
    const TwoPartEnds ends =
        scanInTwo(part(first, middle, crc), part(middle, end, secondCrc), end - first, progress);
    if (ends.stopped || ends.own != ScanEnd::Complete || ends.helper != ScanEnd::Complete)
        return std::nullopt;
    return crc32Joined(crc, secondCrc, end - middle);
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
