/*
 * Turns a parsed marker file into JSON text and reads such text back into marker file contents.
 * Writing goes through JsonWriter, which appends indented "key": value lines with every string
 * escaped; markersToJson writes the header words, then writeMarkers and, when present,
 * writeFingerprint. Reading parses with Qt's JSON classes and wraps each object in an
 * ObjectReader, which refuses unknown keys, missing keys and out-of-range values by throwing
 * Refused; markersFromJson catches it and returns the message. A path or remark whose text cannot
 * give back its stored bytes is written as hex as well, and on reading the hex is checked against
 * the text.
 */
#include "cli/markerjson.h"

#include "cli/markerchecks.h"

#include "core/markerfile/fingerprintsection.h"
#include "core/text/sjis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

namespace byzel::cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// ---- writing ----

void appendEscape(std::string& out, unsigned code) {
    out += "\\u00";
    out += kHexDigits[code >> 4];
    out += kHexDigits[code & 0xF];
}

// Every control character is escaped, DEL and C1 ones as well, so that the JSON shown on a
// terminal cannot drive it.
void appendString(std::string& out, std::string_view utf8) {
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        // Zero past the end of the text, so a 0xC2 in the last byte matches none of the checks
        // below and is copied as it is.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                appendEscape(out, u);
            } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) {
                appendEscape(out, next);
                ++i;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Two digits per byte, high nibble first: bytes 0x82 0xA0 give "82a0".
std::string hexOf(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        hex += kHexDigits[u >> 4];
        hex += kHexDigits[u & 0xF];
    }
    return hex;
}

// A stored field without its trailing zero bytes, which the reader puts back.
std::string_view trimmedField(std::span<const char> field) {
    // Only zeros at the end are dropped; a zero inside the field stays, so bytes after a
    // terminator are kept. An all-zero field gives an empty view.
    std::size_t n = field.size();
    while (n > 0 && field[n - 1] == 0)
        --n;
    return {field.data(), n};
}

// Whether text followed by zero bytes is the whole field.
bool fieldHolds(std::span<const char> field, std::string_view text) {
    // The size test requires at least one zero after the text. For a 4-byte field "ab\0\0", "ab"
    // holds; "abcd" with no zero does not, and "ab\0x" is not held by "ab" because trimming keeps
    // the inner zero.
    return text.size() < field.size() && trimmedField(field) == text;
}

// The path as text, as the program reads it first.
std::string pathText(const HeaderBlock& header) {
    // Empty when the header yields no candidate.
    const auto candidates = header.dumpPathCandidates();
    return candidates.empty() ? std::string() : candidates.front();
}

std::string colorText(ColorRef color) {
    char text[8];
    // Upper-case "#RRGGBB": seven characters plus the terminator fill the eight-byte buffer
    // exactly.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", redOf(color), greenOf(color), blueOf(color));
    return text;
}

// Builds one JSON string in order. The caller passes last as true for the final member of each
// object; any other member gets a trailing comma, so the flag decides whether the output is valid
// JSON.
class JsonWriter {
public:
    void key(int indent, std::string_view name) {
        m_out.append(static_cast<std::size_t>(indent), ' ');
        appendString(m_out, name);
        m_out += ": ";
    }
    void text(int indent, std::string_view name, std::string_view value, bool last = false) {
        key(indent, name);
        appendString(m_out, value);
        end(last);
    }
    void number(int indent, std::string_view name, long long value, bool last = false) {
        key(indent, name);
        m_out += std::to_string(value);
        end(last);
    }
    void raw(std::string_view text) { m_out += text; }
    void end(bool last) { m_out += last ? "\n" : ",\n"; }
    // Moves the text out; the writer's buffer is left in a moved-from state, so this is the last
    // call.
    [[nodiscard]] std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

// Each marker becomes one object at indent 6. "number" is its 1-based place in records, not a
// stored field.
void writeMarkers(JsonWriter& out, const std::vector<MarkerRecord>& records) {
    out.raw("  \"markers\": [\n");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MarkerRecord& r = records[i];
        out.raw("    {\n");
        out.number(6, "number", static_cast<long long>(i) + 1);
        out.number(6, "start", r.start);
        out.number(6, "end", r.end);
        out.number(6, "colorIndex", r.colorIndex);
        // For a standard colorIndex the shown colour is the standard one, whatever the record's
        // colour field holds; colorRef below still carries the stored value.
        out.text(
            6, "color",
            colorText(isStandardColorIndex(r.colorIndex) ? standardColor(r.colorIndex) : r.color));
        out.number(6, "colorRef", r.color);
        // The remark is decoded to UTF-8 and encoded back; only when that gives exactly the
        // field's bytes plus zero padding is the text enough. A failed encoding, undecodable bytes
        // or bytes after the terminator add "remarkBytes".
        const std::string remark = cp932ToUtf8(r.remarkText());
        const auto back = utf8ToCp932(remark);
        const bool exact = back && fieldHolds(r.remark, *back);
        // "remark" closes the object only when no "remarkBytes" follows it.
        out.text(6, "remark", remark, exact);
        if (!exact)
            out.text(6, "remarkBytes", hexOf(trimmedField(r.remark)), true);
        out.raw(i + 1 < records.size() ? "    },\n" : "    }\n");
    }
}

