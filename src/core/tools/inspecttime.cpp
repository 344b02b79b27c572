/*
 * Formats Unix, FILETIME and MS-DOS timestamps as date text. Unix and FILETIME values are reduced
 * to seconds since 1970 and broken down by the C library in UTC or local time. The zone suffix
 * comes from that same broken-down time, and a FILETIME's sub-second intervals go between the time
 * and the zone. DOS values are split into bit fields, printed as they are, then checked against
 * the calendar.
 */
#include "core/tools/inspecttime.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace byzel {
namespace {

constexpr std::int64_t kFileTimeUnitsPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 11'644'473'600;

std::string dateText(const std::tm& t) {
    char buffer[64];
    // The year is widened to long long before 1900 is added; %04lld pads, so tm_year 70 prints
    // 1970.
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d:%02d",
                  static_cast<long long>(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buffer;
}

std::string zoneText(const std::tm& t, bool utc) {
    if (utc)
        return " UTC";
    // Seconds east of UTC; e.g. 32400 gives 540 minutes, printed +09:00, with leftover seconds
    // dropped.
    const long offset = t.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return buffer;
}

// The date and time of seconds, with fraction put in before the zone.
std::string timeText(std::int64_t seconds, bool utc, const std::string& fraction = {}) {
    // Where time_t is narrower than 64 bits, values it cannot hold are refused before the cast.
    if (seconds < std::numeric_limits<std::time_t>::min() ||
        seconds > std::numeric_limits<std::time_t>::max())
        return "invalid";
    const auto time = static_cast<std::time_t>(seconds);
    std::tm t{};
    // The _r forms fill t; a null result means the system could not break the time down.
    if ((utc ? ::gmtime_r(&time, &t) : ::localtime_r(&time, &t)) == nullptr)
        return "invalid";
    return dateText(t) + fraction + zoneText(t, utc);
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

std::string unixTimeText(std::int64_t seconds, bool utc) {
    return timeText(seconds, utc);
}

std::string fileTimeText(std::uint64_t intervals, bool utc) {
    // Windows takes no FILETIME with the top bit set for a time.
    if (intervals >> 63 != 0)
        return "invalid";
    // The split comes before the epoch shift so the fraction keeps seven digits:
    // 116444736000000001 gives units 1 and seconds 0, shown as 1970-01-01 00:00:00.0000001.
    const auto units = static_cast<std::int64_t>(intervals % kFileTimeUnitsPerSecond);
    const auto seconds =
        static_cast<std::int64_t>(intervals / kFileTimeUnitsPerSecond) - kFileTimeEpochOffset;
    std::string fraction;
    if (units != 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(units));
        fraction = buffer;
    }
    return timeText(seconds, utc, fraction);
}

std::string dosTimeText(std::uint32_t timeAndDate) {
    // Date bits 9-15 are years from 1980, 5-8 the month, 0-4 the day; time bits 11-15 hours, 5-10
    // minutes, 0-4 half seconds, so 29 means 58.
    const unsigned time = timeAndDate & 0xFFFF;
    const unsigned date = timeAndDate >> 16;
    const int year = 1980 + static_cast<int>(date >> 9);
    const int month = static_cast<int>((date >> 5) & 0x0F);
    const int day = static_cast<int>(date & 0x1F);
    const int hour = static_cast<int>(time >> 11);
    const int minute = static_cast<int>((time >> 5) & 0x3F);
    const int second = static_cast<int>(time & 0x1F) * 2;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    // The fields can reach hour 31, minute 63 and second 62. The month is tested before
    // daysInMonth indexes its table with it, so month 0 or 13 never reaches the table.
    const bool valid = month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
                       hour < 24 && minute < 60 && second < 60;
    return valid ? std::string(buffer) : std::string(buffer) + " (invalid)";
}

} // namespace byzel
