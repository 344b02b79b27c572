/*
 * Lays a description's fields over the source. layDescription starts laySeq on the top-level type,
 * with the window running to the end of the file. laySeq walks a seq field by field, and layField
 * works out each field's size, checks that it fits its window and dispatches by type to a marker,
 * a number read, layTerminated or layUserType, which recurses into laySeq with a child scope and
 * maybe a narrower window. Numbers from fields that are not repeated go into the KsyScope for
 * later expressions. A missing offset means the field's end is unknown, so the rest of its seq is
 * dropped; halt also sets m_halted, which stops every level.
 */
#include "core/structure/ksylayer.h"

#include "core/dumpfile/bytesource.h"
#include "core/markers/markertable.h"
#include "core/structure/ksybuiltintype.h"
#include "core/structure/ksyexpression.h"
#include "core/structure/ksyremark.h"

#include <algorithm>
#include <array>
#include <vector>

namespace byzel {
namespace {

// Types inside types inside types: real formats nest a handful deep; a type that contains
// itself would otherwise recurse until the stack runs out.
constexpr int kMaxTypeDepth = 64;
// Fields laid in all, markers or not: bounds the work a huge repeat count of empty fields
// asks for.
constexpr long kMaxFieldsLaid = 50'000;

// A missing key, a map or a list all give "", so callers treat them like an empty value.
std::string scalarText(const YAML::Node& node) {
    return node && node.IsScalar() ? node.Scalar() : std::string();
}

// Only the exact lowercase scalar "true" counts; "True", "yes" or "1" read as false.
bool isTrue(const YAML::Node& node) {
    return node && node.IsScalar() && node.Scalar() == "true";
}

// "Header\r\nMore" gives "Header"; text without a line break comes back whole.
std::string firstLine(const std::string& text) {
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// "#RRGGBB" as a colour reference.
std::optional<ColorRef> colorFromText(const std::string& text) {
    // Digits of either case are accepted: "#1A2b3C" builds the value 0x1A2B3C, whose top byte 0x1A
    // goes in as red; a wrong length, a missing '#' or any other character gives nothing.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text.substr(1)) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return rgb(static_cast<int>(value >> 16), static_cast<int>(value >> 8),
               static_cast<int>(value));
}

// The bytes a contents key asks for: a string, or a list of byte values and strings.
std::optional<std::string> contentsBytes(const YAML::Node& node, const KsyScope& scope) {
    // A scalar is taken as its bytes as written, with no expression evaluation.
    if (node.IsScalar())
        return node.Scalar();
    if (!node.IsSequence())
        return std::nullopt;
    std::string bytes;
    for (const auto& element : node) {
        if (!element.IsScalar())
            return std::nullopt;
        // Each element is evaluated as an expression: an integer becomes one byte, and anything
        // else, an error included, adds the element's text as written. So [0x89, PNG] gives the
        // byte 0x89 followed by "PNG".
        const auto value = evaluateKsyExpression(element.Scalar(), scope);
        const auto* number = std::get_if<KsyValue>(&value);
        if (number && number->kind == KsyValue::Kind::Integer) {
            // One element out of byte range makes the whole contents unusable, not just that
            // element.
            if (number->integer < 0 || number->integer > 255)
                return std::nullopt;
            bytes += static_cast<char>(number->integer);
        } else {
            bytes += element.Scalar();
        }
    }
    return bytes;
}

// bytes holds the number as it appears in the file; big endian reads it front to back, little
// endian back to front. Width 2 with bytes 12 34 gives 0x1234 big endian and 0x3412 little endian.
std::int64_t numberFrom(const std::array<std::uint8_t, 8>& bytes, const KsyNumberType& type,
                        bool bigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < type.width; ++i) {
        const int at = bigEndian ? i : type.width - 1 - i;
        value = (value << 8) | bytes[static_cast<std::size_t>(at)];
    }
    // Sign extension for widths below 8: a signed 2-byte 0xFFFE has its top bit set, so the upper
    // 48 bits are filled and the result is -2. At width 8 the cast alone gives the sign.
    if (type.isSigned && type.width < 8 && (value >> (type.width * 8 - 1)) != 0)
        value |= ~std::uint64_t{0} << (type.width * 8);
    return static_cast<std::int64_t>(value);
}

} // namespace

