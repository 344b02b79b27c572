/*
 * Recognises Kaitai Struct built-in type names: fixed-size numbers with their width, sign, float
 * flag and optional byte order, and bit-sized integers. Both first strip an le/be suffix through
 * the same helper.
 */
#include "core/structure/ksybuiltintype.h"

#include <cctype>

namespace byzel {
namespace {

// Without a suffix bigEndian stays as it was, empty for a fresh type; "u4be" becomes "u4" with
// true.
void takeEndianSuffix(std::string_view& name, std::optional<bool>& bigEndian) {
    if (name.ends_with("le") || name.ends_with("be")) {
        bigEndian = name.ends_with("be");
        name.remove_suffix(2);
    }
}

} // namespace

std::optional<KsyNumberType> ksyNumberType(std::string_view name) {
    KsyNumberType type;
    takeEndianSuffix(name, type.bigEndian);
    // Only a kind letter and one digit may remain, so "u16" and "u" are refused.
    if (name.size() != 2)
        return std::nullopt;
    const char kind = name[0];
    const int width = name[1] - '0';
    if (kind == 'f') {
        if (width != 4 && width != 8)
            return std::nullopt;
        type.isFloat = true;
    } else if (kind == 'u' || kind == 's') {
        if (width != 1 && width != 2 && width != 4 && width != 8)
            return std::nullopt;
        type.isSigned = kind == 's';
    } else {
        return std::nullopt;
    }
    type.width = width;
    return type;
}

bool isKsyBitType(std::string_view name) {
    std::optional<bool> ignored;
    takeEndianSuffix(name, ignored);
    // "b" alone has no digits and is refused; "b12be" passes.
    if (name.size() < 2 || name[0] != 'b')
        return false;
    for (const char c : name.substr(1))
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace byzel
