#pragma once

#include "core/structure/ksyscope.h"

#include <string>
#include <string_view>
#include <variant>

namespace byzel {

// Why an expression could not be evaluated, as a phrase of UTF-8 ("methods are not read").
struct KsyExpressionError {
    std::string reason;
};

// Evaluates a Kaitai Struct expression of the subset we read: integer literals, true and false,
// names of earlier fields (also through _parent, _root and dots into user-type fields), the
// arithmetic, bitwise, comparison and logical operators, the conditional operator and
// parentheses. Integer arithmetic that would overflow, and division by zero, are errors.
[[nodiscard]] std::variant<KsyValue, KsyExpressionError>
evaluateKsyExpression(std::string_view expression, const KsyScope& scope);

} // namespace byzel