// Notes are kept unique by their text, so a problem met in every element of a repeat is told once.
void KsyLayer::note(std::string text) {
    if (m_noted.insert(text).second)
        m_laying.notes.push_back(std::move(text));
}

// Besides the note, m_halted makes laySeq stop before its next field or element, and makes
// layUserType give up even when its size is known.
void KsyLayer::halt(std::string text) {
    note(std::move(text));
    m_halted = true;
}

void KsyLayer::layDescription(const YAML::Node& root, Offset at) {
    // The top-level type has no enclosing type and takes only its own meta/endian.
    TypeContext top{root, "", nullptr, byteOrderOf(root, std::nullopt, "")};
    KsyScope scope;
    laySeq(top, at, m_source.size(), 0, "", scope);
}

std::optional<bool> KsyLayer::byteOrderOf(const YAML::Node& typeNode, std::optional<bool> inherited,
                                          const std::string& path) {
    // Without meta/endian the type keeps the order of the type around it. An endian that is
    // present but unreadable gives no order at all, not the inherited one, so multi-byte numbers
    // in that type get no value.
    const YAML::Node meta = typeNode["meta"];
    if (!meta || !meta.IsMap() || !meta["endian"])
        return inherited;
    const YAML::Node endian = meta["endian"];
    if (endian.IsScalar() && (endian.Scalar() == "le" || endian.Scalar() == "be"))
        return endian.Scalar() == "be";
    note(path + "meta/endian: only le or be is read (switch-on is not)");
    return std::nullopt;
}

std::optional<KsyLayer::TypeContext> KsyLayer::findType(std::string_view name,
                                                        const TypeContext& from) const {
    // For "a::b" the first part "a" is looked for in the types map of from, then of each enclosing
    // type outward; the nearest match wins.
    const auto separator = name.find("::");
    const std::string first(name.substr(0, separator));
    for (const TypeContext* scope = &from; scope; scope = scope->enclosing) {
        const YAML::Node types = scope->node["types"];
        if (!types || !types.IsMap() || !types[first] || !types[first].IsMap())
            continue;
        // The found type starts with the byte order of the type it was found in; layUserType then
        // applies its own meta/endian on top.
        TypeContext found{types[first], scope->path + "types/" + first + "/", scope,
                          scope->bigEndian};
        if (separator == std::string_view::npos)
            return found;
        // The rest of a path a::b is looked up inside a only.
        found.enclosing = nullptr;
        auto inner = findType(name.substr(separator + 2), found);
        // The context the inner lookup returns points at the local found, which ends with this
        // call; it is pointed at the scope where a was found instead.
        if (inner)
            inner->enclosing = scope;
        return inner;
    }
    // No enclosing type defines the name; layField then notes the type as not defined.
    return std::nullopt;
}

std::optional<KsyValue> KsyLayer::evaluate(const YAML::Node& field, const char* key,
                                           KsyValue::Kind wanted, const KsyScope& scope,
                                           const std::string& location) {
    // An absent key also lands here, noted as not an expression; callers only ask for keys they
    // saw present.
    const YAML::Node node = field[key];
    if (!node.IsScalar()) {
        note(location + ": " + key + " is not an expression");
        return std::nullopt;
    }
    const auto result = evaluateKsyExpression(node.Scalar(), scope);
    if (const auto* error = std::get_if<KsyExpressionError>(&result)) {
        note(location + ": " + key + " \"" + node.Scalar() + "\": " + error->reason);
        return std::nullopt;
    }
    const KsyValue value = std::get<KsyValue>(result);
    // A value of the wrong kind fails like an error: a size of "true" is noted as not an integer.
    if (value.kind != wanted) {
        note(location + ": " + key + " \"" + node.Scalar() + "\" is not " +
             (wanted == KsyValue::Kind::Integer ? "an integer" : "true or false"));
        return std::nullopt;
    }
    return value;
}

