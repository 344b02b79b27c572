#pragma once

#include "core/structure/ksytext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace byzel {

struct KsyScope;

// What an expression can work with: an integer, a truth value, or a user-type field whose own
// fields can be named with a dot.
struct KsyValue {
    enum class Kind { Integer, Boolean, Structure };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    bool boolean = false;
    const KsyScope* structure = nullptr;

    static KsyValue ofInteger(std::int64_t value) { return {Kind::Integer, value, false, nullptr}; }
    static KsyValue ofBoolean(bool value) { return {Kind::Boolean, 0, value, nullptr}; }
    static KsyValue ofStructure(const KsyScope* scope) {
        return {Kind::Structure, 0, false, scope};
    }
};

// The fields of one user-type instance laid so far, by id. Fields whose value cannot be had
// (floats, strings, byte arrays, repeated fields) are listed with why, so that an expression
// naming them says so instead of calling them unknown.
struct KsyScope {
    const KsyScope* parent = nullptr;
    const KsyScope* root = nullptr;
    std::map<std::string, KsyValue, std::less<>> values;
    std::map<std::string, KsyText, std::less<>> unreadable;
    // Scopes of the user-type fields, kept here so that values pointing at them stay valid.
    std::vector<std::unique_ptr<KsyScope>> children;
};

} // namespace byzel
