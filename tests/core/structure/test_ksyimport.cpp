/*
 * Checks layKsyDescription, which reads a Kaitai Struct description in YAML against a byte source
 * from a start offset and returns either a KsyRefusal or a KsyLaying of markers and notes. Markers
 * hold an inclusive start and end, a CP932 remark taken from the field's doc or its path, and a
 * color set by nesting depth; notes name what was skipped or where laying stopped. The tests cover
 * each supported construct, windows of sized types, what cannot be evaluated, refusals, capacity
 * and work bounds, remark truncation, exported fields, and stops where contents or valid do not
 * hold.
 */
#include "core/structure/ksyimport.h"

#include "core/text/sjis.h"
#include "hugesource.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <string>

namespace byzel {
namespace {

using testing::HugeSource;
using testing::MemorySource;

struct Laid {
    // Both offsets are inclusive, so a one-byte field has its start equal to its end.
    Offset start, end;
    std::string remark; // UTF-8
    // Nesting depth below the top seq, 0 for top-level fields; it decides the expected color.
    int depth;
};

KsyLaying lay(std::string_view yaml, const ByteSource& source, Offset at = 0) {
    auto result = layKsyDescription(yaml, source, at);
    if (const auto* refusal = std::get_if<KsyRefusal>(&result)) {
        ADD_FAILURE() << "refused: " << refusal->reason.english;
        // An empty laying is returned after the failure is recorded, so the calling test goes on
        // and its own checks fail too.
        return {};
    }
    return std::get<KsyLaying>(std::move(result));
}

std::string refusal(std::string_view yaml, const ByteSource& source, Offset at = 0) {
    const auto result = layKsyDescription(yaml, source, at);
    const auto* refused = std::get_if<KsyRefusal>(&result);
    EXPECT_TRUE(refused) << yaml;
    // If a laying comes back instead, the test fails and empty text is returned.
    return refused ? refused->reason.english : std::string();
}

void expectMarkers(const KsyLaying& laying, const std::vector<Laid>& want) {
    ASSERT_EQ(laying.markers.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const MarkerRecord& m = laying.markers[i];
        EXPECT_EQ(m.start, want[i].start) << i;
        EXPECT_EQ(m.end, want[i].end) << i;
        // Remarks are stored in CP932 and converted to UTF-8 to compare them with the expected
        // text.
        EXPECT_EQ(cp932ToUtf8(m.remarkText()), want[i].remark) << i;
        EXPECT_EQ(m.colorIndex, 0) << i;
        // Every marker has color index 0 and the standard color depth % 8 + 1, so depth 0 gives
        // color 1 and depth 8 wraps back to color 1.
        EXPECT_EQ(m.color, standardColor(want[i].depth % 8 + 1)) << i;
    }
}

bool noted(const KsyLaying& laying, std::string_view text) {
    for (const auto& note : laying.notes)
        if (note.english.find(text) != std::string::npos)
            return true;
    return false;
}

std::string notes(const KsyLaying& laying) {
    std::string all;
    for (const auto& note : laying.notes)
        all += note.english + "\n";
    return all;
}

TEST(KsyImport, LaysEachConstructOfTheSubset) {
    // magic, a big-endian header with a count and a length, entries sized by the count,
    // a float, a terminated string, a conditional field and a field to the end.
    const std::string data = std::string("BZ\x01", 3) + std::string("\x00\x02\x00\x03", 4) +
                             "abcXYZ" + std::string("\x00\x00\x80\x3F", 4) + "hi" +
                             std::string(1, '\0') + "tail!";
    // Bytes 0-2 are the magic, 3-6 the big-endian count 2 and len 3, 7-12 two 3-byte names, 13-16
    // the float, 17-19 "hi" and its terminator, and 20-24 the rest.
    const MemorySource file(data);
    const KsyLaying laying = lay(R"(
meta:
  id: sample
  endian: le
seq:
  - id: magic
    contents: [0x42, "Z", 1]
    doc: "Signature\nsecond line"
  - id: header
    type: header
  - id: entries
    type: entry
    repeat: expr
    repeat-expr: header.count
  - id: ratio
    type: f4
  - id: name
    type: strz
    encoding: ASCII
  - id: absent
    type: u4
    if: header.len == 4
  - id: present
    size: 0
    if: header.len == 3
  - id: rest
    size-eos: true
types:
  header:
    meta:
      endian: be
    seq:
      - id: count
        type: u2
      - id: len
        type: u2
  entry:
    seq:
      - id: name
        type: str
        size: _parent.header.len
)",
                                 file);
    EXPECT_TRUE(laying.notes.empty()) << notes(laying);
    // The magic takes only the first line of its doc, fields without a doc are named by their
    // path, and fields inside a user type are at depth 1. The false condition lays no absent
    // field, and the zero-size present field lays no marker.
    expectMarkers(laying, {{0, 2, "Signature", 0},
                           {3, 4, "header.count", 1},
                           {5, 6, "header.len", 1},
                           {7, 9, "entries[0].name", 1},
                           {10, 12, "entries[1].name", 1},
                           {13, 16, "ratio", 0},
                           {17, 19, "name", 0},
                           {20, 24, "rest", 0}});
}

TEST(KsyImport, SizedTypesWindowsAndOffsets) {
    // A sized user type whose children leave bytes over, size-eos inside a window, a
    // little-endian length, and laying from an offset.
    const MemorySource file(std::string("..\x05\x00", 4) + "ABCDEFGHIJ");
    // Laying starts at 2, where len reads 05 00 little-endian as 5, so block is len + 1 = 6 bytes,
    // from 4 to 9.
    const KsyLaying laying = lay(R"(
meta: {endian: le}
seq:
  - id: len
    type: u2
  - id: block
    type: block
    size: len + 1
  - id: last
    type: s1
types:
  block:
    seq:
      - id: a
        size: 2
      - id: inner
        type: inner
        size: 2
  inner:
    seq:
      - id: x
        type: u1
      - id: more
        size-eos: true
        doc: 日本語の説明
)",
                                 file, 2);
    EXPECT_TRUE(laying.notes.empty()) << notes(laying);
    // inner's window is 6 to 7, so more runs to its end at 7 and takes the doc as its remark;
    // block's bytes 8 and 9 stay unmarked, and last follows at 10.
    expectMarkers(laying, {{2, 3, "len", 0},
                           {4, 5, "block.a", 1},
                           {6, 6, "block.inner.x", 2},
                           {7, 7, "日本語の説明", 2},
                           {10, 10, "last", 0}});
}

