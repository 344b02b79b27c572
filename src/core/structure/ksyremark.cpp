#include "core/structure/ksyremark.h"

#include "core/text/sjis.h"

#include <algorithm>
#include <cstring>

namespace byzel {

void setKsyRemark(MarkerRecord& marker, std::string_view text) {
    // A NUL would end the stored remark early anyway.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    const Cp932Conversion converted = utf8ToCp932Replacing(text, "?");
    const std::string_view fitting = sjisPrefix(converted.bytes, kMaxRemarkBytes);
    marker.remark.fill(0);
    std::memcpy(marker.remark.data(), fitting.data(), fitting.size());
}

} // namespace byzel