// Sixteen zero-padded lower-case digits; the 20-byte buffer holds them and the terminator.
std::string hashText(std::uint64_t hash) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// One line per entry, keys in a fixed order.
void writeFingerprint(JsonWriter& out, const DumpFingerprint& print) {
    out.raw("  \"fingerprint\": {\n");
    out.number(4, "size", print.size);
    // "crc" is left out when the fingerprint has none.
    if (print.crc)
        out.number(4, "crc", *print.crc);
    // An empty list is closed on the same line, and the fingerprint object is closed with it.
    if (print.markers.empty()) {
        out.raw("    \"entries\": []\n  }\n");
        return;
    }
    out.raw("    \"entries\": [\n");
    for (std::size_t i = 0; i < print.markers.size(); ++i) {
        const MarkerFingerprint& m = print.markers[i];
        // Every entry stays on one line, its keys in the order readFingerprintEntry accepts them,
        // with the hashes as quoted strings.
        std::string line =
            "      { \"start\": " + std::to_string(m.start) +
            ", \"end\": " + std::to_string(m.end) +
            ", \"length\": " + std::to_string(m.bytesLength) + ", \"hash\": \"" +
            hashText(m.bytesHash) + "\", \"headLength\": " + std::to_string(m.headLength) +
            ", \"headHash\": \"" + hashText(m.headHash) +
            "\", \"beforeLength\": " + std::to_string(m.beforeLength) + ", \"beforeHash\": \"" +
            hashText(m.beforeHash) + "\", \"afterLength\": " + std::to_string(m.afterLength) +
            ", \"afterHash\": \"" + hashText(m.afterHash) + "\" }";
        line += i + 1 < print.markers.size() ? ",\n" : "\n";
        out.raw(line);
    }
    out.raw("    ]\n  }\n");
}

// ---- reading ----

// A surrogate not in a pair is no character; converted to UTF-8 it would quietly become "?".
bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The only exception thrown by the reading code here; markersFromJson turns it into
// JsonImport::error.
struct Refused {
    std::string message;
};

// A key in double quotes, for messages.
std::string quotedKey(const char* key) {
    // Adds double quotes around the key, so that messages show it as it is written in the JSON.
    std::string quoted(1, '"');
    quoted += key;
    quoted += '"';
    return quoted;
}

// Qt keeps a number written without fraction or exponent that fits 64 bits as that very
// integer, so offsets past 2^53 come through exactly. Any other number is a double: whole ones
// are taken only while a double holds every whole number up to them. (Qt 6.4 itself turns a
// whole double such as 4.294967311e9 into an integer, rounded as the double was.)
std::optional<long long> wholeNumber(const QJsonValue& v) {
    // Strings, booleans, null, arrays and objects are no number.
    if (!v.isDouble())
        return std::nullopt;
    // An integer Qt kept exactly is returned unchanged, even beyond 2^53.
    if (v.toVariant().typeId() == QMetaType::LongLong)
        return v.toInteger();
    constexpr double kExactDoubles = 9007199254740992.0; // 2^53
    const double d = v.toDouble();
    // A fraction or a magnitude past 2^53 is refused: 1.5 and 1e16 are refused, 3.0 gives 3.
    if (std::floor(d) != d || std::fabs(d) > kExactDoubles)
        return std::nullopt;
    return static_cast<long long>(d);
}

