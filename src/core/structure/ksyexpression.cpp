/*
 * Evaluates a Kaitai Struct expression against the values of earlier fields, giving an integer, a
 * truth value or a structure, or a reason in English and Japanese why it cannot. The text is read
 * once by recursive descent, one method per precedence level from conditional down to primary,
 * each calling the next tighter level. m_at is the read position they all share and m_depth the
 * nesting counted against the limit. Any refusal throws Failure, which evaluateKsyExpression
 * catches and returns as an error; strings, floats, enums, methods, indexing and _io are refused
 * rather than evaluated.
 */
#include "core/structure/ksyexpression.h"

#include <cctype>
#include <limits>
#include <optional>

namespace byzel {
namespace {

// Thrown inside the evaluator only; evaluateKsyExpression turns it into an error value.
struct Failure {
    KsyText reason;
};

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Evaluator {
public:
    Evaluator(std::string_view text, const KsyScope& scope, int maxNesting)
        : m_text(text), m_scope(scope), m_maxNesting(maxNesting) {}

    // The whole text must be used: in "1 2" the value 1 is read, then the leftover "2" is named in
    // the failure.
    KsyValue run() {
        KsyValue value = conditional();
        skipSpace();
        if (m_at < m_text.size())
            fail({"cannot read \"" + quotedKsyText(m_text.substr(m_at)) + "\"",
                  "「" + quotedKsyText(m_text.substr(m_at)) + "」を読めません"});
        return value;
    }

private:
    // Never returns; every error unwinds through Failure to evaluateKsyExpression, and any value
    // read so far is dropped.
    [[noreturn]] static void fail(KsyText reason) { throw Failure{std::move(reason)}; }
    [[noreturn]] static void overflow() { fail({"an integer overflows", "整数があふれます"}); }
    [[noreturn]] static void enums() {
        fail({"enums are not read", "列挙型 (enum) は読み取りません"});
    }

    void skipSpace() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    // Takes word when it comes next as a whole word or operator.
    bool take(std::string_view word) {
        // Spaces are skipped before matching, so no caller has to skip them before a take.
        skipSpace();
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        const std::size_t after = m_at + word.size();
        // A word ending in a name character must end at a name boundary: "or" is not taken from
        // the start of "order".
        if (isNameChar(word.back()) && after < m_text.size() && isNameChar(m_text[after]))
            return false;
        // "<" must not take the first half of "<<" or "<=", and so on.
        if (!isNameChar(word.back()) && after < m_text.size()) {
            const char next = m_text[after];
            // Example: in "a || b" bitOr's take("|") refuses because another '|' follows, so "||"
            // stays unread and run reports it.
            if ((word == "<" && (next == '<' || next == '=')) ||
                (word == ">" && (next == '>' || next == '=')) || (word == "=" && next == '=') ||
                (word == "!" && next == '=') || (word == "&" && next == '&') ||
                (word == "|" && next == '|'))
                return false;
        }
        m_at = after;
        return true;
    }

    // Counts one level on entry and fails past the limit; the destructor gives the level back even
    // while a Failure unwinds, so m_depth stays balanced. It guards where the grammar calls itself
    // again: conditional, which parentheses and both ternary branches pass through, not, unary
    // minus and ~.
    struct Nested {
        Nested(int& depth, int maxDepth) : m_depth(depth) {
            if (++m_depth > maxDepth)
                fail({"the expression nests too deeply", "式の入れ子が深すぎます"});
        }
        ~Nested() { --m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        int& m_depth;
    };

    // Integers and truth values never convert into each other: "1 and true" fails and names the
    // operator.
    static std::int64_t integerOf(const KsyValue& v, std::string_view op) {
        if (v.kind != KsyValue::Kind::Integer)
            fail({"\"" + std::string(op) + "\" needs integers",
                  "「" + std::string(op) + "」には整数が要ります"});
        return v.integer;
    }
    static bool booleanOf(const KsyValue& v, std::string_view op) {
        if (v.kind != KsyValue::Kind::Boolean)
            fail({"\"" + std::string(op) + "\" needs true or false",
                  "「" + std::string(op) + "」には true か false が要ります"});
        return v.boolean;
    }

    KsyValue conditional() {
        Nested nested(m_depth, m_maxNesting);
        KsyValue condition = logicalOr();
        if (!take("?"))
            return condition;
        // The condition must be a truth value, yet both branches are evaluated before one is
        // chosen, so an error in the branch not taken, such as a division by zero, still fails the
        // whole expression. As the branches call conditional, "a ? b : c ? d : e" groups to the
        // right.
        const bool chosen = booleanOf(condition, "?");
        KsyValue yes = conditional();
        if (!take(":"))
            fail({"\"?\" without \":\"", "「?」に続く「:」がありません"});
        KsyValue no = conditional();
        return chosen ? yes : no;
    }

    KsyValue logicalOr() {
        KsyValue left = logicalAnd();
        // There is no short circuit: both sides are always evaluated, so "true or x" still needs x
        // to be readable.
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
            Nested nested(m_depth, m_maxNesting);
            return KsyValue::ofBoolean(!booleanOf(logicalNot(), "not"));
        }
        return comparison();
    }

    KsyValue comparison() {
        KsyValue left = bitOr();
        // Two-character operators are tried before "<" and ">". Only one comparison is taken, so
        // in "a < b < c" the "< c" is left unread and run fails.
        for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">"}) {
            if (!take(op))
                continue;
            const KsyValue right = bitOr();
            if (op == "==" || op == "!=") {
                // Both sides must be of one kind and structures are refused: "1 == true" fails
                // rather than giving false.
                if (left.kind != right.kind || left.kind == KsyValue::Kind::Structure)
                    fail({"\"" + std::string(op) + "\" compares integers or truth values",
                          "「" + std::string(op) +
                              "」で比べられるのは整数どうしか真偽値どうしです"});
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
        // The bit operators work only on integers and group left to right, as do shift, additive
        // and multiplicative below.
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
            // A count outside 0..63 is refused, as shifting a 64-bit integer that far is undefined
            // in C++.
            if (r < 0 || r > 63)
                fail({"a shift by " + std::to_string(r) + " bits",
                      std::to_string(r) + " ビットのシフトはできません"});
            if (leftShift) {
                // Shifting the unsigned value keeps the step defined; shifting back must give l
                // again. 1 << 62 passes; 1 << 63 gives the lowest int64, which shifts back to -1,
                // not 1, and so overflows.
                const auto shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(l) << r);
                if ((shifted >> r) != l)
                    overflow();
                left = KsyValue::ofInteger(shifted);
            } else {
                // A negative value keeps its sign: -8 >> 1 is -4.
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
            // The GCC/Clang builtins report whether the exact result fits in int64; instead of
            // wrapping, the expression fails.
            if (plus ? __builtin_add_overflow(l, r, &result)
                     : __builtin_sub_overflow(l, r, &result))
                overflow();
            left = KsyValue::ofInteger(result);
        }
    }