bool KsyLayer::fits(Offset pos, Offset size, Offset windowEnd, const std::string& location) {
    // The room left in the window is compared instead of pos + size, which a size near the top of
    // Offset's range would overflow. Pos 10 in a window ending at 16 fits 6 bytes but not 7.
    if (size <= windowEnd - pos)
        return true;
    // A type window that happens to end at the end of the file is also called the file.
    const bool wholeFile = windowEnd == m_source.size();
    halt(location + ": " + std::to_string(size) + " bytes from offset " + std::to_string(pos) +
         " reach past the end of the " +
         (wholeFile ? std::string("file") : "window of the type it is in") +
         "; laying stops there");
    return false;
}

void KsyLayer::layMarker(const YAML::Node& field, const Placement& at, Offset size) {
    // A field with no bytes, or one flagged -byzel-unmarked, gets no marker, but its caller still
    // moves past its bytes.
    if (size == 0 || isTrue(field["-byzel-unmarked"]))
        return;
    // Reaching the marker table's capacity halts all laying instead of dropping later markers one
    // by one.
    if (m_laying.markers.size() >= static_cast<std::size_t>(MarkerTable::kCapacity)) {
        halt("more than " + std::to_string(MarkerTable::kCapacity) +
             " markers; laying stops before " + at.path);
        return;
    }
    MarkerRecord marker;
    marker.start = at.pos;
    // The end is inclusive: 4 bytes from offset 16 cover 16 to 19.
    marker.end = at.pos + size - 1;
    // Colours cycle by nesting depth, so a depth equal to the palette size wraps back to the first
    // colour.
    marker.color = kStandardColors[static_cast<std::size_t>(at.depth) % kStandardColors.size()];
    const auto exportedColor = colorFromText(scalarText(field["-byzel-color"]));
    if (exportedColor)
        marker.color = *exportedColor;
    const YAML::Node doc = field["doc"];
    if (doc && doc.IsScalar())
        // A field our own export wrote holds the whole remark as its doc; elsewhere the first
        // line is the summary.
        setKsyRemark(marker, exportedColor ? doc.Scalar() : firstLine(doc.Scalar()));
    else
        setKsyRemark(marker, at.path);
    m_laying.markers.push_back(marker);
}

std::optional<Offset> KsyLayer::laySeq(const TypeContext& type, Offset from, Offset windowEnd,
                                       int depth, const std::string& pathPrefix, KsyScope& scope) {
    // Instances and params are only noted; the seq itself is still laid.
    if (type.node["instances"])
        note(type.path + "instances: instances are not read");
    if (type.node["params"])
        note(type.path + "params: parameters are not read");
    const YAML::Node seq = type.node["seq"];
    // A type without a seq takes no bytes and ends where it starts.
    if (!seq)
        return from;
    if (!seq.IsSequence()) {
        note(type.path + "seq: is not a list");
        return std::nullopt;
    }
    Offset pos = from;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (m_halted)
            return std::nullopt;
        const YAML::Node field = seq[i];
        const std::string place = type.path + "seq/" + std::to_string(i);
        if (!field.IsMap()) {
            note(place + ": is not a field; the fields after it are not laid");
            return std::nullopt;
        }
        // A field without an id is named by its index: seq/3 gives "_unnamed3", used both in the
        // path and as its name in the scope.
        std::string id = scalarText(field["id"]);
        if (id.empty())
            id = "_unnamed" + std::to_string(i);
        Placement at{&type, pos, windowEnd, depth, pathPrefix + id, place + " (" + id + ")"};
        const auto stopped = [&](const std::string& why) {
            note(at.location + ": " + why + "; the fields after it are not laid");
            return std::nullopt;
        };
        // Each of these keys changes where or whether bytes are read, so the field's end cannot be
        // known and its seq stops here.
        for (const char* key : {"pos", "io", "value"})
            if (field[key])
                return stopped(std::string(key) + " is not read");
        // The condition can use values of earlier fields; when false the field takes no bytes and
        // pos stays where it was.
        if (field["if"]) {
            const auto condition =
                evaluate(field, "if", KsyValue::Kind::Boolean, scope, at.location);
            if (!condition)
                return stopped("its condition cannot be evaluated");
            if (!condition->boolean)
                continue;
        }
        // Only repeat: expr is laid; any other repeat mode ends the seq.
        const std::string repeat = scalarText(field["repeat"]);
        if (field["repeat"] && repeat != "expr")
            return stopped("repeat: " + (repeat.empty() ? std::string("?") : repeat) +
                           " is not read");
        if (repeat.empty()) {
            const auto end = layField(field, at, scope, true, id);
            if (!end)
                return std::nullopt;
            pos = *end;
            continue;
        }
        if (!field["repeat-expr"])
            return stopped("repeat: expr without repeat-expr");
        const auto count =
            evaluate(field, "repeat-expr", KsyValue::Kind::Integer, scope, at.location);
        if (!count)
            return stopped("its repeat count cannot be evaluated");
        if (count->integer < 0)
            return stopped("its repeat count is " + std::to_string(count->integer));
        // Elements are laid with keepValue false, so no element's value is stored; the id is
        // marked unreadable instead, and an expression naming it gets that reason.
        scope.unreadable[id] = "repeated fields are not read in expressions";
        // Three elements of a 4-byte number from offset 100 lie at 100, 104 and 108 with paths
        // "id[0]" to "id[2]", and the seq goes on at 112.
        for (std::int64_t k = 0; k < count->integer; ++k) {
            if (m_halted)
                return std::nullopt;
            Placement element = at;
            element.pos = pos;
            element.path = at.path + "[" + std::to_string(k) + "]";
            const auto end = layField(field, element, scope, false, id);
            if (!end)
                return std::nullopt;
            pos = *end;
        }
    }
    return pos;
}