class ObjectReader {
public:
    // Every key of the object is checked against knownKeys at construction, so an unknown key is
    // reported before any value. The object is held by reference and must outlive the reader.
    ObjectReader(const QJsonObject& object, std::string label,
                 std::initializer_list<const char*> knownKeys)
        : m_object(object), m_label(std::move(label)) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(knownKeys.begin(), knownKeys.end(),
                             [&](const char* k) { return it.key() == QLatin1String(k); }))
                fail("unknown key \"" + it.key().toStdString() + "\"");
    }

    [[nodiscard]] bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }

    // min and max are inclusive. An absent key with a fallback yields the fallback without a range
    // check, and an absent key without one is refused. "countCopy": 70000 against a maximum of
    // 65535 is refused, and so is 2.5.
    long long integer(const char* key, long long min, long long max,
                      std::optional<long long> fallback = std::nullopt) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && fallback)
            return *fallback;
        if (v.isUndefined())
            fail(quotedKey(key) + " is missing");
        const auto n = wholeNumber(v);
        if (!n || *n < min || *n > max)
            fail(quotedKey(key) + " must be a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
        return *n;
    }

    // The value must be a string with no lone surrogate; it is returned as UTF-8.
    std::string text(const char* key) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            fail(quotedKey(key) + " is missing");
        if (!v.isString())
            fail(quotedKey(key) + " must be a string");
        const QString value = v.toString();
        if (hasLoneSurrogate(value))
            fail(quotedKey(key) + " holds a lone surrogate (\\ud800 to \\udfff), " +
                 "which is no character");
        return value.toStdString();
    }

    // A hex field of at most size bytes, zero-filled to size; nothing when the key is absent.
    std::optional<std::string> bytes(const char* key, std::size_t size) const {
        if (!has(key))
            return std::nullopt;
        const std::string hex = text(key);
        // An even number of hex digits in either case; the field's size limits the length, so a
        // 256-byte field accepts at most 512 digits.
        const bool wellFormed =
            hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            });
        if (!wellFormed || hex.size() / 2 > size)
            fail(quotedKey(key) + " must be hex digits for at most " + std::to_string(size) +
                 " bytes");
        // The bytes are placed at the start of a zero-filled field of the full size, so hex that
        // left out trailing zero bytes gives back the whole stored field.
        std::string field(size, '\0');
        for (std::size_t i = 0; i < hex.size() / 2; ++i)
            field[i] = static_cast<char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
        return field;
    }

    // Refused messages start with the reader's label: "marker 3: \"start\" is missing". The root
    // reader has an empty label and no prefix.
    [[noreturn]] void fail(const std::string& what) const {
        throw Refused{m_label.empty() ? what : m_label + ": " + what};
    }

private:
    const QJsonObject& m_object;
    std::string m_label;
};

// Offsets are limited to 0 .. INT64_MAX, so negative offsets are refused.
constexpr long long kOffsetMax = INT64_MAX;
constexpr long long kInt32Min = INT32_MIN;
constexpr long long kInt32Max = INT32_MAX;
constexpr long long kUint16Max = UINT16_MAX;
constexpr long long kUint32Max = UINT32_MAX;

// "dumpPath" is read first and is required even when "dumpPathBytes" is given. With the bytes, the
// field is stored as given, but only when it contains a zero byte and the program's reading of it
// equals dumpPath. Without them, the text is stored through setDumpPath, which refuses a path that
// is too long.
void readPath(const ObjectReader& in, HeaderBlock& header) {
    const std::string text = in.text("dumpPath");
    if (auto field = in.bytes("dumpPathBytes", kPathFieldSize)) {
        if (std::memchr(field->data(), 0, field->size()) == nullptr)
            in.fail("\"dumpPathBytes\" must end its path with a zero byte within 256 bytes");
        std::memcpy(header.path.data(), field->data(), header.path.size());
        if (pathText(header) != text)
            in.fail("\"dumpPath\" and \"dumpPathBytes\" disagree; remove \"dumpPathBytes\" to "
                    "store the path as written");
        return;
    }
    if (text.find('\0') != std::string::npos)
        in.fail("\"dumpPath\" must not hold a NUL character");
    if (!header.setDumpPath(text))
        in.fail("\"dumpPath\" takes " + std::to_string(storedPathLength(text)) +
                " bytes; at most " + std::to_string(kMaxStoredPathBytes) + " fit");
}