    KsyValue multiplicative() {
        KsyValue left = unary();
        for (;;) {
            // The empty op means none of the three follows, which ends the loop.
            std::string_view op = take("*") ? "*" : take("/") ? "/" : take("%") ? "%" : "";
            if (op.empty())
                return left;
            const std::int64_t l = integerOf(left, op);
            const std::int64_t r = integerOf(unary(), op);
            std::int64_t result = 0;
            if (op == "*") {
                if (__builtin_mul_overflow(l, r, &result))
                    overflow();
            } else {
                if (r == 0)
                    fail({"a division by zero", "0 で割っています"});
                // The lowest int64 divided by -1 is the one quotient that does not fit, and it is
                // undefined in C++, so it is refused before dividing.
                if (l == std::numeric_limits<std::int64_t>::min() && r == -1)
                    overflow();
                // Integer division rounds down and the remainder takes the divisor's sign, as
                // the parsers Kaitai Struct generates do it.
                std::int64_t quotient = l / r;
                std::int64_t remainder = l % r;
                // Example: -7 / 2 gives -3 remainder -1 in C++; the remainder's sign differs from
                // the divisor's, so the result is -4 remainder 1. 7 % -2 likewise goes from 3, 1
                // to -4, -1.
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
            Nested nested(m_depth, m_maxNesting);
            // Recursing lets "- - 5" give 5. The lowest int64 cannot be negated; it can't be
            // written as a literal either, since number refuses 9223372036854775808 before any
            // negation.
            const std::int64_t v = integerOf(unary(), "-");
            if (v == std::numeric_limits<std::int64_t>::min())
                overflow();
            return KsyValue::ofInteger(-v);
        }
        if (take("~")) {
            Nested nested(m_depth, m_maxNesting);
            // ~0 is -1.
            return KsyValue::ofInteger(~integerOf(unary(), "~"));
        }
        return postfix(primary());
    }

    // Follows a value through .name steps, each looked up in the structure the previous step gave:
    // "_parent.len" reads len from the parent scope. "::", "[" and "(" after a value are refused
    // with their own reason rather than left for run's general message.
    KsyValue postfix(KsyValue value) {
        for (;;) {
            skipSpace();
            if (take("::"))
                enums();
            if (take("["))
                fail({"indexing with [] is not read", "[] による添字は読み取りません"});
            if (take("("))
                fail({"methods are not read", "メソッドは読み取りません"});
            if (!take("."))
                return value;
            skipSpace();
            const std::string name = nameAt();
            // A dot after an integer or truth value reads as a method call, hence that wording.
            if (value.kind != KsyValue::Kind::Structure)
                fail({"methods are not read (." + name + ")",
                      "メソッドは読み取りません (." + name + ")"});
            value = member(*value.structure, name);
        }
    }

    std::string nameAt() {
        const std::size_t from = m_at;
        // The longest run of name characters is taken; an empty run or one starting with a digit
        // fails.
        while (m_at < m_text.size() && isNameChar(m_text[m_at]))
            ++m_at;
        if (from == m_at || !isNameStart(m_text[from]))
            fail({"a name is missing", "名前がありません"});
        return std::string(m_text.substr(from, m_at - from));
    }

    static KsyValue member(const KsyScope& scope, const std::string& name) {
        // _parent and _root are answered before the scope's own values, so a field of either name
        // cannot be reached. A scope without a root pointer is taken as its own root.
        if (name == "_parent") {
            if (!scope.parent)
                fail({"_parent of the top level", "最上位の _parent です"});
            return KsyValue::ofStructure(scope.parent);
        }
        if (name == "_root")
            return KsyValue::ofStructure(scope.root ? scope.root : &scope);
        if (name == "_io")
            fail({"_io is not read", "_io は読み取りません"});
        if (auto found = scope.values.find(name); found != scope.values.end())
            return found->second;
        // A name the scope knows but could not read reports the scope's stored reason; any other
        // unknown name is taken as not defined earlier.
        if (auto why = scope.unreadable.find(name); why != scope.unreadable.end())
            fail({name + ": " + why->second.english, name + ": " + why->second.japanese});
        fail({"no earlier field " + name, "これより前に " + name + " という項目がありません"});
    }

    KsyValue primary() {
        skipSpace();
        if (m_at >= m_text.size())
            fail({"the expression ends too early", "式が途中で終わっています"});
        if (take("(")) {
            // Parentheses start again at conditional, whose Nested guard counts each level of
            // them.
            KsyValue inner = conditional();
            if (!take(")"))
                fail({"a \")\" is missing", "「)」がありません"});
            return inner;
        }
        const char c = m_text[m_at];
        if (c == '"' || c == '\'')
            fail({"strings are not read", "文字列は読み取りません"});
        if (std::isdigit(static_cast<unsigned char>(c)))
            return KsyValue::ofInteger(number());
        const std::string name = nameAt();
        if (name == "true" || name == "false")
            return KsyValue::ofBoolean(name == "true");
        if (name == "sizeof" || name == "bitsizeof")
            fail({name + " is not read", name + " は読み取りません"});
        skipSpace();
        // "name::" is an enum reference, refused here before the lookup would report it as a
        // missing field.
        if (m_text.substr(m_at, 2) == "::")
            enums();
        return member(m_scope, name);
    }

    std::int64_t number() {
        int base = 10;
        // The 0x, 0b and 0o prefixes are taken in either case; underscores among the digits are
        // skipped, so "1_000" is 1000, while "0x" alone has no digits and fails.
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
            // A character that is no digit of the base ends the number only if it cannot go on a
            // name: "0b12" and "12abc" fail, "3.5" is refused as a float.
            if (digit < 0 || digit >= base) {
                if (c == '.' && base == 10 && m_at + 1 < m_text.size() &&
                    std::isdigit(static_cast<unsigned char>(m_text[m_at + 1])))
                    fail({"floating-point numbers are not read", "浮動小数点数は読み取りません"});
                if (isNameChar(c))
                    fail({"cannot read the number \"" + quotedKsyText(m_text.substr(m_at)) + "\"",
                          "数「" + quotedKsyText(m_text.substr(m_at)) + "」を読めません"});
                break;
            }
            // value * base + digit exceeds the uint64 range exactly when value > (max - digit) /
            // base, so this is checked before the step.
            if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) /
                            static_cast<unsigned>(base))
                overflow();
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            ++digits;
        }
        if (digits == 0)
            fail({"a number without digits", "数字のない数です"});
        // Digits are gathered unsigned, then must fit in int64: 0xFFFFFFFFFFFFFFFF is read but
        // refused.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            overflow();
        return static_cast<std::int64_t>(value);
    }

    std::string_view m_text;
    const KsyScope& m_scope;
    int m_maxNesting;
    std::size_t m_at = 0;
    int m_depth = 0;
};

} // namespace

std::variant<KsyValue, KsyExpressionError>
evaluateKsyExpression(std::string_view expression, const KsyScope& scope, const KsyLimits& limits) {
    // An over-long expression is refused before any of it is read.
    if (expression.size() > limits.expressionBytes)
        return KsyExpressionError{
            {"longer than " + std::to_string(limits.expressionBytes) + " bytes",
             std::to_string(limits.expressionBytes) + " バイトを超える式です"}};
    try {
        // The Evaluator is a temporary, so its references to expression and scope are used only
        // within this call.
        return Evaluator(expression, scope, limits.expressionNesting).run();
    } catch (const Failure& failure) {
        return KsyExpressionError{failure.reason};
    }
}

} // namespace byzel