TEST(KsyImport, WhatCannotBeEvaluatedIsNotedAndTheRestLaid) {
    const MemorySource file(std::string(64, 'x'));
    const KsyLaying laying = lay(R"(
seq:
  - id: head
    type: head
    size: 4
  - id: kind
    type: u1
    enum: kinds
  - id: body
    type:
      switch-on: kind
      cases:
        1: head
    size: 2
  - id: wide
    type: u2
  - id: same
    contents: "xx"
  - id: by_method
    size: kind.to_s.length
  - id: never
    type: u1
instances:
  extra:
    pos: 0
    type: u1
types:
  head:
    seq:
      - id: a
        type: u1
      - id: flags
        type: b3
      - id: never
        type: u1
)",
                                 file);
    // Reading head stops at flags, so head's own never is not laid.
    EXPECT_TRUE(noted(laying, "types/head/seq/1 (flags): type b3 is not read")) << notes(laying);
    EXPECT_TRUE(noted(laying, "instances are not read"));
    // body's two bytes, 5 and 6, are passed over without a marker.
    EXPECT_TRUE(noted(laying, "seq/2 (body): switch-on is not read"));
    // wide is noted but is still laid, at 7 to 8.
    EXPECT_TRUE(noted(laying, "seq/3 (wide): type u2 has no byte order"));
    EXPECT_TRUE(noted(laying, "seq/5 (by_method): size \"kind.to_s.length\": methods"));
    // The head's window is known, so the seq goes on after it; by_method's size is not.
    expectMarkers(laying,
                  {{0, 0, "head.a", 1}, {4, 4, "kind", 0}, {7, 8, "wide", 0}, {9, 10, "same", 0}});
}