// Works like readPath. The hex field must have its terminator among the first kMaxRemarkBytes + 1
// bytes, and its decoded text must equal "remark". Otherwise the remark is encoded as Shift-JIS
// and refused if it cannot be encoded, contains NUL or exceeds kMaxRemarkBytes.
void readRemark(const ObjectReader& in, MarkerRecord& record) {
    const std::string text = in.text("remark");
    if (auto field = in.bytes("remarkBytes", kRemarkFieldSize)) {
        if (std::memchr(field->data(), 0, kMaxRemarkBytes + 1) == nullptr)
            in.fail("\"remarkBytes\" must end its remark with a zero byte within " +
                    std::to_string(kMaxRemarkBytes + 1) + " bytes");
        std::memcpy(record.remark.data(), field->data(), record.remark.size());
        if (cp932ToUtf8(record.remarkText()) != text)
            in.fail("\"remark\" and \"remarkBytes\" disagree; remove \"remarkBytes\" to store "
                    "the remark as written");
        return;
    }
    const auto sjis = utf8ToCp932(text);
    if (!sjis)
        in.fail("the remark holds characters that Shift-JIS cannot hold");
    if (sjis->find('\0') != std::string::npos)
        in.fail("the remark must not hold a NUL character");
    if (sjis->size() > static_cast<std::size_t>(kMaxRemarkBytes))
        in.fail("the remark takes " + std::to_string(sjis->size()) +
                " bytes in Shift-JIS; at most " + std::to_string(kMaxRemarkBytes) + " fit");
    // The field is cleared first, so every byte after the new remark is zero.
    record.remark.fill(0);
    std::memcpy(record.remark.data(), sjis->data(), sjis->size());
}

// The colour as stored. "color" is the colour the program shows: for colorIndex 1 to 8 that
// index's standard colour, else colorRef's. JSON that gives "color" as the stored colour for
// such a marker is read as well.
ColorRef readColor(const ObjectReader& in, std::uint16_t colorIndex) {
    const std::string text = in.text("color");
    const bool wellFormed =
        text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!wellFormed)
        in.fail("\"color\" must be \"#RRGGBB\"");
    const auto part = [&](int at) { return std::stoi(text.substr(at, 2), nullptr, 16); };
    const ColorRef color = rgb(part(1), part(3), part(5));
    const bool standard = isStandardColorIndex(colorIndex);
    const auto refuseOtherColor = [&] {
        in.fail("colorIndex " + std::to_string(colorIndex) + " is shown in " +
                colorText(standardColor(colorIndex)) + " whatever \"color\" says; give that " +
                "colour, or colorIndex 0 for " + text);
    };
    if (!in.has("colorRef")) {
        if (standard && color != standardColor(colorIndex))
            refuseOtherColor();
        return color;
    }
    const auto stored = static_cast<ColorRef>(in.integer("colorRef", 0, kUint32Max));
    // With "colorRef", the stored value is kept when its low 24 bits equal "color", its top byte
    // ignored, or when the index is standard and "color" is its standard colour. So a standard
    // marker keeps a colorRef differing from what it shows, as markersToJson writes it.
    if ((stored & 0xFFFFFF) == color || (standard && color == standardColor(colorIndex)))
        return stored;
    if (standard)
        refuseOtherColor();
    in.fail("\"color\" " + text + " and \"colorRef\" " + std::to_string(stored) +
            " disagree; remove \"colorRef\" to store the colour as written");
}

