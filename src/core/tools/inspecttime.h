#pragma once

#include <cstdint>
#include <string>

namespace byzel {

// Dates as the data inspector shows them: "2038-01-19 03:14:08 UTC", or in local time with the
// zone's offset, "2038-01-19 12:14:08 +09:00". "invalid" for a time the system cannot break
// down into a date.

// Seconds since 1970-01-01 00:00:00 UTC.
[[nodiscard]] std::string unixTimeText(std::int64_t seconds, bool utc);
// Windows FILETIME: 100-nanosecond intervals since 1601-01-01 00:00:00 UTC; the intervals are
// shown after the seconds when there are any. As in Windows, the top bit set is no time.
[[nodiscard]] std::string fileTimeText(std::uint64_t intervals, bool utc);
// MS-DOS time and date as FAT and zip store them, the time in the low 16 bits. They carry no
// time zone, so they are shown as they are; a field out of its range adds " (invalid)".
[[nodiscard]] std::string dosTimeText(std::uint32_t timeAndDate);

} // namespace byzel