TEST(KsyImport, RefusesWhatCannotStart) {
    const MemorySource file(std::string(8, '\0'));
    EXPECT_NE(refusal("seq: [", file).find("not YAML"), std::string::npos);
    EXPECT_NE(refusal("- a\n- b\n", file).find("not a Kaitai Struct description"),
              std::string::npos);
    // A missing seq and a seq that is a map both get this refusal.
    EXPECT_NE(refusal("meta: {id: x}\n", file).find("no top-level seq"), std::string::npos);
    EXPECT_NE(refusal("seq: {id: a}\n", file).find("no top-level seq"), std::string::npos);
    // An offset at the 8-byte end or past it, or a negative one, is refused before any field is
    // read.
    EXPECT_NE(refusal("seq: [{id: a, type: u1}]\n", file, 8).find("past the end"),
              std::string::npos);
    EXPECT_NE(refusal("seq: [{id: a, type: u1}]\n", file, -1).find("past the end"),
              std::string::npos);
}

TEST(KsyImport, StopsAtTheEndOfTheFileAndAtTheTableCapacity) {
    const MemorySource file(std::string(10, '\0'));
    KsyLaying laying = lay("seq: [{id: a, type: u4}, {id: b, size: 7}, {id: c, type: u1}]", file);
    // a takes 0 to 3; b's 7 bytes from 4 would end at 10, past the last offset 9, so laying stops
    // before c.
    EXPECT_TRUE(noted(laying, "seq/1 (b): 7 bytes from offset 4 reach past the end of the file"));
    expectMarkers(laying, {{0, 3, "a", 0}});

    // Past a user type's window stops too, as Kaitai Struct would.
    laying = lay("seq: [{id: t, type: t, size: 1}, {id: z, type: u1}]\n"
                 "types: {t: {seq: [{id: w, type: u2le}]}}",
                 file);
    EXPECT_TRUE(noted(laying, "past the end of the window")) << notes(laying);
    // Not even z, which comes after the window, is laid.
    EXPECT_TRUE(laying.markers.empty());

    const MemorySource big(std::string(6000, '\0'));
    laying = lay("seq: [{id: e, type: u1, repeat: expr, repeat-expr: 6000}]", big);
    // 6000 one-byte fields are capped at 5000 markers, and the note names the first one left out.
    EXPECT_EQ(laying.markers.size(), 5000u);
    EXPECT_TRUE(noted(laying, "more than 5000 markers; laying stops before e[5000]"));
}

TEST(KsyImport, HostileDescriptionsDoNotCrash) {
    // A source of 1 TiB holding 200 'x' bytes at offset 0.
    HugeSource file(Offset{1} << 40);
    file.put(0, std::string(200, 'x'));
    // A type containing itself.
    KsyLaying laying = lay("seq: [{id: r, type: r}]\ntypes: {r: {seq: [{id: n, type: r}]}}", file);
    EXPECT_TRUE(noted(laying, "types nest more than 64 deep"));
    // A huge count of empty fields ends at the work bound, not after hours.
    laying = lay("seq: [{id: e, size: 0, repeat: expr, repeat-expr: 0x7fffffffffffffff}]", file);
    EXPECT_TRUE(noted(laying, "more than 50000 fields"));
    laying = lay("seq: [{id: a, type: u1}, {id: b, size: -a - 1}, {id: c, type: u1}]", file);
    EXPECT_TRUE(noted(laying, "seq/1 (b): its size is -1"));
    laying = lay("seq: [{id: a, type: u1}, {id: b, size: 5 / (a - a)}]", file);
    EXPECT_TRUE(noted(laying, "division by zero"));
    laying = lay("seq: [{id: b, size: 0x7fffffffffffffff}, {id: c, size: 1}]", file);
    EXPECT_TRUE(noted(laying, "reach past the end of the file"));
    laying = lay("seq: [{id: e, type: u1, repeat: expr, repeat-expr: -5}]", file);
    EXPECT_TRUE(noted(laying, "its repeat count is -5"));
    // The seq entry 1, which is not a map, is noted by its index.
    laying = lay("seq: [1, {id: b}]\ntypes: 7", file);
    EXPECT_TRUE(noted(laying, "seq/0: is not a field"));
    // A string without its terminator in a file of a terabyte is looked for to the end of
    // its window only.
    laying = lay("seq: [{id: w, type: win, size: 100}]\n"
                 "types: {win: {seq: [{id: s, type: u1}, {id: t, type: strz}]}}",
                 file);
    // The strz starts at 1 inside a 100-byte window of 'x' bytes, so no terminator is found there
    // and only s is laid.
    EXPECT_TRUE(noted(laying, "no terminator before the end of the window")) << notes(laying);
    expectMarkers(laying, {{0, 0, "w.s", 1}});
}

