#include "core/structure/ksyexpression.h"

#include <cctype>
#include <limits>
#include <optional>

namespace byzel {
namespace {

// Thrown inside the evaluator only; evaluateKsyExpression turns it into an error value.
struct Failure {
    std::string reason;
};

// Deeper nesting than any real description has, shallow enough that hostile text cannot
// exhaust the stack.
constexpr int kMaxNesting = 200;

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Evaluator {
public:
    Evaluator(std::string_view text, const KsyScope& scope) : m_text(text), m_scope(scope) {}

    KsyValue run() {
        KsyValue value = conditional();
        skipSpace();
        if (m_at < m_text.size())
            fail("cannot read \"" + std::string(m_text.substr(m_at)) + "\"");
        return value;
    }

private:
    [[noreturn]] static void fail(std::string reason) { throw Failure{std::move(reason)}; }

    void skipSpace() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    // Takes word when it comes next as a whole word or operator.
    bool take(std::string_view word) {
        skipSpace();
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        const std::size_t after = m_at + word.size();
        if (isNameChar(word.back()) && after < m_text.size() && isNameChar(m_text[after]))
            return false;
        // "<" must not take the first half of "<<" or "<=", and so on.
        if (!isNameChar(word.back()) && after < m_text.size()) {
            const char next = m_text[after];
            if ((word == "<" && (next == '<' || next == '=')) ||
                (word == ">" && (next == '>' || next == '=')) || (word == "=" && next == '=') ||
                (word == "!" && next == '=') || (word == "&" && next == '&') ||
                (word == "|" && next == '|'))
                return false;
        }
        m_at = after;
        return true;
    }

    struct Nested {
        explicit Nested(int& depth) : m_depth(depth) {
            if (++m_depth > kMaxNesting)
                fail("the expression nests too deeply");
        }
        ~Nested() { --m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        int& m_depth;
    };

    static std::int64_t integerOf(const KsyValue& v, std::string_view op) {
        if (v.kind != KsyValue::Kind::Integer)
            fail("\"" + std::string(op) + "\" needs integers");
        return v.integer;
    }
    static bool booleanOf(const KsyValue& v, std::string_view op) {
        if (v.kind != KsyValue::Kind::Boolean)
            fail("\"" + std::string(op) + "\" needs true or false");
        return v.boolean;
    }

    KsyValue conditional() {
        Nested nested(m_depth);
        KsyValue condition = logicalOr();
        if (!take("?"))
            return condition;
        const bool chosen = booleanOf(condition, "?");
        KsyValue yes = conditional();
        if (!take(":"))
            fail("\"?\" without \":\"");
        KsyValue no = conditional();
        return chosen ? yes : no;
    }

    KsyValue logicalOr() {
        KsyValue left = logicalAnd();
        while (take("or")) {
            const bool l = booleanOf(left, "or");
            const bool r = booleanOf(logicalAnd(), "or");
            left = KsyValue::ofBoolean(l || r);
        }
        return left;
    }

    KsyValue logicalAnd() {
        KsyValue left = logicalNot();
        while (take("and")) {
            const bool l = booleanOf(left, "and");
            const bool r = booleanOf(logicalNot(), "and");
            left = KsyValue::ofBoolean(l && r);
        }
        return left;
    }

    KsyValue logicalNot() {
        if (take("not")) {
            Nested nested(m_depth);
            return KsyValue::ofBoolean(!booleanOf(logicalNot(), "not"));
        }
        return comparison();
    }

    KsyValue comparison() {
        KsyValue left = bitOr();
        for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">"}) {
            if (!take(op))
                continue;
            const KsyValue right = bitOr();
            if (op == "==" || op == "!=") {
                if (left.kind != right.kind || left.kind == KsyValue::Kind::Structure)
                    fail("\"" + std::string(op) + "\" compares integers or truth values");
                const bool same = left.kind == KsyValue::Kind::Integer
                                      ? left.integer == right.integer
                                      : left.boolean == right.boolean;
                return KsyValue::ofBoolean(op == "==" ? same : !same);
            }
            const std::int64_t l = integerOf(left, op);
            const std::int64_t r = integerOf(right, op);
            const bool result = op == "<"    ? l < r
                                : op == ">"  ? l > r
                                : op == "<=" ? l <= r
                                             : l >= r;
            return KsyValue::ofBoolean(result);
        }
        return left;
    }

