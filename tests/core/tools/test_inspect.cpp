/*
 * Tests the data inspector and its reverse. inspectBytes turns a byte window into rows of readings
 * (integers, floats, times, text, LEB128), each with a name, a value string, a size and whether
 * the bytes filled it; inspectAt does the same from a source at an offset. encodeInspectValue
 * turns text typed for a field into bytes or a refusal message id, and the round-trip test ties
 * both directions together. layInspectMarker lays a marker over the bytes a row read. The helpers
 * look rows up by their display names.
 */
#include "core/text/messages.h"
#include "core/tools/inspect.h"
#include "core/tools/inspectmarker.h"
#include "core/tools/inspectnumbers.h"
#include "core/tools/inspectvalue.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace byzel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Values = std::map<std::string, std::string>;

// Maps each row's name to its value. fileEnds tells whether the window ends at the end of the
// file, which decides whether a cut multibyte sequence shows as U+FFFD or is left out.
Values valuesOf(const Bytes& bytes, bool fileEnds = true) {
    Values values;
    for (const InspectRow& row : inspectBytes(bytes, fileEnds))
        values[row.name] = row.value;
    return values;
}

// Linear search by display name; throws when no field matches, so a wrong name fails the test
// instead of yielding a bad reference.
const InspectField& fieldNamed(const std::string& name) {
    for (const InspectField& f : inspectFields())
        if (f.name() == name)
            return f;
    throw std::runtime_error("no field " + name);
}

// Also expects no refusal, so callers compare bytes only.
Bytes encoded(const std::string& field, const std::string& text) {
    const InspectValueBytes result = encodeInspectValue(fieldNamed(field), text);
    EXPECT_EQ(result.refusal, 0) << field << " " << text;
    return result.bytes;
}

// The refusal's message id; 0 means the text was accepted.
int refusalOf(const std::string& field, const std::string& text) {
    return encodeInspectValue(fieldNamed(field), text).refusal;
}

// Local times in a zone without daylight saving time, whatever the machine's.
class InspectTimes : public ::testing::Test {
protected:
    // Saves any TZ the process had, then sets JST-9, a POSIX zone string for UTC+9 without
    // daylight saving, so local times below are always +09:00; tzset makes the C library reread
    // TZ.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
    }
    // Restores the saved TZ, or removes it when there was none, so later tests see the machine's
    // zone again.
    void TearDown() override {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was unset before SetUp.
    std::optional<std::string> m_saved;
};