TEST(KsyImport, RemarksFitTheRecordAtACharacterBoundary) {
    const MemorySource file(std::string(4, '\0'));
    // Each "あ" is three bytes in UTF-8 and two in CP932.
    std::string doc;
    for (int i = 0; i < 200; ++i)
        doc += "あ";
    const KsyLaying laying = lay("seq: [{id: a, size: 1, doc: " + doc +
                                     "}, {id: b, size: 1, "
                                     "doc: \"\\u00e9\\u4e00\"}]",
                                 file);
    ASSERT_EQ(laying.markers.size(), 2u);
    // 119 two-byte characters fit in 239 bytes; half of the 120th does not.
    EXPECT_EQ(laying.markers[0].remarkText().size(), 238u);
    // Converted back, the 119 kept characters are 357 bytes of UTF-8.
    EXPECT_EQ(cp932ToUtf8(laying.markers[0].remarkText()), doc.substr(0, 119 * 3));
    // The é has no CP932 form and becomes "?", while 一 is kept.
    EXPECT_EQ(cp932ToUtf8(laying.markers[1].remarkText()), "?一");
}

TEST(KsyImport, ExportedFieldsComeBackAsTheirMarkers) {
    const MemorySource file(std::string(16, '\0'));
    // Fields marked -byzel-unmarked take up their bytes but lay no marker, so marker_1 starts at
    // 2.
    const KsyLaying laying = lay(R"(
seq:
  - {id: gap_1, size: 2, -byzel-unmarked: true}
  - {id: marker_1, size: 3, doc: "", -byzel-color: "#0080FF"}
  - {id: marker_2, size: 1, doc: "two\nlines", -byzel-color: "#000000"}
  - {id: rest, size-eos: true, -byzel-unmarked: true}
)",
                                 file);
    ASSERT_EQ(laying.markers.size(), 2u);
    EXPECT_EQ(laying.markers[0].start, 2);
    EXPECT_EQ(laying.markers[0].end, 4);
    // An empty doc gives an empty remark, not the field's name, and the color is read from the hex
    // text.
    EXPECT_EQ(laying.markers[0].remarkText(), "");
    EXPECT_EQ(laying.markers[0].color, rgb(0x00, 0x80, 0xFF));
    // Both lines of this doc are kept, and "#000000" gives color 0.
    EXPECT_EQ(laying.markers[1].remarkText(), "two\nlines");
    EXPECT_EQ(laying.markers[1].color, 0u);
}