    KsyValue bitOr() {
        KsyValue left = bitXor();
        while (take("|"))
            left = KsyValue::ofInteger(integerOf(left, "|") | integerOf(bitXor(), "|"));
        return left;
    }
    KsyValue bitXor() {
        KsyValue left = bitAnd();
        while (take("^"))
            left = KsyValue::ofInteger(integerOf(left, "^") ^ integerOf(bitAnd(), "^"));
        return left;
    }
    KsyValue bitAnd() {
        KsyValue left = shift();
        while (take("&"))
            left = KsyValue::ofInteger(integerOf(left, "&") & integerOf(shift(), "&"));
        return left;
    }

    KsyValue shift() {
        KsyValue left = additive();
        for (;;) {
            const bool leftShift = take("<<");
            if (!leftShift && !take(">>"))
                return left;
            const std::int64_t l = integerOf(left, leftShift ? "<<" : ">>");
            const std::int64_t r = integerOf(additive(), leftShift ? "<<" : ">>");
            if (r < 0 || r > 63)
                fail("a shift by " + std::to_string(r) + " bits");
            if (leftShift) {
                const auto shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(l) << r);
                if ((shifted >> r) != l)
                    fail("an integer overflows");
                left = KsyValue::ofInteger(shifted);
            } else {
                left = KsyValue::ofInteger(l >> r);
            }
        }
    }

    KsyValue additive() {
        KsyValue left = multiplicative();
        for (;;) {
            const bool plus = take("+");
            if (!plus && !take("-"))
                return left;
            const std::int64_t l = integerOf(left, plus ? "+" : "-");
            const std::int64_t r = integerOf(multiplicative(), plus ? "+" : "-");
            std::int64_t result = 0;
            if (plus ? __builtin_add_overflow(l, r, &result)
                     : __builtin_sub_overflow(l, r, &result))
                fail("an integer overflows");
            left = KsyValue::ofInteger(result);
        }
    }

    KsyValue multiplicative() {
        KsyValue left = unary();
        for (;;) {
            std::string_view op = take("*") ? "*" : take("/") ? "/" : take("%") ? "%" : "";
            if (op.empty())
                return left;
            const std::int64_t l = integerOf(left, op);
            const std::int64_t r = integerOf(unary(), op);
            std::int64_t result = 0;
            if (op == "*") {
                if (__builtin_mul_overflow(l, r, &result))
                    fail("an integer overflows");
            } else {
                if (r == 0)
                    fail("a division by zero");
                if (l == std::numeric_limits<std::int64_t>::min() && r == -1)
                    fail("an integer overflows");
                // Integer division rounds down and the remainder takes the divisor's sign, as
                // the parsers Kaitai Struct generates do it.
                std::int64_t quotient = l / r;
                std::int64_t remainder = l % r;
                if (remainder != 0 && ((remainder < 0) != (r < 0))) {
                    --quotient;
                    remainder += r;
                }
                result = op == "/" ? quotient : remainder;
            }
            left = KsyValue::ofInteger(result);
        }
    }

    KsyValue unary() {
        if (take("-")) {
            Nested nested(m_depth);
            const std::int64_t v = integerOf(unary(), "-");
            if (v == std::numeric_limits<std::int64_t>::min())
                fail("an integer overflows");
            return KsyValue::ofInteger(-v);
        }
        if (take("~")) {
            Nested nested(m_depth);
            return KsyValue::ofInteger(~integerOf(unary(), "~"));
        }
        return postfix(primary());
    }