TEST(Inspect, IntegersInBothByteOrders) {
    // Bytes 1..8: u16 LE is 0x0201 = 513 and u16 BE 0x0102 = 258; all integers are grouped by
    // thousands with commas.
    Values v = valuesOf({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(v["u8"], "1");
    EXPECT_EQ(v["u16 LE"], "513");
    EXPECT_EQ(v["u16 BE"], "258");
    // 0x030201 = 197,121 and 0x010203 = 66,051.
    EXPECT_EQ(v["u24 LE"], "197,121");
    EXPECT_EQ(v["u24 BE"], "66,051");
    EXPECT_EQ(v["u32 LE"], "67,305,985");
    EXPECT_EQ(v["u32 BE"], "16,909,060");
    EXPECT_EQ(v["u64 LE"], "578,437,695,752,307,201");
    EXPECT_EQ(v["u64 BE"], "72,623,859,790,382,856");

    // The smallest number of each signed width, and all ones.
    v = valuesOf({0, 0, 0, 0x80});
    // Read little-endian, the last byte 0x80 is the sign bit; read big-endian the same bytes are
    // 0x00000080 = 128.
    EXPECT_EQ(v["s32 LE"], "-2,147,483,648");
    EXPECT_EQ(v["s32 BE"], "128");
    EXPECT_EQ(v["u32 LE"], "2,147,483,648");
    // s24 BE reads only the first three bytes, all zero.
    EXPECT_EQ(v["s24 BE"], "0");
    EXPECT_EQ(valuesOf({0, 0, 0x80})["s24 LE"], "-8,388,608");
    EXPECT_EQ(valuesOf({0x80})["s8"], "-128");
    EXPECT_EQ(valuesOf({0xFF, 0xFE})["s16 BE"], "-2");
    EXPECT_EQ(valuesOf({0, 0, 0, 0, 0, 0, 0, 0x80})["s64 LE"], "-9,223,372,036,854,775,808");
    v = valuesOf(Bytes(8, 0xFF));
    EXPECT_EQ(v["u64 BE"], "18,446,744,073,709,551,615");
    EXPECT_EQ(v["s64 LE"], "-1");
    // binary shows the first byte alone, in two groups of four bits.
    EXPECT_EQ(v["binary"], "1111 1111");
    EXPECT_EQ(valuesOf({0xA5})["binary"], "1010 0101");
}

TEST(Inspect, FloatsInBothByteOrdersWithTheirSpecialValues) {
    // 0x3F800000 is 1.0f; the LE row reads the bytes reversed.
    EXPECT_EQ(valuesOf({0, 0, 0x80, 0x3F})["f32 LE"], "1");
    EXPECT_EQ(valuesOf({0x3F, 0x80, 0, 0})["f32 BE"], "1");
    EXPECT_EQ(valuesOf({0, 0, 0, 0x80})["f32 LE"], "-0");
    // NaN and the infinities print as words, and the smallest subnormals print in short form:
    // 1e-45 and 5e-324.
    EXPECT_EQ(valuesOf({0, 0, 0xC0, 0x7F})["f32 LE"], "nan");
    EXPECT_EQ(valuesOf({0, 0, 0x80, 0x7F})["f32 LE"], "inf");
    EXPECT_EQ(valuesOf({0, 0, 0x80, 0xFF})["f32 LE"], "-inf");
    EXPECT_EQ(valuesOf({1, 0, 0, 0})["f32 LE"], "1e-45");
    EXPECT_EQ(valuesOf({1, 0, 0, 0, 0, 0, 0, 0})["f64 LE"], "5e-324");
    EXPECT_EQ(valuesOf({0x3F, 0xF8, 0, 0, 0, 0, 0, 0})["f64 BE"], "1.5");
    EXPECT_EQ(valuesOf({0x80, 0, 0, 0, 0, 0, 0, 0})["f64 BE"], "-0");

    // Half precision: 0x3C00 is 1 and 0x7BFF is 65504, the largest finite half.
    EXPECT_EQ(valuesOf({0x00, 0x3C})["f16 LE"], "1");
    EXPECT_EQ(valuesOf({0x3C, 0x00})["f16 BE"], "1");
    EXPECT_EQ(valuesOf({0x7B, 0xFF})["f16 BE"], "65504");
    EXPECT_EQ(valuesOf({0x80, 0x00})["f16 BE"], "-0");
    EXPECT_EQ(valuesOf({0xFC, 0x00})["f16 BE"], "-inf");
    EXPECT_EQ(valuesOf({0x7E, 0x00})["f16 BE"], "nan");
    // Subnormal halves scale by 2^-24: 0x0001 is the smallest, 0x03FF the largest subnormal, and
    // 0x0400 the smallest normal at 2^-14.
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(halfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(halfToFloat(0x0400), std::ldexp(1.0f, -14));
}

TEST_F(InspectTimes, UnixTimeFileTimeAndDosTime) {
    // All zero gives each epoch itself; the DOS date has month and day 0, which is shown but
    // marked invalid.
    Values v = valuesOf({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(v["unix32 LE (UTC)"], "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(v["unix32 LE (local)"], "1970-01-01 09:00:00 +09:00");
    EXPECT_EQ(v["FILETIME (UTC)"], "1601-01-01 00:00:00 UTC");
    EXPECT_EQ(v["DOS time+date"], "1980-00-00 00:00:00 (invalid)");

    // The 32-bit count is signed, as time_t was: one more second wraps to 1901.
    v = valuesOf({0x7F, 0xFF, 0xFF, 0xFF});
    // 0x7FFFFFFF seconds is the last second a signed 32-bit count reaches.
    EXPECT_EQ(v["unix32 BE (UTC)"], "2038-01-19 03:14:07 UTC");
    EXPECT_EQ(valuesOf({0x80, 0, 0, 0})["unix32 BE (UTC)"], "1901-12-13 20:45:52 UTC");
    v = valuesOf({0, 0, 0, 0x80, 0, 0, 0, 0});
    // 0x80 at index 3 of a little-endian eight-byte count is 2^31, one second past the 32-bit
    // limit, which the 64-bit row shows without wrapping.
    EXPECT_EQ(v["unix64 LE (UTC)"], "2038-01-19 03:14:08 UTC");
    EXPECT_EQ(v["unix64 LE (local)"], "2038-01-19 12:14:08 +09:00");
    // The largest 64-bit second count lies past any date shown and reads invalid.
    EXPECT_EQ(valuesOf({0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})["unix64 BE (UTC)"],
              "invalid");

    // 1970 in FILETIME, then one interval later, then the largest FILETIME Windows takes.
    Bytes ft(8);
    // Width 8, little-endian, matching the FILETIME rows.
    writeUnsigned(116444736000000000ULL, 8, true, ft.data());
    EXPECT_EQ(valuesOf(ft)["FILETIME (UTC)"], "1970-01-01 00:00:00 UTC");
    writeUnsigned(116444736000000001ULL, 8, true, ft.data());
    // One 100 ns interval later shows as a seventh decimal of the second.
    EXPECT_EQ(valuesOf(ft)["FILETIME (local)"], "1970-01-01 09:00:00.0000001 +09:00");
    writeUnsigned(0x7FFFFFFFFFFFFFFFULL, 8, true, ft.data());
    EXPECT_EQ(valuesOf(ft)["FILETIME (UTC)"], "30828-09-14 02:48:05.4775807 UTC");
    // All ones lies past the largest FILETIME and reads invalid.
    EXPECT_EQ(valuesOf(Bytes(8, 0xFF))["FILETIME (UTC)"], "invalid");

    // 2021-03-04 13:45:30 as zip stores it, the time first; then a 30 February.
    EXPECT_EQ(valuesOf({0xAF, 0x6D, 0x64, 0x52})["DOS time+date"], "2021-03-04 13:45:30");
    // Date 0x525E decodes to month 2, day 30; the fields are shown as stored and the date is
    // flagged.
    EXPECT_EQ(valuesOf({0, 0, 0x5E, 0x52})["DOS time+date"], "2021-02-30 00:00:00 (invalid)");
}

TEST(Inspect, TextUpToItsNulOrTheWindow) {
    // Row 37 is the UTF-8 row; size counts the bytes before the NUL: a plus the two bytes of é.
    InspectRow utf8 = inspectBytes(Bytes{'a', 0xC3, 0xA9, 0, 'x'}, true)[37];
    EXPECT_EQ(utf8.name, "UTF-8");
    EXPECT_EQ(utf8.value, "a\u00E9");
    EXPECT_EQ(utf8.size, 3);
    // Control characters cannot break the line.
    EXPECT_EQ(valuesOf({0x1B, '[', '1', 'm', '\n'})["UTF-8"], "^[[1m^J");

    // A sequence cut by the end of the file is broken; one cut by the window is left out.
    EXPECT_EQ(valuesOf({'a', 0xE3, 0x81})["UTF-8"], "a\uFFFD");
    EXPECT_EQ(valuesOf({'a', 0xE3, 0x81, 'b'})["UTF-8"], "a\uFFFDb");
    Bytes window(62, 'a');
    window.push_back(0xE3);
    window.push_back(0x81);
    // With fileEnds false the trailing E3 81 could go on past the window, so it is dropped, not
    // replaced.
    EXPECT_EQ(valuesOf(window, false)["UTF-8"], std::string(62, 'a'));
    // An overlong form and a surrogate are no characters either.
    EXPECT_EQ(valuesOf({0xC0, 0x80, 0xED, 0xA0, 0x80})["UTF-8"], "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");

    // Shift-JIS: an invalid pair, a lead byte the end of the file cuts off, one the window cuts.
    EXPECT_EQ(valuesOf({0x82, 0xA0, 0x81, 0x20, 'A'})["Shift-JIS"], "\u3042\uFFFD A");
    EXPECT_EQ(valuesOf({'A', 0x82})["Shift-JIS"], "A\uFFFD");
    Bytes sjis(63, 'a');
    sjis.push_back(0x82);
    EXPECT_EQ(valuesOf(sjis, false)["Shift-JIS"], std::string(63, 'a'));

    // UTF-16: its NUL is a zero unit; a surrogate pair; halves the end of the file leaves.
    Values v = valuesOf({'A', 0, 'B', 0, 0, 0, 'C', 0});
    EXPECT_EQ(v["UTF-16 LE"], "AB");
    EXPECT_EQ(v["UTF-16 BE"], "\u4100\u4200");
    // D83D then DE00 is the surrogate pair for U+1F600.
    EXPECT_EQ(valuesOf({0x3D, 0xD8, 0x00, 0xDE})["UTF-16 LE"], "\U0001F600");
    // A lead surrogate with nothing after it, an odd last byte, and a lone trail surrogate each
    // give U+FFFD.
    EXPECT_EQ(valuesOf({'A', 0, 0x3D, 0xD8})["UTF-16 LE"], "A\uFFFD");
    EXPECT_EQ(valuesOf({'A', 0, 'B'})["UTF-16 LE"], "A\uFFFD");
    EXPECT_EQ(valuesOf({0x00, 0xDC, 'A', 0})["UTF-16 LE"], "\uFFFDA");
}

TEST(Inspect, RowsTheBytesCannotFillAndLeb128) {
    Values v = valuesOf({1, 2, 3});
    EXPECT_EQ(v["u24 LE"], "197,121");
    // Three bytes fill u24 but nothing wider; unfilled rows show - and have filled false.
    EXPECT_EQ(v["u32 LE"], "-");
    EXPECT_EQ(v["f64 BE"], "-");
    EXPECT_EQ(v["FILETIME (UTC)"], "-");
    for (const InspectRow& row : inspectBytes({}, true)) {
        EXPECT_EQ(row.value, "-") << row.name;
        EXPECT_FALSE(row.filled);
    }

    // 0x65 + (0x0E << 7) + (0x26 << 14) = 624,485 from three bytes; 0x26 has no continuation bit,
    // so 0xFF is never read.
    const std::vector<InspectRow> rows = inspectBytes(Bytes{0xE5, 0x8E, 0x26, 0xFF}, true);
    EXPECT_EQ(rows.back().name, "uLEB128");
    EXPECT_EQ(rows.back().value, "624,485");
    EXPECT_EQ(rows.back().size, 3);
    // Every byte carries the continuation bit and the window ends, so no value.
    EXPECT_EQ(valuesOf({0x80, 0x80})["uLEB128"], "-");
    // Ten 0xFF bytes hold 70 bits before the final 0x01, too many for 64; nine hold 63 ones and
    // 0x01 sets bit 63, giving 2^64 - 1.
    Bytes large(10, 0xFF);
    large.push_back(0x01);
    EXPECT_EQ(valuesOf(large)["uLEB128"], "too large");
    Bytes largest(9, 0xFF);
    largest.push_back(0x01);
    EXPECT_EQ(valuesOf(largest)["uLEB128"], "18,446,744,073,709,551,615");

    // Read from a source: the window ends with the file, also when reads come in pieces.
    testing::MemorySource source(std::string_view("xxa\xE3\x81"));
    source.limitReads(1);
    EXPECT_EQ(inspectAt(source, 2)[37].value, "a\uFFFD");
    // At the end of the data and before its start nothing is read, and rows show -.
    EXPECT_EQ(inspectAt(source, 5)[0].value, "-");
    EXPECT_EQ(inspectAt(source, -1)[0].value, "-");
}

TEST(Inspect, EveryRowHasAKeyOfItsOwn) {
    // Each field's key must be unique; the examples pin how display names map to keys.
    std::set<std::string> keys;
    for (const InspectField& f : inspectFields())
        EXPECT_TRUE(keys.insert(f.key()).second) << f.key();
    EXPECT_EQ(fieldNamed("u8").key(), "u8");
    EXPECT_EQ(fieldNamed("s24 BE").key(), "s24be");
    EXPECT_EQ(fieldNamed("unix64 BE (UTC)").key(), "unix64be_utc");
    EXPECT_EQ(fieldNamed("FILETIME (local)").key(), "filetime_local");
    EXPECT_EQ(fieldNamed("UTF-16 LE").key(), "utf16le");
}

TEST(InspectValue, IntegersAreWrittenWhenTheyFitTheType) {
    // 1,234 is 0x04D2, stored LE as D2 04; surrounding spaces and -0 are accepted.
    EXPECT_EQ(encoded("u16 LE", "1,234"), (Bytes{0xD2, 0x04}));
    EXPECT_EQ(encoded("u16 BE", " 65535 "), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(encoded("u8", "-0"), (Bytes{0}));
    EXPECT_EQ(encoded("s8", "-128"), (Bytes{0x80}));
    EXPECT_EQ(encoded("s24 BE", "-2"), (Bytes{0xFF, 0xFF, 0xFE}));
    // For a signed field a hex value is the raw bit pattern, so 0xFFFF fits s16.
    EXPECT_EQ(encoded("s16 LE", "0xFFFF"), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(encoded("s64 LE", "-9223372036854775808"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(encoded("u64 BE", "18446744073709551615"), Bytes(8, 0xFF));

    // Limits follow each field's width and sign; a hex pattern wider than the field is out of
    // range too.
    EXPECT_EQ(refusalOf("u16 LE", "65536"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("u16 LE", "-1"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("s8", "128"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("s8", "-129"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("s64 LE", "9223372036854775808"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("u64 LE", "18446744073709551616"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("s16 LE", "0x10000"), msg::InspectOutOfRange);
    // Text that is no number gets a different refusal from a number that does not fit; binary
    // refuses even 1.
    for (const char* text : {"", "abc", "12x", "-0x1", "1.5", "0x", "--1"})
        EXPECT_EQ(refusalOf("u32 LE", text), msg::InspectNotANumber) << text;
    EXPECT_EQ(refusalOf("binary", "1"), msg::InspectNotANumber);
}

TEST(InspectValue, FloatsAreRoundedButNeverOverflowOrVanish) {
    EXPECT_EQ(encoded("f32 LE", "1"), (Bytes{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(encoded("f32 BE", "-0"), (Bytes{0x80, 0, 0, 0}));
    EXPECT_EQ(encoded("f32 BE", "+inf"), (Bytes{0x7F, 0x80, 0, 0}));
    EXPECT_EQ(encoded("f64 BE", "1.5"), (Bytes{0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encoded("f16 BE", "65504"), (Bytes{0x7B, 0xFF}));
    // 65519 still rounds to 65504; the halfway point 65520 would round to infinity and is refused
    // below.
    EXPECT_EQ(encoded("f16 BE", "65519"), (Bytes{0x7B, 0xFF}));
    EXPECT_EQ(encoded("f16 BE", "-inf"), (Bytes{0xFC, 0x00}));
    // 6e-8 rounds to the smallest subnormal, 2^-24, about 5.96e-8.
    EXPECT_EQ(encoded("f16 LE", "6e-8"), (Bytes{0x01, 0x00}));
    // 2^-14 exactly, the smallest normal half.
    EXPECT_EQ(encoded("f16 BE", "0.00006103515625"), (Bytes{0x04, 0x00}));
    // Halfway between 1 and the next half: ties go to the even one.
    EXPECT_EQ(encoded("f16 BE", "1.00048828125"), (Bytes{0x3C, 0x00}));
    const Bytes nan = encoded("f64 LE", "nan");
    // NaN has many bit patterns, so only that the result is a NaN is checked.
    EXPECT_TRUE(std::isnan(std::bit_cast<double>(readUnsigned(nan, 8, true))));

    // A finite number that would round to infinity or to zero is refused, while a literal inf or
    // -0 is taken.
    EXPECT_EQ(refusalOf("f16 LE", "65520"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("f16 LE", "1e-9"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("f32 LE", "1e39"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("f32 LE", "-1e-50"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("f64 LE", "1e400"), msg::InspectOutOfRange);
}

TEST(InspectValue, FloatsTakeTheirBitsInHexadecimalAndDigitsGroupedByThousands) {
    // Hex is the raw bit pattern in either case of letters, laid out in the field's byte order.
    EXPECT_EQ(encoded("f32 BE", "0x3F800000"), (Bytes{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(encoded("f32 LE", "0x3f800000"), (Bytes{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(encoded("f16 BE", "0x3C00"), (Bytes{0x3C, 0x00}));
    EXPECT_EQ(encoded("f64 LE", "0x10"), (Bytes{0x10, 0, 0, 0, 0, 0, 0, 0}));
    // Thousands commas are taken before the point and before an exponent.
    EXPECT_EQ(encoded("f32 BE", "1,234.5"), encoded("f32 BE", "1234.5"));
    EXPECT_EQ(encoded("f64 LE", "-12,345,678.25e1"), encoded("f64 LE", "-123456782.5"));
    EXPECT_EQ(encoded("f16 LE", "+1,000"), encoded("f16 LE", "1000"));
    // A bit pattern wider than the field is out of range.
    EXPECT_EQ(refusalOf("f16 LE", "0x10000"), msg::InspectOutOfRange);
    EXPECT_EQ(refusalOf("f32 LE", "0x100000000"), msg::InspectOutOfRange);
    // A comma that groups no thousands is refused rather than taken for a point.
    for (const char* text : {"1,5", "12,34.5", ",123", "1,234,5", "1.5,000", "-0x3F800000", "0x"})
        EXPECT_EQ(refusalOf("f64 LE", text), msg::InspectNotANumber) << text;
}

// What a row shows, typed back in, writes the very bytes it was read from.
TEST(InspectValue, ShownValuesWriteBackTheirBytes) {
    // Four eight-byte windows with sign bits, zeros and near-maximum bytes in varied places.
    const std::vector<Bytes> samples = {
        {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
        {0x80, 0, 0, 0, 0, 0, 0, 0x80},
        {0x01, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00},
        {0xFF, 0x7B, 0xFF, 0x7F, 0xFF, 0xFF, 0xEF, 0x7F},
    };
    for (const Bytes& bytes : samples) {
        for (const InspectRow& row : inspectBytes(bytes, true)) {
            // Unwritable rows are skipped, and so are NaNs, whose printed form does not carry
            // their bits.
            if (!row.field.writable() || row.value == "nan" || row.value == "-nan")
                continue;
            const InspectValueBytes back = encodeInspectValue(row.field, row.value);
            EXPECT_EQ(back.refusal, 0) << row.name << " " << row.value;
            // Each row must write back exactly the first width bytes of the window, so shown
            // values may lose no digits.
            EXPECT_EQ(back.bytes, Bytes(bytes.begin(), bytes.begin() + row.field.width))
                << row.name << " " << row.value;
        }
    }
}

TEST(InspectMarker, LaidOverTheRowsBytesOrRefusedLikeThePen) {
    // The existing marker covers 10..13; ends include the last byte, as 2..5 for the four-byte row
    // shows below.
    MarkerTable markers;
    (void)markers.append(10, 13, 0x00FF00);
    const std::vector<InspectRow> rows = inspectBytes(Bytes{0xD2, 0x04, 0, 0}, true);
    const InspectRow& u32 = rows[10];
    ASSERT_EQ(u32.name, "u32 LE");

    // At 8 the range 8..11 overlaps 10..13, and at 12 so does 12..15: both are refused and the
    // table keeps its one marker.
    EXPECT_EQ(layInspectMarker(markers, 8, 99, u32, 0x0000FF), msg::MarkerOverlap);
    EXPECT_EQ(markers.count(), 1);
    EXPECT_EQ(layInspectMarker(markers, 12, 99, u32, 0x0000FF), msg::MarkerOverlap);
    EXPECT_EQ(markers.count(), 1);

    // 2..5 is free; the table is ordered by start, so the new marker is index 0, with the given
    // colour and the row's name and value as its remark.
    EXPECT_EQ(layInspectMarker(markers, 2, 99, u32, 0x0000FF), 0);
    ASSERT_EQ(markers.count(), 2);
    EXPECT_EQ(markers[0].start, 2);
    EXPECT_EQ(markers[0].end, 5);
    EXPECT_EQ(markers[0].color, 0x0000FFu);
    EXPECT_EQ(markers[0].remarkText(), "u32 LE = 1,234");
    EXPECT_EQ(markers[1].start, 10);

    // A text row's remark is Shift-JIS; a row without bytes lays nothing.
    const InspectRow text = inspectBytes(Bytes{0xE3, 0x81, 0x82, 0}, true)[37];
    EXPECT_EQ(layInspectMarker(markers, 20, 99, text, 0x0000FF), 0);
    EXPECT_EQ(markers[2].end, 22);
    EXPECT_EQ(markers[2].remarkText(), "UTF-8 = \x82\xA0");
    // A row from an empty window has no bytes: -1 and no marker.
    EXPECT_EQ(layInspectMarker(markers, 30, 99, inspectBytes({}, true)[10], 0x0000FF), -1);
    EXPECT_EQ(markers.count(), 3);
}

} // namespace
} // namespace byzel