TEST(KsyImport, LayingStopsWhereTheFileDiffersFromItsContentsUnlessAskedToGoOn) {
    // The file's first four bytes differ from the four contents bytes of the elf description.
    const MemorySource file(std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    const std::string elf = "meta: {endian: le}\n"
                            "seq:\n"
                            "  - {id: magic, contents: [0x7f, ELF]}\n"
                            "  - {id: class, type: u1}\n"
                            "  - {id: rest, size: 4}\n";
    KsyLaying laying = lay(elf, file);
    // Laying stops at the first field, so no marker is laid, and the mismatch is also the only
    // note.
    EXPECT_TRUE(laying.markers.empty());
    ASSERT_TRUE(laying.mismatch);
    EXPECT_EQ(laying.mismatch->english,
              "seq/0 (magic): the file's bytes at offset 0 (52 49 46 46) differ from its contents "
              "(7F 45 4C 46); a Kaitai Struct parser stops here, and so does laying");
    EXPECT_EQ(laying.mismatch->japanese,
              "seq/0 (magic): オフセット 0x0 のバイト (52 49 46 46) が contents (7F 45 4C 46) "
              "と異なります。Kaitai Struct のパーサはここで読むのをやめるため、配置もここで止め"
              "ました");
    EXPECT_EQ(laying.notes, std::vector<KsyText>{*laying.mismatch});

    // Matching contents further in, then a difference: the fields before it stay.
    laying = lay("seq: [{id: riff, contents: RIFF}, {id: size, type: u4le},"
                 " {id: form, contents: 'AVI '}, {id: after, size: 1}]",
                 file);
    // riff and size are laid; form's 'AVI ' differs at offset 8, so after is not laid.
    expectMarkers(laying, {{0, 3, "riff", 0}, {4, 7, "size", 0}});
    EXPECT_TRUE(noted(laying, "seq/2 (form): the file's bytes at offset 8 (57 41 56 45)"));

    KsyLayOptions goOn;
    // With pastMismatch set, the difference becomes a note and laying goes on through all three
    // fields.
    goOn.pastMismatch = true;
    const auto onward = layKsyDescription(elf, file, 0, goOn);
    ASSERT_TRUE(std::holds_alternative<KsyLaying>(onward));
    laying = std::get<KsyLaying>(onward);
    EXPECT_FALSE(laying.mismatch);
    EXPECT_TRUE(noted(laying, "differ from its contents (7F 45 4C 46); laid anyway"));
    expectMarkers(laying, {{0, 3, "magic", 0}, {4, 4, "class", 0}, {5, 8, "rest", 0}});
}

TEST(KsyImport, IntegersThatFailTheirValidStopTheLaying) {
    // v reads 5, and w reads the next two bytes little-endian.
    const MemorySource file(std::string("\x05\x10\x00\xff", 4));
    struct Case {
        std::string valid;
        bool passes;
    };
    // Each form of valid is tried against the value 5; one that holds lets w be laid too.
    const std::vector<Case> cases = {
        {"5", true},
        {"0x06", false},
        {"{eq: 2 + 3}", true},
        {"{min: 5}", true},
        {"{min: 6}", false},
        {"{max: 4}", false},
        {"{min: 1, max: 9}", true},
        {"{any-of: [1, 5]}", true},
        {"{any-of: [1, 2]}", false},
    };
    for (const Case& c : cases) {
        const KsyLaying laying =
            lay("seq: [{id: v, type: u1, valid: " + c.valid + "}, {id: w, type: u2le}]", file);
        // A failing valid lays no marker, not even for v itself, and sets mismatch.
        EXPECT_EQ(laying.markers.size(), c.passes ? 2u : 0u) << c.valid << "\n" << notes(laying);
        EXPECT_EQ(bool(laying.mismatch), !c.passes) << c.valid;
    }
    // Of repeated fields too, and in Japanese.
    const KsyLaying laying =
        lay("seq: [{id: v, type: u1, repeat: expr, repeat-expr: 4, valid: {max: 0x10}}]", file);
    // The four values are 5, 16, 0 and 255; the first three are at most 0x10, so three markers are
    // laid before the fourth stops the laying.
    EXPECT_EQ(laying.markers.size(), 3u);
    ASSERT_TRUE(laying.mismatch);
    EXPECT_EQ(laying.mismatch->english.substr(0, 46),
              "seq/0 (v): its value 255 fails valid/max; a Ka");
    EXPECT_NE(laying.mismatch->japanese.find("値 255 が valid/max を満たしません"),
              std::string::npos);
    // What is not checked is said so, and laid.
    const KsyLaying unchecked =
        lay("seq: [{id: f, type: f4le, valid: 1}, {id: s, size: 1, valid: {expr: _ == 1}}]",
            MemorySource(std::string(8, '\0')));
    // Both fields are laid, each with a note that its valid is not checked.
    EXPECT_EQ(unchecked.markers.size(), 2u);
    EXPECT_TRUE(noted(unchecked, "valid of floating-point numbers is not checked"));
    EXPECT_TRUE(noted(unchecked, "valid of bytes and strings is not checked"));
}

} // namespace
} // namespace byzel
