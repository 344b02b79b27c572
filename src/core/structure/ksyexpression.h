#pragma once

#include "core/structure/ksylimits.h"
#include "core/structure/ksyscope.h"
#include "core/structure/ksytext.h"

#include <string>
#include <string_view>
#include <variant>

namespace byzel {

// Why an expression could not be evaluated, as a phrase ("methods are not read").
struct KsyExpressionError {
    KsyText reason;
};

// Evaluates a Kaitai Struct expression of the subset we read: integer literals, true and false,
// names of earlier fields (also through _parent, _root and dots into user-type fields), the
// arithmetic, bitwise, comparison and logical operators, the conditional operator and
// parentheses. Integer arithmetic that would overflow, division by zero, and expressions longer
// or nesting deeper than the limits allow are errors.
[[nodiscard]] std::variant<KsyValue, KsyExpressionError>
evaluateKsyExpression(std::string_view expression, const KsyScope& scope,
                      const KsyLimits& limits = {});

} // namespace byzel