std::optional<Offset> KsyLayer::layField(const YAML::Node& field, const Placement& at,
                                         KsyScope& scope, bool keepValue, const std::string& id) {
    // Every call counts, repeat elements and fields without a marker included, so the 50,001st
    // field halts laying.
    if (++m_fieldsLaid > kMaxFieldsLaid) {
        halt("more than " + std::to_string(kMaxFieldsLaid) + " fields; laying stops before " +
             at.path);
        return std::nullopt;
    }
    const auto stopped = [&](const std::string& why) -> std::optional<Offset> {
        note(at.location + ": " + why + "; the fields after it are not laid");
        return std::nullopt;
    };
    // Only a field that is not repeated records why its value cannot be used; laySeq already
    // marked repeated ones.
    const auto unreadable = [&](const std::string& why) {
        if (keepValue)
            scope.unreadable[id] = why;
    };

    // The window the field itself asks for, when it asks for one.
    std::optional<Offset> size;
    std::optional<std::string> contents;
    // A field's own size comes from contents first, then size, then size-eos; a field with both
    // contents and size is as long as its contents.
    if (field["contents"]) {
        contents = contentsBytes(field["contents"], scope);
        if (!contents)
            return stopped("contents is not a string or a list of bytes and strings");
        size = static_cast<Offset>(contents->size());
    } else if (field["size"]) {
        const auto value = evaluate(field, "size", KsyValue::Kind::Integer, scope, at.location);
        if (!value)
            return stopped("its size cannot be evaluated");
        if (value->integer < 0)
            return stopped("its size is " + std::to_string(value->integer));
        size = value->integer;
    } else if (isTrue(field["size-eos"])) {
        // size-eos takes the rest of the window: from offset 40 in a window ending at 100 that is
        // 60 bytes.
        size = at.windowEnd - at.pos;
    }
    // An explicit size that overruns the window halts laying before the type is looked at.
    if (size && !fits(at.pos, *size, at.windowEnd, at.location))
        return std::nullopt;

    const YAML::Node typeNode = field["type"];
    // A type that is not a scalar is a switch-on; with a known size its bytes are stepped over
    // unmarked, without one the seq ends.
    if (typeNode && !typeNode.IsScalar()) {
        unreadable("switch-on is not read");
        if (!size)
            return stopped("switch-on is not read");
        note(at.location + ": switch-on is not read; its " + std::to_string(*size) +
             " bytes are left unmarked");
        return at.pos + *size;
    }
    const std::string typeName = scalarText(typeNode);
    if (field["process"]) {
        unreadable("process is not read");
        if (!size)
            return stopped("process is not read");
        note(at.location + ": process is not read; its " + std::to_string(*size) +
             " bytes are laid as they are in the file");
        // With process, raw bytes, strings and numbers are marked over their bytes; a user type or
        // other named type is stepped over unmarked.
        if (!typeName.empty() && !ksyNumberType(typeName) && typeName != "str" &&
            typeName != "strz")
            return at.pos + *size;
        layMarker(field, at, *size);
        return at.pos + *size;
    }

    if (typeName.empty() || typeName == "str" || typeName == "strz") {
        unreadable(typeName.empty() ? "byte arrays are not read in expressions"
                                    : "strings are not read in expressions");
        if (contents) {
            std::string found(contents->size(), '\0');
            const auto got = m_source.readAt(
                at.pos, {reinterpret_cast<std::uint8_t*>(found.data()), found.size()});
            // A short read counts as a difference too; either way the field is still marked.
            if (static_cast<std::size_t>(got) != found.size() || found != *contents)
                note(at.location + ": the file's bytes at offset " + std::to_string(at.pos) +
                     " differ from its contents (Kaitai Struct would stop here); laid anyway");
        }
        if (!size) {
            // Without a size only a terminator can end a string or byte array; anything else has
            // an unknown length.
            if (typeName == "strz" || field["terminator"])
                return layTerminated(field, at);
            return stopped("it has no size");
        }
        layMarker(field, at, *size);
        return at.pos + *size;
    }
    // The check uses the type's fixed width, so a number near the end of its window halts laying.
    if (const auto number = ksyNumberType(typeName)) {
        // A size beside a number type is not Kaitai Struct; the type's width is what it reads.
        if (!fits(at.pos, number->width, at.windowEnd, at.location))
            return std::nullopt;
        // A byte order the number type gives itself wins over that of the type the field is in.
        const std::optional<bool> bigEndian =
            number->bigEndian ? number->bigEndian : at.type->bigEndian;
        // One byte needs no order; a multi-byte number without one is still marked but gets no
        // value.
        if (number->width > 1 && !bigEndian) {
            note(at.location + ": type " + typeName + " has no byte order (meta/endian)");
            unreadable("its byte order is not given");
        } else if (number->isFloat) {
            unreadable("floating-point numbers are not read in expressions");
        } else if (keepValue) {
            std::array<std::uint8_t, 8> bytes{};
            if (m_source.readAt(at.pos, {bytes.data(), static_cast<std::size_t>(number->width)}) !=
                number->width) {
                halt(at.location + ": the file cannot be read at offset " + std::to_string(at.pos) +
                     "; laying stops there");
                return std::nullopt;
            }
            // bigEndian has no value here only for a one-byte number, where the byte order does
            // not change the result.
            scope.values[id] =
                KsyValue::ofInteger(numberFrom(bytes, *number, bigEndian.value_or(false)));
        }
        layMarker(field, at, number->width);
        return at.pos + number->width;
    }
    // Bit-sized types end the seq even with a size, since their end in the stream is not known.
    if (isKsyBitType(typeName)) {
        unreadable("bit-sized integers are not read");
        return stopped("type " + typeName + " is not read");
    }
    // A "(" in the name means arguments, which are not evaluated.
    if (typeName.find('(') != std::string::npos) {
        unreadable("types with arguments are not read");
        if (!size)
            return stopped("types with arguments are not read");
        note(at.location + ": types with arguments are not read; its " + std::to_string(*size) +
             " bytes are left unmarked");
        return at.pos + *size;
    }
    // The type is looked up from the type the field is in, outward.
    const auto type = findType(typeName, *at.type);
    if (!type) {
        unreadable("its type is not defined");
        if (!size)
            return stopped("type " + typeName + " is not defined");
        note(at.location + ": type " + typeName + " is not defined; its " + std::to_string(*size) +
             " bytes are left unmarked");
        return at.pos + *size;
    }
    return layUserType(*type, at, size, scope, keepValue, id);
}

