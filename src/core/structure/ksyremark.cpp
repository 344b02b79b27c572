#include "core/structure/ksyremark.h"

#include "core/structure/ksytext.h"
#include "core/text/sjis.h"

#include <algorithm>
#include <cstring>

namespace byzel {
namespace {

// A character of UTF-8 takes at most four bytes and becomes at least one byte of Shift-JIS
// (or "?"): this much of the text always fills a remark. Only this much is looked at, so that
// a text of megabytes costs no more than a short one.
constexpr std::size_t kConvertedBytes = 4 * (kMaxRemarkBytes + 1);

} // namespace

void setKsyRemark(MarkerRecord& marker, std::string_view text, bool firstLineOnly) {
    text = utf8Prefix(text, kConvertedBytes);
    if (firstLineOnly)
        text = text.substr(0, text.find_first_of("\r\n"));
    // A NUL would end the stored remark early anyway.
    text = text.substr(0, text.find('\0'));
    const Cp932Conversion converted = utf8ToCp932Replacing(text, "?");
    const std::string_view fitting = sjisPrefix(converted.bytes, kMaxRemarkBytes);
    marker.remark.fill(0);
    std::memcpy(marker.remark.data(), fitting.data(), fitting.size());
}

} // namespace byzel
