/*
 * Stores a path as its CP932 bytes only when decoding them gives back the identical UTF-8 text;
 * otherwise the UTF-8 bytes are stored unchanged.
 */
#include "core/text/storedpath.h"

#include "core/text/sjis.h"

namespace byzel {

std::optional<std::string> faithfulCp932(std::string_view utf8Path) {
    auto cp932 = utf8ToCp932(utf8Path);
    if (cp932 && cp932ToUtf8(*cp932) == utf8Path)
        return cp932;
    return std::nullopt;
}

std::string storedPathForm(std::string_view utf8Path) {
    if (auto cp932 = faithfulCp932(utf8Path))
        return std::move(*cp932);
    return std::string(utf8Path);
}

} // namespace byzel