// The label uses the marker's place in the list. When "number" is present as a number and differs
// from that place, its value is added to the label so that the user can find the entry.
MarkerRecord readMarker(const QJsonValue& value, int number) {
    std::string label = "marker " + std::to_string(number);
    if (!value.isObject())
        throw Refused{label + ": must be an object"};
    const QJsonObject object = value.toObject();
    // Name the entry the way the user sees it in the file when the numbers were not kept.
    if (const QJsonValue n = object.value(QLatin1String("number"));
        n.isDouble() && n.toDouble() != number)
        label += " (\"number\": " + QString::number(n.toDouble()).toStdString() + ")";
    ObjectReader in(
        object, label,
        {"number", "start", "end", "colorIndex", "color", "colorRef", "remark", "remarkBytes"});
    // "number" is checked for range only, and its value is dropped.
    if (in.has("number"))
        in.integer("number", 1, MarkerTable::kCapacity);
    MarkerRecord record;
    record.start = static_cast<Offset>(in.integer("start", 0, kOffsetMax));
    record.end = static_cast<Offset>(in.integer("end", 0, kOffsetMax));
    // start equal to end is accepted; only start after end is refused.
    if (record.start > record.end)
        in.fail("start " + std::to_string(record.start) + " is after end " +
                std::to_string(record.end));
    // colorIndex defaults to 0 when absent, and it must be read before readColor, which depends on
    // it.
    record.colorIndex = static_cast<std::uint16_t>(in.integer("colorIndex", 0, kUint16Max, 0));
    record.color = readColor(in, record.colorIndex);
    readRemark(in, record);
    return record;
}

// The length check rejects short values such as "ff", and end != last rejects any character
// from_chars stops at.
std::uint64_t readHash(const ObjectReader& in, const char* key) {
    const std::string text = in.text(key);
    std::uint64_t value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, 16);
    if (text.size() != 16 || error != std::errc{} || end != last)
        in.fail(quotedKey(key) + " must be 16 hex digits");
    return value;
}

// All ten keys are required, with no fallbacks. Each value is checked against its range before the
// narrowing cast.
MarkerFingerprint readFingerprintEntry(const QJsonValue& value, std::size_t number) {
    const std::string label = "fingerprint entry " + std::to_string(number);
    if (!value.isObject())
        throw Refused{label + ": must be an object"};
    const QJsonObject object = value.toObject();
    const ObjectReader in(object, label,
                          {"start", "end", "length", "hash", "headLength", "headHash",
                           "beforeLength", "beforeHash", "afterLength", "afterHash"});
    MarkerFingerprint m;
    m.start = static_cast<Offset>(in.integer("start", 0, kOffsetMax));
    m.end = static_cast<Offset>(in.integer("end", 0, kOffsetMax));
    m.bytesLength = in.integer("length", 0, kOffsetMax);
    m.bytesHash = readHash(in, "hash");
    m.headLength = static_cast<std::uint8_t>(in.integer("headLength", 0, kNeighbourhoodBytes));
    m.headHash = readHash(in, "headHash");
    m.beforeLength = static_cast<std::uint8_t>(in.integer("beforeLength", 0, kNeighbourhoodBytes));
    m.beforeHash = readHash(in, "beforeHash");
    m.afterLength = static_cast<std::uint8_t>(in.integer("afterLength", 0, kNeighbourhoodBytes));
    m.afterHash = readHash(in, "afterHash");
    return m;
}

// The fingerprint is taken as the marker file would read it: one entry per marker, and only
// entries a fingerprint can hold.
DumpFingerprint readFingerprint(const QJsonValue& value, std::size_t markerCount) {
    if (!value.isObject())
        throw Refused{"\"fingerprint\" must be an object"};
    const QJsonObject object = value.toObject();
    const ObjectReader in(object, "fingerprint", {"size", "crc", "entries"});
    DumpFingerprint print;
    print.size = in.integer("size", 0, kOffsetMax);
    if (in.has("crc"))
        print.crc = static_cast<std::uint32_t>(in.integer("crc", 0, kUint32Max));
    const QJsonValue entries = object.value(QLatin1String("entries"));
    if (!entries.isArray())
        in.fail("\"entries\" must be a list");
    const QJsonArray list = entries.toArray();
    if (static_cast<std::size_t>(list.size()) != markerCount)
        in.fail(std::to_string(list.size()) + " entries for " + std::to_string(markerCount) +
                " markers; remove \"fingerprint\" when markers are added or removed");
    for (qsizetype i = 0; i < list.size(); ++i)
        print.markers.push_back(readFingerprintEntry(list[i], static_cast<std::size_t>(i) + 1));
    // The entries are written into a fingerprint section and read back with the marker count.
    // Values that pass the per-key ranges but that this reading refuses are refused here.
    if (!readFingerprintSection(fingerprintSection(print).data, markerCount))
        in.fail("lengths or hashes that no fingerprint of a file of " + std::to_string(print.size) +
                " bytes holds; remove \"fingerprint\" to write the work without one");
    return print;
}

} // namespace

