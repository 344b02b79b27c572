/*
 * Checks evaluateKsyExpression, which returns either a KsyValue or a KsyExpressionError whose
 * reason comes in English and Japanese. The helpers evaluate one text and expect an integer, a
 * boolean or an error, failing the test with that text otherwise. The tests cover arithmetic and
 * comparison, names looked up through nested KsyScopes, parts of the language refused with a named
 * reason, and limits on the length and nesting of the text.
 */
#include "core/structure/ksyexpression.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace byzel {
namespace {

std::int64_t integer(std::string_view text, const KsyScope& scope = {}) {
    const auto result = evaluateKsyExpression(text, scope);
    const auto* value = std::get_if<KsyValue>(&result);
    EXPECT_TRUE(value && value->kind == KsyValue::Kind::Integer) << text;
    // -999 is returned only after the expectation above has already failed.
    return value ? value->integer : -999;
}

bool truth(std::string_view text, const KsyScope& scope = {}) {
    const auto result = evaluateKsyExpression(text, scope);
    const auto* value = std::get_if<KsyValue>(&result);
    EXPECT_TRUE(value && value->kind == KsyValue::Kind::Boolean) << text;
    return value && value->boolean;
}

KsyText reasons(std::string_view text, const KsyScope& scope = {}, const KsyLimits& limits = {}) {
    const auto result = evaluateKsyExpression(text, scope, limits);
    const auto* failure = std::get_if<KsyExpressionError>(&result);
    EXPECT_TRUE(failure) << text;
    return failure ? failure->reason : KsyText();
}

std::string error(std::string_view text, const KsyScope& scope = {}, const KsyLimits& limits = {}) {
    return reasons(text, scope, limits).english;
}

TEST(KsyExpression, ArithmeticFollowsKaitaiPrecedenceAndRounding) {
    EXPECT_EQ(integer("0x10 + 0b11 * 2"), 22);
    EXPECT_EQ(integer("(1 + 2) * 3 - 4 / 2"), 7);
    // The shift is done first and the or last: 16 | (3 & 1 ^ 0) is 16 | 1, which is 17.
    EXPECT_EQ(integer("1 << 4 | 3 & 1 ^ 0"), 17);
    // The shift keeps the sign, so -256 >> 4 is -16.
    EXPECT_EQ(integer("-256 >> 4"), -16);
    // Underscores separate digits, and 1000 is 142 * 7 + 6.
    EXPECT_EQ(integer("1_000 % 7"), 6);
    // Division rounds down and the remainder takes the divisor's sign.
    EXPECT_EQ(integer("-7 / 2"), -4);
    // -7 is -4 * 2 + 1, so the remainder is 1; 7 is -4 * -2 - 1, so with a divisor of -2 it is -1.
    EXPECT_EQ(integer("-7 % 2"), 1);
    EXPECT_EQ(integer("7 % -2"), -1);
    EXPECT_EQ(integer("~0"), -1);
    EXPECT_EQ(integer("1 < 2 ? 10 : 20"), 10);
    EXPECT_TRUE(truth("not 1 > 2 and (3 == 3 or false)"));
    EXPECT_TRUE(truth("2 <= 2 and 2 >= 2 and 1 != 2"));
    EXPECT_FALSE(truth("true == false"));
}

TEST(KsyExpression, NamesReachEarlierFieldsAndTheScopesAround) {
    KsyScope root;
    // Builds root (count 3) holding header (len 40 and an unreadable name), and an inner scope
    // under header; each one names root as its _root.
    root.values["count"] = KsyValue::ofInteger(3);
    auto header = std::make_unique<KsyScope>();
    header->parent = &root;
    header->root = &root;
    header->values["len"] = KsyValue::ofInteger(40);
    header->unreadable["name"] = {"strings are not read in expressions", "文字列は読み取りません"};
    root.values["header"] = KsyValue::ofStructure(header.get());
    KsyScope inner;
    inner.parent = header.get();
    inner.root = &root;
    inner.values["x"] = KsyValue::ofInteger(2);

    // header.len reaches into the structure value, so this is 40 * 3, which is 120.
    EXPECT_EQ(integer("header.len * count", root), 120);
    // From inner, _parent is header (40) and _root is root (3), plus x (2), which gives 45.
    EXPECT_EQ(integer("_parent.len + _root.count + x", inner), 45);
    // Two steps up from inner reach root, whose header.len is 40.
    EXPECT_EQ(integer("_parent._parent.header.len", inner), 40);
    EXPECT_NE(error("count2", root).find("no earlier field count2"), std::string::npos);
    // The error for an unreadable name carries the reason stored with it.
    EXPECT_NE(error("header.name", root).find("strings are not read"), std::string::npos);
    EXPECT_NE(error("_parent.x", root).find("_parent of the top level"), std::string::npos);
}

TEST(KsyExpression, WhatTheSubsetCannotEvaluateIsNamed) {
    KsyScope scope;
    scope.values["a"] = KsyValue::ofInteger(5);
    EXPECT_NE(error("a.to_s", scope).find("methods"), std::string::npos);
    EXPECT_NE(error("kinds::big == a", scope).find("enums"), std::string::npos);
    EXPECT_NE(error("a[0]", scope).find("indexing"), std::string::npos);
    EXPECT_NE(error("_io.size").find("_io"), std::string::npos);
    EXPECT_NE(error("\"abc\"").find("strings"), std::string::npos);
    EXPECT_NE(error("1.5").find("floating-point"), std::string::npos);
    // a - 5 is zero when a is 5.
    EXPECT_NE(error("a / (a - 5)", scope).find("division by zero"), std::string::npos);
    EXPECT_NE(error("a % 0", scope).find("division by zero"), std::string::npos);
    EXPECT_NE(error("0x7fffffffffffffff + 1").find("overflows"), std::string::npos);
    // 3 * 2^62 is more than the largest int64, 2^63 - 1.
    EXPECT_NE(error("3 * 0x4000000000000000").find("overflows"), std::string::npos);
    EXPECT_NE(error("1 << 64").find("shift"), std::string::npos);
    EXPECT_NE(error("99999999999999999999").find("overflows"), std::string::npos);
    EXPECT_NE(error("true + 1").find("needs integers"), std::string::npos);
    EXPECT_NE(error("1 and true").find("true or false"), std::string::npos);
    EXPECT_FALSE(error("(1 + 2").empty());
    EXPECT_FALSE(error("1 2").empty());
    EXPECT_FALSE(error("").empty());
    EXPECT_EQ(reasons("a.to_s", scope).japanese, "メソッドは読み取りません (.to_s)");
}

TEST(KsyExpression, HostileTextIsAnErrorNotAStackOverflow) {
    KsyLimits roomy;
    // The byte limit is raised to 1 MiB so that the 200001-byte text reaches the nesting check and
    // not the length check.
    roomy.expressionBytes = 1 << 20;
    EXPECT_NE(
        error(std::string(100000, '(') + "1" + std::string(100000, ')'), {}, roomy).find("deeply"),
        std::string::npos);
    EXPECT_NE(error(std::string(100000, '-') + "1", {}, roomy).find("deeply"), std::string::npos);
    EXPECT_NE(error(std::string(100000, '~') + "1", {}, roomy).find("deeply"), std::string::npos);
    // Long text is refused before it is read.
    const KsyText longer = reasons("1" + std::string(4096, ' '));
    // 4097 bytes is one over the default limit, while exactly 4096 bytes still evaluates.
    EXPECT_EQ(longer.english, "longer than 4096 bytes");
    EXPECT_EQ(longer.japanese, "4096 バイトを超える式です");
    EXPECT_EQ(integer("1" + std::string(4095, ' ')), 1);
    // What an error quotes of the text is short, whatever the text.
    EXPECT_LT(error("1 " + std::string(4000, 'x')).size(), 120u);
}

} // namespace
} // namespace byzel