    KsyValue postfix(KsyValue value) {
        for (;;) {
            skipSpace();
            if (take("::"))
                fail("enums are not read");
            if (take("["))
                fail("indexing with [] is not read");
            if (take("("))
                fail("methods are not read");
            if (!take("."))
                return value;
            skipSpace();
            const std::string name = nameAt();
            if (value.kind != KsyValue::Kind::Structure)
                fail("methods are not read (." + name + ")");
            value = member(*value.structure, name);
        }
    }

    std::string nameAt() {
        const std::size_t from = m_at;
        while (m_at < m_text.size() && isNameChar(m_text[m_at]))
            ++m_at;
        if (from == m_at || !isNameStart(m_text[from]))
            fail("a name is missing");
        return std::string(m_text.substr(from, m_at - from));
    }

    static KsyValue member(const KsyScope& scope, const std::string& name) {
        if (name == "_parent") {
            if (!scope.parent)
                fail("_parent of the top level");
            return KsyValue::ofStructure(scope.parent);
        }
        if (name == "_root")
            return KsyValue::ofStructure(scope.root ? scope.root : &scope);
        if (name == "_io")
            fail("_io is not read");
        if (auto found = scope.values.find(name); found != scope.values.end())
            return found->second;
        if (auto why = scope.unreadable.find(name); why != scope.unreadable.end())
            fail(name + ": " + why->second);
        fail("no earlier field " + name);
    }

    KsyValue primary() {
        skipSpace();
        if (m_at >= m_text.size())
            fail("the expression ends too early");
        if (take("(")) {
            KsyValue inner = conditional();
            if (!take(")"))
                fail("a \")\" is missing");
            return inner;
        }
        const char c = m_text[m_at];
        if (c == '"' || c == '\'')
            fail("strings are not read");
        if (std::isdigit(static_cast<unsigned char>(c)))
            return KsyValue::ofInteger(number());
        const std::string name = nameAt();
        if (name == "true" || name == "false")
            return KsyValue::ofBoolean(name == "true");
        if (name == "sizeof" || name == "bitsizeof")
            fail(name + " is not read");
        skipSpace();
        if (m_text.substr(m_at, 2) == "::")
            fail("enums are not read");
        return member(m_scope, name);
    }

    std::int64_t number() {
        int base = 10;
        if (m_text.substr(m_at, 2) == "0x" || m_text.substr(m_at, 2) == "0X")
            base = 16;
        else if (m_text.substr(m_at, 2) == "0b" || m_text.substr(m_at, 2) == "0B")
            base = 2;
        else if (m_text.substr(m_at, 2) == "0o" || m_text.substr(m_at, 2) == "0O")
            base = 8;
        if (base != 10)
            m_at += 2;
        std::uint64_t value = 0;
        int digits = 0;
        for (; m_at < m_text.size(); ++m_at) {
            const char c =
                static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_at])));
            if (c == '_')
                continue;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            if (digit < 0 || digit >= base) {
                if (c == '.' && base == 10 && m_at + 1 < m_text.size() &&
                    std::isdigit(static_cast<unsigned char>(m_text[m_at + 1])))
                    fail("floating-point numbers are not read");
                if (isNameChar(c))
                    fail("cannot read the number \"" + std::string(m_text.substr(m_at)) + "\"");
                break;
            }
            if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) /
                            static_cast<unsigned>(base))
                fail("an integer overflows");
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            ++digits;
        }
        if (digits == 0)
            fail("a number without digits");
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail("an integer overflows");
        return static_cast<std::int64_t>(value);
    }

    std::string_view m_text;
    const KsyScope& m_scope;
    std::size_t m_at = 0;
    int m_depth = 0;
};

} // namespace

std::variant<KsyValue, KsyExpressionError> evaluateKsyExpression(std::string_view expression,
                                                                 const KsyScope& scope) {
    try {
        return Evaluator(expression, scope).run();
    } catch (const Failure& failure) {
        return KsyExpressionError{failure.reason};
    }
}

} // namespace byzel
