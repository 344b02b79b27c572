/*
 * Tests that hostile descriptions are refused or stopped within bounds of time and memory, that
 * each configurable limit in KsyLimits stops laying with a note naming it, and that progress
 * reports count bytes of the file and can cancel a laying. The hostile cases run in death-test
 * children limited by setrlimit and alarm, so a runaway description fails its check instead of
 * bringing down the test runner. Lowered limits let short descriptions reach each bound, and the
 * marker starts show how far laying got before it stopped.
 */
#include "core/structure/ksyimport.h"

#include "core/text/sjis.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace byzel {
namespace {

using testing::MemorySource;

// Joins times copies of item with separator between them; for example, ("a", 3, "::") gives
// "a::a::a", and times 0 gives "".
std::string repeated(const std::string& item, int times, const std::string& separator) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i == 0 ? "" : separator) + item;
    return text;
}

// Joins the English text of every note, one per line, so a substring search covers all notes at
// once.
std::string notesOf(const KsyLaying& laying) {
    std::string all;
    for (const KsyText& note : laying.notes)
        all += note.english + "\n";
    return all;
}

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's shadow memory takes far more address space than the bound.
constexpr bool kBoundAddressSpace = false;
#else
constexpr bool kBoundAddressSpace = true;
#endif

// Limits the process to twenty seconds and (where the sanitizer allows) a gigabyte of address
// space.
void boundThisProcess() {
    if (kBoundAddressSpace) {
        // Soft and hard limits are both 1 GiB, so the child cannot raise them again. After 20
        // seconds, SIGALRM's default action ends the child, which then does not exit with code 0.
        const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    ::alarm(20);
}

// Whether check holds, run in a child process bounded as above: a description that takes
// longer or more fails, where it would bring the program down.
void expectInBoundedChild(const char* what, const std::function<bool()>& check) {
    // The block runs in a child process. std::_Exit skips destructors and atexit handlers, so only
    // check's result sets the exit code. The empty pattern accepts any stderr output.
    EXPECT_EXIT(
        {
            boundThisProcess();
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << what;
}

// True only for a refusal whose English reason contains the text; a laying or a cancellation gives
// false.
bool refusedWith(const std::variant<KsyLaying, KsyRefusal, KsyCancelled>& laid,
                 std::string_view reason) {
    const auto* refusal = std::get_if<KsyRefusal>(&laid);
    return refusal && refusal->reason.english.find(reason) != std::string::npos;
}

// True only for a laying whose notes contain the text and which laid exactly that many markers.
bool stoppedWith(const std::variant<KsyLaying, KsyRefusal, KsyCancelled>& laid,
                 std::string_view note, std::size_t markers) {
    const auto* laying = std::get_if<KsyLaying>(&laid);
    return laying && notesOf(*laying).find(note) != std::string::npos &&
           laying->markers.size() == markers;
}

TEST(KsyHostile, EachIsRefusedOrStoppedQuicklyInBoundedMemory) {
    const MemorySource file(std::string(64 << 10, 'x'));
    // 20,000 names joined by "::" make 59,998 bytes.
    const std::string path = repeated("a", 20'000, "::");
    const std::string threeMegabytes(3 << 20, 'd');

    // A type that holds itself through an alias, looked up by a 60 KB path a::a::...::a.
    const std::string selfHolding = "seq: [{id: x, type: " + path +
                                    "}]\n"
                                    "types: {a: &a {types: {a: *a}, seq: [{id: b, type: u1}]}}\n";
    expectInBoundedChild("a type path through a type that holds itself", [&] {
        return refusedWith(layKsyDescription(selfHolding, file, 0),
                           "line 2: an alias stands for a node that contains it");
    });
    const std::string longPath = "seq: [{id: x, type: " + path +
                                 "}]\n"
                                 "types: {a: {types: {a: {seq: [{id: b, type: u1}]}}}}\n";
    // Without the self-reference, the path still exceeds 64 names. Laying stops at x, the first
    // field, so no marker is laid.
    expectInBoundedChild("a 60 KB type path", [&] {
        return stoppedWith(layKsyDescription(longPath, file, 0),
                           "is a path of more than 64 names; the fields after it are not laid", 0);
    });

    // Contents of a megabyte of text, aliased 4,000 times: 4 GB.
    const std::string contents = "big: &b " + std::string(1 << 20, 'c') +
                                 "\nseq: [{id: m, contents: [" + repeated("*b", 4'000, ", ") +
                                 "]}]\n";
    expectInBoundedChild("contents built from aliases", [&] {
        return refusedWith(layKsyDescription(contents, file, 0),
                           "with its aliases expanded, the description holds more than 16 MiB");
    });

    // Three megabytes as the doc of every element of a field repeated 5,000 times, and as an id.
    const std::string doc = "d: &d " + threeMegabytes +
                            "\nseq: [{id: x, type: u1, doc: *d, repeat: expr, "
                            "repeat-expr: 5000}]\n";
    // The laying must still produce all 5,000 markers, each with the 3 MiB doc cut to
    // kMaxRemarkBytes. The last marker is checked as a sample.
    expectInBoundedChild("an aliased doc of megabytes", [&] {
        const auto laid = layKsyDescription(doc, file, 0);
        const auto* laying = std::get_if<KsyLaying>(&laid);
        return laying && laying->markers.size() == 5000 &&
               laying->markers[4999].remarkText() == std::string(kMaxRemarkBytes, 'd');
    });
    const std::string id = "d: &d " + threeMegabytes +
                           "\nseq: [{id: *d, type: u1, repeat: expr, repeat-expr: 5000}]\n";
    // An id of megabytes stops laying at the first field, before any of the 5,000 repeats is laid.
    expectInBoundedChild("an aliased id of megabytes", [&] {
        return stoppedWith(layKsyDescription(id, file, 0),
                           "seq/0: its id is longer than 256 bytes; laying stops there", 0);
    });

    // A field of 200,000 keys.
    std::string keys;
    for (int i = 0; i < 200'000; ++i)
        keys += ", k" + std::to_string(i) + ": 1";
    const std::string wide =
        "seq: [{id: x, type: u1, repeat: expr, repeat-expr: 4000" + keys + "}]\n";
    expectInBoundedChild("a map of 200,000 keys", [&] {
        return refusedWith(layKsyDescription(wide, file, 0),
                           "line 1: a map of more than 20,000 entries");
    });
}

// One lowered-limit case: the YAML, part of the note expected, and where each laid marker starts.
// work defaults high enough that only the last case reaches it.
struct Bounded {
    const char* what;
    std::string yaml;
    std::string note;           // a part of a note
    std::vector<Offset> starts; // of the markers laid before laying stopped
    std::int64_t work = 1'000'000;
};

// The limits are lowered so short descriptions reach them. Most cases lay a one-byte field at 0
// and then stop. In the type-name case, the field with size 2 is skipped, leaving its two bytes
// unmarked, so c is laid at 2. "1 + 1 + 1 + 1 + 1" is 17 bytes, one past 16.
TEST(KsyLimitsTest, LayingStopsAtEachBoundWithANoteThatNamesIt) {
    KsyLayOptions options;
    KsyLimits& limits = options.limits;
    limits.nameBytes = 8;
    limits.typePathParts = 3;
    limits.expressionBytes = 16;
    limits.contentsBytes = 4;
    limits.fields = 10;
    const MemorySource file(std::string(1 << 16, 'x'));
    const std::vector<Bounded> cases = {
        {"an id past the bound",
         "seq: [{id: a, type: u1}, {id: abcdefghi, type: u1}]",
         "seq/1: its id is longer than 8 bytes; laying stops there",
         {0}},
        {"a type path of more parts",
         "seq: [{id: a, type: u1}, {id: b, type: 'a::a::a::a'}, {id: c, type: u1}]",
         "type a::a::a::a is a path of more than 3 names; the fields after it are not laid",
         {0}},
        {"a name in a type path past the bound, beside a size",
         "seq: [{id: b, type: 'a::abcdefghi', size: 2}, {id: c, type: u1}]",
         "type a::abcdefghi has a name longer than 8 bytes; its 2 bytes are left unmarked",
         {2}},
        {"an expression past the bound",
         "seq: [{id: a, type: u1}, {id: b, size: '1 + 1 + 1 + 1 + 1'}]",
         "size \"1 + 1 + 1 + 1 + 1\": longer than 16 bytes",
         {0}},
        {"contents past the bound",
         "seq: [{id: a, type: u1}, {id: b, contents: xxxxx}]",
         "its contents are more than 4 bytes; laying stops there",
         {0}},
        {"contents listed past the bound",
         "seq: [{id: a, type: u1}, {id: b, contents: [120, xx, xx]}]",
         "its contents are more than 4 bytes; laying stops there",
         {0}},
        {"fields past the bound",
         "seq: [{id: e, type: u1, repeat: expr, repeat-expr: 20}]",
         "more than 10 fields; laying stops before e[9]",
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"work past the bound",
         "seq: [{id: a, type: u1}, {id: b, size: '1 - 1'}]",
         "more work than a laying may take; laying stops at seq/1 (b)",
         {0},
         100},
    };
    for (const Bounded& c : cases) {
        // limits refers into options, so this sets the work bound for the next call. Each case
        // sets it again because the same options are reused.
        limits.work = c.work;
        const auto laid = layKsyDescription(c.yaml, file, 0, options);
        const auto* laying = std::get_if<KsyLaying>(&laid);
        ASSERT_TRUE(laying) << c.what;
        EXPECT_NE(notesOf(*laying).find(c.note), std::string::npos) << c.what << ":\n"
                                                                    << notesOf(*laying);
        std::vector<Offset> starts;
        for (const MarkerRecord& m : laying->markers)
            starts.push_back(m.start);
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

// At offset 16 of a 1 MiB file, total is the 1 MiB minus 16 bytes left after the offset. 2,000
// u2le fields span 4,000 bytes, so done never passes 4,000 and never decreases.
TEST(KsyLimitsTest, ProgressIsToldInBytesOfTheFileAndCanStopTheLaying) {
    const MemorySource file(std::string(1 << 20, '\x01'));
    std::vector<std::int64_t> reached;
    auto laid = layKsyDescription("seq: [{id: e, type: u2le, repeat: expr, repeat-expr: 2000}]",
                                  file, 16, {}, [&](std::int64_t done, std::int64_t total) {
                                      EXPECT_EQ(total, (1 << 20) - 16);
                                      reached.push_back(done);
                                      return true;
                                  });
    ASSERT_TRUE(std::holds_alternative<KsyLaying>(laid));
    ASSERT_FALSE(reached.empty());
    EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
    EXPECT_LE(reached.back(), 4000);

    // Reading a long description asks too, before any field is laid.
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    // Reading a 10,000-entry list reports progress before any field is laid. Answering false to
    // that single (0, 0) report cancels the laying.
    laid = layKsyDescription("list: [" + repeated("0", 10'000, ",") + "]\nseq: []", file, 0, {},
                             [&](std::int64_t done, std::int64_t total) {
                                 told.emplace_back(done, total);
                                 return false;
                             });
    EXPECT_TRUE(std::holds_alternative<KsyCancelled>(laid));
    EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));

    // A string looked for its terminator over a long window asks too.
    int asked = 0;
    // strz has no terminator in a megabyte of 0x01 bytes, so the search reports progress. The
    // callback allows the first report and stops at the second.
    laid = layKsyDescription("seq: [{id: s, type: strz}]", file, 0, {},
                             [&](std::int64_t, std::int64_t) { return ++asked < 2; });
    EXPECT_TRUE(std::holds_alternative<KsyCancelled>(laid));
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace byzel