std::optional<Offset> KsyLayer::layUserType(const TypeContext& type, const Placement& at,
                                            std::optional<Offset> size, KsyScope& scope,
                                            bool keepValue, const std::string& id) {
    // The top-level seq lies at depth 0 and each user type adds one, so a field at depth 63 halts
    // laying.
    if (at.depth + 1 >= kMaxTypeDepth) {
        halt(at.location + ": types nest more than " + std::to_string(kMaxTypeDepth) +
             " deep; laying stops there");
        return std::nullopt;
    }
    // The copy takes the type's own meta/endian on top of what it inherited.
    TypeContext inner = type;
    inner.bigEndian = byteOrderOf(type.node, type.bigEndian, type.path);
    // The parent's children vector owns the child scope, so the pointer stored in the structure
    // value stays valid while the parent scope lives.
    auto child = std::make_unique<KsyScope>();
    child->parent = &scope;
    // The top-level scope has no root, so its direct children point at it.
    child->root = scope.root ? scope.root : &scope;
    KsyScope& childScope = *child;
    scope.children.push_back(std::move(child));
    // The structure value points at the child scope, which fills in as the seq below is laid.
    if (keepValue)
        scope.values[id] = KsyValue::ofStructure(&childScope);
    // With a size the children are bounded by it; without one they share the outer window.
    const Offset windowEnd = size ? at.pos + *size : at.windowEnd;
    const auto end = laySeq(inner, at.pos, windowEnd, at.depth + 1, at.path + ".", childScope);
    if (m_halted)
        return std::nullopt;
    // A field with a size of its own ends there whatever its children took; without one it
    // ends where they do, and where they stopped early nothing after it can be placed.
    if (size)
        return windowEnd;
    if (!end)
        note(at.location + ": its end is not known; the fields after it are not laid");
    return end;
}

