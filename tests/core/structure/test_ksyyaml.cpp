/*
 * Tests that loadKsyYaml refuses documents past its bounds with English and Japanese reasons,
 * usually naming the line where the bound was passed, before the tree is built. Other tests check
 * that documents right at the bounds load intact and that a progress callback answering false
 * cancels reading. Size, nesting, entry, node-count and alias-expansion limits each get their own
 * case, along with malformed YAML.
 */
#include "core/structure/ksyyaml.h"

#include <gtest/gtest.h>

#include <string>

namespace byzel {
namespace {

// Joins times copies of item with separator between them; times 0 gives "".
std::string repeated(const std::string& item, int times, const std::string& separator) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i == 0 ? "" : separator) + item;
    return text;
}

// Each level holds ten aliases of the level before: 10^levels scalars once expanded.
std::string laughs(int levels) {
    // For example, laughs(2) gives "l0: &l0 [lol, ...]" and then "l1: &l1 [*l0, ...]", each list
    // holding 10 items.
    std::string text = "l0: &l0 [" + repeated("lol", 10, ", ") + "]\n";
    for (int i = 1; i < levels; ++i)
        text += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [" +
                repeated("*l" + std::to_string(i - 1), 10, ", ") + "]\n";
    return text;
}

// Part of a refusal reason expected in each language, looked for as a substring.
struct Refused {
    const char* what;
    std::string yaml;
    std::string english; // a part of the reason
    std::string japanese;
};

TEST(KsyYaml, DocumentsPastABoundAreRefusedBeforeTheTreeIsBuilt) {
    const std::string megabyte(1 << 20, 'x');
    const std::vector<Refused> cases = {
        {"aliases nesting into a billion scalars", laughs(9),
         "line 6: with its aliases expanded, the description has more than 1,000,000 YAML nodes",
         "6 行目までで、エイリアスを展開した構造定義の YAML の要素が 1,000,000 個を超えます"},
        {"a megabyte of text aliased twenty times",
         "big: &b " + megabyte + "\nseq: [" + repeated("*b", 20, ", ") + "]\n",
         "line 2: with its aliases expanded, the description holds more than 16 MiB of text",
         "2 行目までで、エイリアスを展開した構造定義の文字列が 16 MiB を超えます"},
        {"an alias inside its own anchor", "types: &t {a: {types: *t}}\n",
         "line 1: an alias stands for a node that contains it",
         "1 行目のエイリアスが、それ自身を含む要素を指しています"},
        {"lists nesting 65 deep", std::string(65, '[') + std::string(65, ']'),
         "line 1: lists and maps nest more than 64 deep",
         "1 行目で、リストとマップの入れ子が 64 段を超えています"},
        {"a map of 20,001 keys", "m:\n" + repeated("  k: 1", 20'001, "\n") + "\n",
         "line 2: a map of more than 20,000 entries",
         "2 行目のマップの要素が 20,000 個を超えています"},
        {"eleven lists of 20,000 entries",
         repeated("- [" + repeated("0", 20'000, ",") + "]", 11, "\n"),
         "the description has more than 200,000 YAML nodes",
         "構造定義の YAML の要素が 200,000 個を超えています"},
        {"five megabytes", std::string(5 << 20, '#'), "the description is larger than 4 MiB",
         "構造定義が 4 MiB を超えています"},
        {"no YAML", "seq: [\n", "the description is not YAML (",
         "構造定義を YAML として読めません (2 行目: "},
    };
    for (const Refused& c : cases) {
        // The third argument is a progress callback; an empty one means no reports are made.
        const auto loaded = loadKsyYaml(c.yaml, {}, {});
        const auto* refusal = std::get_if<KsyRefusal>(&loaded);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_NE(refusal->reason.english.find(c.english), std::string::npos)
            << c.what << ": " << refusal->reason.english;
        EXPECT_NE(refusal->reason.japanese.find(c.japanese), std::string::npos)
            << c.what << ": " << refusal->reason.japanese;
    }
}

// Each alias repeats one small map, so expansion stays small. The nesting depth and the
// 20,000-entry list sit just inside the bounds tested above.
TEST(KsyYaml, DocumentsWithinTheBoundsLoadAsTheyAre) {
    // Aliases that stay small, entries and nesting right at the bounds.
    const std::string yaml = "common: &c {seq: [{id: a, type: u1}]}\n"
                             "types: {x: *c, y: *c}\n"
                             "deep: " +
                             std::string(63, '[') + std::string(63, ']') +
                             "\n"
                             "wide: [" +
                             repeated("0", 20'000, ",") + "]\n";
    const auto loaded = loadKsyYaml(yaml, {}, {});
    ASSERT_TRUE(std::holds_alternative<YAML::Node>(loaded));
    const YAML::Node& root = std::get<YAML::Node>(loaded);
    EXPECT_EQ(root["types"]["y"]["seq"][0]["id"].Scalar(), "a");
    EXPECT_EQ(root["wide"].size(), 20'000u);
    // A second document is not read, as yaml-cpp reads one.
    EXPECT_TRUE(std::holds_alternative<YAML::Node>(loadKsyYaml("a: 1\n---\n[", {}, {})));
}

TEST(KsyYaml, ReadingStopsWhenProgressSaysSo) {
    // 19,000 entries stays under the 20,000-entry bound, so only the callback can stop reading.
    // total is the description's size in bytes, and the third report answers false.
    const std::string yaml = "m: [" + repeated("1", 19'000, ",") + "]\n";
    int reports = 0;
    std::int64_t lastDone = 0;
    const auto loaded = loadKsyYaml(yaml, {}, [&](std::int64_t done, std::int64_t total) {
        lastDone = done;
        EXPECT_EQ(total, static_cast<std::int64_t>(yaml.size()));
        return ++reports < 3;
    });
    EXPECT_TRUE(std::holds_alternative<KsyCancelled>(loaded));
    EXPECT_EQ(reports, 3);
    EXPECT_GT(lastDone, 0);
}

} // namespace
} // namespace byzel