// Keys come out in a fixed order. "dumpPathBytes" is written only when the path field is not
// exactly storedPathForm(path) followed by zeros.
std::string markersToJson(const MarkerFileContents& contents) {
    const HeaderBlock& h = contents.header;
    JsonWriter out;
    out.raw("{\n");
    const std::string path = pathText(h);
    out.text(2, "dumpPath", path);
    if (!fieldHolds(h.path, storedPathForm(path)))
        out.text(2, "dumpPathBytes", hexOf(trimmedField(h.path)));
    out.number(2, "linkLines", h.linkLines);
    out.number(2, "reserved", h.reserved);
    out.number(2, "linkedScrolling", h.linkedScrolling);
    out.number(2, "countCopy", h.countCopy);
    out.number(2, "padding", h.padding);
    // The list of markers ends the object unless a fingerprint follows it.
    const char* const listEnd = contents.fingerprint ? "],\n" : "]\n";
    if (contents.records.empty()) {
        // With no records the list is written as "[]" on one line.
        out.raw(std::string("  \"markers\": [") + listEnd);
    } else {
        writeMarkers(out, contents.records);
        out.raw(std::string("  ") + listEnd);
    }
    if (contents.fingerprint)
        writeFingerprint(out, *contents.fingerprint);
    out.raw("}\n");
    return out.take();
}

// A parse error is reported with its byte offset, and a document that is not an object is refused.
// The parts are then read in order: path, header words, markers, fingerprint, which is read last
// because it needs the number of markers. Any Refused ends the import with its message.
JsonImport markersFromJson(std::string_view json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, "not valid JSON at byte " + std::to_string(parseError.offset) + ": " +
                                  parseError.errorString().toStdString()};
    if (!document.isObject())
        return {std::nullopt, "the JSON must be one object holding \"dumpPath\" and \"markers\""};

    try {
        const QJsonObject root = document.object();
        // The root reader has an empty label, so its messages carry no prefix.
        ObjectReader in(root, {},
                        {"dumpPath", "dumpPathBytes", "linkLines", "reserved", "linkedScrolling",
                         "countCopy", "padding", "markers", "fingerprint"});
        MarkerFileContents contents;
        HeaderBlock& h = contents.header;
        readPath(in, h);
        // Each header word defaults to 0 when absent.
        h.linkLines = static_cast<std::int32_t>(in.integer("linkLines", kInt32Min, kInt32Max, 0));
        h.reserved = static_cast<std::uint32_t>(in.integer("reserved", 0, kUint32Max, 0));
        h.linkedScrolling =
            static_cast<std::int32_t>(in.integer("linkedScrolling", kInt32Min, kInt32Max, 0));
        h.countCopy = static_cast<std::uint16_t>(in.integer("countCopy", 0, kUint16Max, 0));
        h.padding = static_cast<std::uint16_t>(in.integer("padding", 0, kUint16Max, 0));

        const QJsonValue markers = root.value(QLatin1String("markers"));
        if (markers.isUndefined())
            in.fail("\"markers\" is missing");
        if (!markers.isArray())
            in.fail("\"markers\" must be a list");
        const QJsonArray list = markers.toArray();
        // The count is checked before any marker is read, so an over-long list is refused without
        // reading its entries.
        if (list.size() > MarkerTable::kCapacity)
            in.fail(std::to_string(list.size()) + " markers; a marker file holds at most " +
                    std::to_string(MarkerTable::kCapacity));
        contents.records.reserve(static_cast<std::size_t>(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            contents.records.push_back(readMarker(list[i], static_cast<int>(i) + 1));
        // Markers may stand in any order (the program sorts them on loading), but no two may
        // share a byte; the ranges themselves were checked marker by marker.
        if (const auto problems = markerProblems(contents.records); !problems.empty())
            in.fail(problems.front());
        if (const QJsonValue print = root.value(QLatin1String("fingerprint")); !print.isUndefined())
            contents.fingerprint = readFingerprint(print, contents.records.size());
        return {std::move(contents), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.message};
    }
}

} // namespace byzel::cli