// Scans for a one-byte terminator from at.pos up to the end of the window, block by block.
std::optional<Offset> KsyLayer::layTerminated(const YAML::Node& field, const Placement& at) {
    const std::string encoding = scalarText(field["encoding"]);
    // Encodings naming 16 or 32, such as UTF-16LE, have wider terminators than the one-byte scan
    // below finds.
    if (encoding.find("16") != std::string::npos || encoding.find("32") != std::string::npos) {
        note(at.location + ": strings of " + encoding +
             " without a size are not read; the fields after it are not laid");
        return std::nullopt;
    }
    // Without a terminator key the string ends at a zero byte, as strz does.
    int terminator = 0;
    if (field["terminator"]) {
        // An empty scope: a terminator cannot use the values of other fields.
        KsyScope none;
        const auto value =
            evaluate(field, "terminator", KsyValue::Kind::Integer, none, at.location);
        if (!value || value->integer < 0 || value->integer > 255) {
            note(at.location + ": its terminator is not a byte; the fields after it are not "
                               "laid");
            return std::nullopt;
        }
        terminator = static_cast<int>(value->integer);
    }
    // consume and eos-error default to true when absent; when present only "true" keeps them on.
    const bool consume = !field["consume"] || isTrue(field["consume"]);
    const bool eosError = !field["eos-error"] || isTrue(field["eos-error"]);
    // The scan reads at most 64 KiB at a time and never past the window's end.
    std::vector<std::uint8_t> block(64 * 1024);
    for (Offset pos = at.pos; pos < at.windowEnd;) {
        const auto want = static_cast<std::size_t>(
            std::min<Offset>(static_cast<Offset>(block.size()), at.windowEnd - pos));
        const auto got = m_source.readAt(pos, {block.data(), want});
        // A failed or empty read ends the scan as if no terminator was found.
        if (got <= 0)
            break;
        const auto* hit =
            std::find(block.data(), block.data() + got, static_cast<std::uint8_t>(terminator));
        if (hit != block.data() + got) {
            // A string at 10 whose terminator lies at 14 ends at 15 with consume, a 5-byte marker;
            // without consume it ends at 14, a 4-byte marker, and the terminator begins the next
            // field.
            const Offset found = pos + (hit - block.data());
            const Offset end = consume ? found + 1 : found;
            layMarker(field, at, end - at.pos);
            return end;
        }
        pos += got;
    }
    // With eos-error off the string runs to the end of its window.
    if (!eosError) {
        layMarker(field, at, at.windowEnd - at.pos);
        return at.windowEnd;
    }
    halt(at.location + ": no terminator before the end of the " +
         (at.windowEnd == m_source.size() ? std::string("file") : "window of the type it is in") +
         "; laying stops there");
    return std::nullopt;
}

} // namespace byzel
