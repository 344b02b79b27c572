/*
 * Walks a Kaitai Struct description, read as a YAML tree, over a byte source and lays colour
 * markers over the fields it can place, collecting notes in English and Japanese on what it could
 * not read. layDescription starts laySeq on the top type; laySeq passes each seq entry through
 * visit and layField, which works out the field's size and hands it to layNumber, layTerminated or
 * layUserType, the last recursing into laySeq with a child KsyScope and a narrower window.
 * Integers read along the way go into the scope, so later size, if, repeat-expr and valid
 * expressions can use them. The methods share m_halted, the work and field counters and m_laying:
 * a halt ends all laying and silences later notes, while stopped ends only the current sequence
 * and whichever enclosing ones lack a size of their own.
 */
#include "core/structure/ksyfieldplacer.h"

#include "core/dumpfile/bytesource.h"
#include "core/markers/markertable.h"
#include "core/structure/ksybuiltintype.h"
#include "core/structure/ksyexpression.h"
#include "core/structure/ksykeys.h"
#include "core/structure/ksyremark.h"
#include "core/text/thousands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace byzel {
namespace {

// Progress is told, and asked whether to go on, after this many fields, and after this much
// work (some hundredths of a second): a stop is followed within moments whatever the fields
// cost.
constexpr std::int64_t kFieldsPerProgress = 256;
// At 128 units per expression byte, a 100-byte expression costs 12,800 units, so about 781 such
// expressions fall between two progress calls.
constexpr std::int64_t kWorkPerProgress = 10'000'000;
// Work is counted in units of about a nanosecond of laying: what text costs, by what is done
// with it. Evaluating an expression takes far longer per byte than copying a name.
constexpr std::int64_t kWorkPerExpressionByte = 128;
constexpr std::int64_t kWorkPerTextByte = 2;
// Bytes shown of contents and of what the file holds in their place.
constexpr std::size_t kShownContentsBytes = 8;

// The text of a scalar, or "" for anything else. The text lives as long as the tree: a view of
// it costs nothing however long it is.
std::string_view scalarText(const YAML::Node& node) {
    return node.IsScalar() ? std::string_view(node.Scalar()) : std::string_view();
}

// Only the exact scalar true counts; a missing key, a list, or spellings such as True or yes all
// read as false.
bool isTrue(const YAML::Node& node) {
    return node && node.IsScalar() && node.Scalar() == "true";
}

// A negative number is negated as -(n + 1) + 1 in unsigned arithmetic, so the lowest int64 value,
// whose plain negation overflows, still prints: -(INT64_MIN + 1) is INT64_MAX, and adding one as
// uint64 gives 2^63.
std::string grouped(std::int64_t n) {
    return n < 0 ? "-" + groupThousands(std::to_string(-(n + 1) + std::uint64_t{1}))
                 : groupThousands(std::to_string(n));
}

// Prints uppercase hex with no padding, so 255 becomes 0xFF; 24 chars hold the 0x, sixteen digits
// and the terminator.
std::string hex(Offset offset) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

// Shows at most the first eight bytes as spaced uppercase pairs and adds an ellipsis when more
// follow: ten bytes 01 to 0A give 01 02 03 04 05 06 07 08 ….
std::string hexBytes(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < std::min(bytes.size(), kShownContentsBytes); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
        text += (i == 0 ? "" : " ") + std::string(pair);
    }
    return bytes.size() > kShownContentsBytes ? text + " …" : text;
}

// "#RRGGBB" as a colour reference.
std::optional<ColorRef> colorFromText(std::string_view text) {
    // Anything but a hash followed by exactly six hex digits, in either case, gives no colour, so
    // layMarker keeps the depth colour for a bad -byzel-color.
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
        // Digits accumulate most significant first: #1A2B3C becomes 0x1A2B3C, with red in the top
        // byte.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return rgb(static_cast<int>(value >> 16), static_cast<int>(value >> 8),
               static_cast<int>(value));
}

// Assembles the first type.width bytes into an integer: big-endian takes them in order,
// little-endian from the last to the first. For a signed s2 read little-endian from FE FF, the
// loop yields 0xFFFE and the sign extension below turns it into -2.
std::int64_t numberFrom(const std::array<std::uint8_t, 8>& bytes, const KsyNumberType& type,
                        bool bigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < type.width; ++i) {
        const int at = bigEndian ? i : type.width - 1 - i;
        value = (value << 8) | bytes[static_cast<std::size_t>(at)];
    }
    // Sign-extends by filling every bit above the field's width when its top bit is set; an 8-byte
    // value needs no filling, and a shift by 64 would be undefined.
    if (type.isSigned && type.width < 8 && (value >> (type.width * 8 - 1)) != 0)
        value |= ~std::uint64_t{0} << (type.width * 8);
    return static_cast<std::int64_t>(value);
}

// A note on a place in the description: what, then what it means for the laying.
KsyText noteAt(const std::string& location, const KsyText& what, const KsyText& then = {}) {
    return {location + ": " + what.english + then.english,
            location + ": " + what.japanese + then.japanese};
}

KsyText notLaidAfter() {
    return {"; the fields after it are not laid", "。この後の項目は配置していません"};
}

KsyText stopsThere() {
    return {"; laying stops there", "。ここで配置を止めました"};
}

// The byte count is grouped with thousands separators only in the Japanese text.
KsyText leftUnmarked(Offset size) {
    return {"; its " + std::to_string(size) + " bytes are left unmarked",
            "。その " + grouped(size) + " バイトにはマーカを配置していません"};
}

// Callers pass whether the window ends at the source's end, so a type window that happens to end
// there is also described as the file.
KsyText pastEndOf(bool wholeFile) {
    return wholeFile ? KsyText{"the file", "ファイル"}
                     : KsyText{"the window of the type it is in", "この項目を含む型の範囲"};
}

} // namespace

// Each lookup into the description in this file goes through m_keys.get.
YAML::Node KsyFieldPlacer::key(const YAML::Node& node, std::string_view name) {
    return m_keys.get(node, name);
}

// Notes are kept once per English text, so a field laid many times, as in a repeat, adds each
// distinct note only once.
void KsyFieldPlacer::note(KsyText text) {
    // Once laying stops, what unwinds has nothing more to tell.
    if (m_halted)
        return;
    if (m_noted.insert(text.english).second)
        m_laying.notes.push_back(std::move(text));
}

// The note comes before the flag is set, because note drops everything once m_halted is true.
void KsyFieldPlacer::halt(KsyText text) {
    note(std::move(text));
    m_halted = true;
}

// Only notes and returns nullopt, so a caller can return it directly; it does not halt, so laying
// resumes after an enclosing field that has a size of its own.
std::optional<Offset> KsyFieldPlacer::stopped(const Placement& at, const KsyText& why) {
    note(noteAt(at.location, why, notLaidAfter()));
    return std::nullopt;
}

// Reports how far laying has got and how far it could go, both measured from the start offset. A
// callback that returns false cancels, which halts laying and makes layDescription return false;
// without a callback laying always goes on.
bool KsyFieldPlacer::keepGoing() {
    if (!m_progress || m_progress(m_reached - m_start, m_source.size() - m_start))
        return true;
    m_cancelled = true;
    m_halted = true;
    return false;
}

// Returns false when progress was cancelled or the work limit is passed, and callers then return
// nullopt at once. Progress is asked only when the running total crosses m_nextProgress, which
// then moves kWorkPerProgress past the new total.
bool KsyFieldPlacer::spend(std::size_t bytes, std::int64_t perByte, const std::string& where) {
    // No overflow: bytes is at most the size of a description, and m_work stops at the limit.
    m_work += static_cast<std::int64_t>(bytes) * perByte;
    if (m_work >= m_nextProgress) {
        m_nextProgress = m_work + kWorkPerProgress;
        if (!keepGoing())
            return false;
    }
    // The limit is checked after the charge, so the step that crosses it is the one whose location
    // the note names.
    if (m_work <= m_limits.work)
        return true;
    halt({"the description asks for more work than a laying may take; laying stops at " + where,
          "構造定義が求める処理が多すぎるため、" + where + " で配置を止めました"});
    return false;
}

// Counts every field and every repeated element: a field with repeat-expr 1000 uses 1001 visits.
// With a limit of 1000 fields, the visit that reaches 1001 halts before that field is laid.
bool KsyFieldPlacer::visit(const Placement& at) {
    if (++m_fieldsVisited > m_limits.fields) {
        halt({"more than " + std::to_string(m_limits.fields) + " fields; laying stops before " +
                  at.path,
              "項目が " + grouped(m_limits.fields) + " 個を超えるため、" + at.path +
                  " の前で配置を止めました"});
        return false;
    }
    // m_reached is the furthest offset any field started at, which keepGoing reports as progress.
    m_reached = std::max(m_reached, at.pos);
    if (m_fieldsVisited % kFieldsPerProgress == 0 && !keepGoing())
        return false;
    // Charges the field's path and location text, so long names cost work even when nothing is
    // evaluated.
    return spend(at.path.size() + at.location.size(), kWorkPerTextByte, at.location);
}

// The top type's window is the rest of the source, and its byte order comes from the root's own
// meta/endian with nothing to inherit. Returns false only when progress was cancelled; a halt for
// a limit or a mismatch still returns true, with the reason among the notes.
bool KsyFieldPlacer::layDescription(const YAML::Node& root, Offset at) {
    m_start = at;
    m_reached = at;
    TypeContext top{root, "", nullptr, byteOrderOf(root, std::nullopt, "")};
    KsyScope scope;
    laySeq(top, at, m_source.size(), 0, "", scope);
    return !m_cancelled;
}

// Gives true for big-endian, false for little-endian and nullopt for none. A type without
// meta/endian inherits the enclosing order, but a value other than le or be is noted and leaves
// the type with no order rather than the inherited one.
std::optional<bool> KsyFieldPlacer::byteOrderOf(const YAML::Node& typeNode,
                                                std::optional<bool> inherited,
                                                const std::string& path) {
    const YAML::Node endian = key(key(typeNode, "meta"), "endian");
    if (!endian)
        return inherited;
    if (endian.IsScalar() && (endian.Scalar() == "le" || endian.Scalar() == "be"))
        return endian.Scalar() == "be";
    note({path + "meta/endian: only le or be is read (switch-on is not)",
          path + "meta/endian: le か be のみ読み取ります (switch-on は読み取りません)"});
    return std::nullopt;
}

// Splits a type name at each :: and checks each part's length before counting it, so a part that
// is too long is named even in a path that is also too long. With typePathParts 2, a::b::c fails
// when c is counted as the third part.
std::optional<KsyText> KsyFieldPlacer::typePathTooLong(std::string_view name) const {
    int parts = 0;
    for (std::size_t from = 0;;) {
        const auto separator = name.find("::", from);
        const std::string_view part =
            name.substr(from, separator == std::string_view::npos ? separator : separator - from);
        if (part.size() > m_limits.nameBytes)
            return KsyText{"type " + quotedKsyText(name) + " has a name longer than " +
                               std::to_string(m_limits.nameBytes) + " bytes",
                           "型 " + quotedKsyText(name) + " に " +
                               std::to_string(m_limits.nameBytes) +
                               " バイトを超える名前があります"};
        if (++parts > m_limits.typePathParts)
            return KsyText{"type " + quotedKsyText(name) + " is a path of more than " +
                               std::to_string(m_limits.typePathParts) + " names",
                           "型 " + quotedKsyText(name) + " は :: で区切った名前が " +
                               std::to_string(m_limits.typePathParts) + " 個を超えています"};
        if (separator == std::string_view::npos)
            return std::nullopt;
        from = separator + 2;
    }
}

// Returns the named type with its path from the description's root, or nullopt when any part is
// missing. The context's enclosing is the type where the first name was found, and its byte order
// is that type's; layUserType then applies the found type's own meta/endian.
std::optional<KsyFieldPlacer::TypeContext> KsyFieldPlacer::findType(std::string_view name,
                                                                    const TypeContext& from) {
    auto separator = name.find("::");
    std::string part(name.substr(0, separator));
    // The first name is looked up from the type the field is in outwards; the rest of a path
    // a::b::c inside the type named before it only.
    const TypeContext* outer = nullptr;
    YAML::Node node;
    // Searches the field's type, then each enclosing type, stopping at the first that defines the
    // name as a map; a definition that is not a map is passed over.
    for (const TypeContext* scope = &from; scope && !outer; scope = scope->enclosing) {
        node = key(key(scope->node, "types"), part);
        if (node.IsMap())
            outer = scope;
    }
    if (!outer)
        return std::nullopt;
    // The path grows by one types entry per part, so a::b found at the top type, whose path is
    // empty, becomes types/a/types/b/.
    std::string path = outer->path + "types/" + part + "/";
    while (separator != std::string_view::npos) {
        name.remove_prefix(separator + 2);
        separator = name.find("::");
        part = name.substr(0, separator);
        node = key(key(node, "types"), part);
        if (!node.IsMap())
            return std::nullopt;
        path += "types/" + part + "/";
    }
    return TypeContext{node, path, outer, outer->bigEndian};
}

// Callers in this file call it only after checking that the key is present.
std::optional<KsyValue> KsyFieldPlacer::evaluate(const YAML::Node& field, const char* name,
                                                 KsyValue::Kind wanted, const KsyScope& scope,
                                                 const std::string& location) {
    return evaluateNode(key(field, name), name, wanted, scope, location);
}

// Charges 128 units per byte before evaluating, so the work limit can stop laying before a long
// expression is parsed. An expression that fails, or gives the other kind of value, is noted and
// yields nullopt; an integer is never taken as a boolean or the reverse.
std::optional<KsyValue> KsyFieldPlacer::evaluateNode(const YAML::Node& node,
                                                     const std::string& what, KsyValue::Kind wanted,
                                                     const KsyScope& scope,
                                                     const std::string& location) {
    if (!node.IsScalar()) {
        note(noteAt(location, {what + " is not an expression", what + " が式ではありません"}));
        return std::nullopt;
    }
    const std::string& text = node.Scalar();
    if (!spend(text.size(), kWorkPerExpressionByte, location))
        return std::nullopt;
    const auto result = evaluateKsyExpression(text, scope, m_limits);
    const std::string quoted = quotedKsyText(text);
    if (const auto* error = std::get_if<KsyExpressionError>(&result)) {
        note(noteAt(location, {what + " \"" + quoted + "\": " + error->reason.english,
                               what + "「" + quoted + "」: " + error->reason.japanese}));
        return std::nullopt;
    }
    const KsyValue value = std::get<KsyValue>(result);
    if (value.kind != wanted) {
        const bool integer = wanted == KsyValue::Kind::Integer;
        note(noteAt(
            location,
            {what + " \"" + quoted + "\" is not " + (integer ? "an integer" : "true or false"),
             what + "「" + quoted + "」が" + (integer ? "整数" : "真偽値") + "ではありません"}));
        return std::nullopt;
    }
    return value;
}

// Compares size with the room left rather than adding it to pos, so a huge size cannot overflow;
// pos is taken to lie within the window. With pos 10 and windowEnd 16, a size of 6 fits and 7
// halts all laying, not just this type.
bool KsyFieldPlacer::fits(Offset pos, Offset size, Offset windowEnd, const std::string& location) {
    if (size <= windowEnd - pos)
        return true;
    const KsyText end = pastEndOf(windowEnd == m_source.size());
    halt(noteAt(location,
                {std::to_string(size) + " bytes from offset " + std::to_string(pos) +
                     " reach past the end of " + end.english,
                 "オフセット " + hex(pos) + " からの " + grouped(size) + " バイトが、" +
                     end.japanese + "の終わりを超えています"},
                stopsThere()));
    return false;
}

// With pastMismatch set, a failed contents or valid check is only noted and laying goes on;
// otherwise the note is kept as m_laying.mismatch and laying halts, as a parser would stop.
bool KsyFieldPlacer::mismatch(const Placement& at, const KsyText& what) {
    if (m_options.pastMismatch) {
        note(noteAt(at.location, what, {"; laid anyway", "。構わずに配置を続けました"}));
        return true;
    }
    const KsyText text =
        noteAt(at.location, what,
               {"; a Kaitai Struct parser stops here, and so does laying",
                "。Kaitai Struct のパーサはここで読むのをやめるため、配置もここで止めました"});
    m_laying.mismatch = text;
    halt(text);
    return false;
}

// Reads as many bytes as the contents hold; a short or failed read shrinks the buffer to what was
// got, which then cannot equal the contents and counts as a mismatch.
bool KsyFieldPlacer::contentsMatch(const std::string& contents, const Placement& at) {
    std::string found(contents.size(), '\0');
    const auto got =
        m_source.readAt(at.pos, {reinterpret_cast<std::uint8_t*>(found.data()), found.size()});
    found.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    if (found == contents)
        return true;
    return mismatch(at, {"the file's bytes at offset " + std::to_string(at.pos) + " (" +
                             hexBytes(found) + ") differ from its contents (" + hexBytes(contents) +
                             ")",
                         "オフセット " + hex(at.pos) + " のバイト (" + hexBytes(found) +
                             ") が contents (" + hexBytes(contents) + ") と異なります"});
}

// Checks an integer against valid: a scalar is an eq check, a map contributes eq, min, max and
// any-of in that order, and expr and in-enum are only noted. With valid {min: 1, max: 10} and a
// value of 12, min passes and max fails, so the mismatch names valid/max.
bool KsyFieldPlacer::valueValid(const YAML::Node& field, std::int64_t value, const KsyScope& scope,
                                const Placement& at) {
    const YAML::Node valid = key(field, "valid");
    // valid: X is short for valid: {eq: X}.
    std::vector<std::pair<std::string, YAML::Node>> checks;
    if (valid.IsScalar()) {
        checks.emplace_back("eq", valid);
    } else if (valid.IsMap()) {
        for (const char* kind : {"eq", "min", "max", "any-of"})
            if (const YAML::Node bound = key(valid, kind))
                checks.emplace_back(kind, bound);
        for (const char* kind : {"expr", "in-enum"})
            if (key(valid, kind))
                note(noteAt(at.location, {std::string("valid/") + kind + " is not checked",
                                          std::string("valid/") + kind + " は確かめていません"}));
    } else {
        note(noteAt(at.location, {"valid is not checked", "valid は確かめていません"}));
    }
    for (const auto& [kind, bound] : checks) {
        std::vector<YAML::Node> candidates;
        // An any-of that is not a list is treated as a single candidate.
        if (kind == "any-of" && bound.IsSequence())
            for (const YAML::Node& candidate : bound)
                candidates.push_back(candidate);
        else
            candidates.push_back(bound);
        // any-of starts false and passes if any candidate equals the value; the other kinds have
        // one candidate and take its result.
        bool passes = kind != "any-of";
        for (const YAML::Node& candidate : candidates) {
            const auto limit = evaluateNode(candidate, "valid/" + kind, KsyValue::Kind::Integer,
                                            scope, at.location);
            // A bound that cannot be evaluated has been noted already; the remaining checks are
            // skipped and the value passes unless that evaluation halted laying.
            if (!limit)
                return !m_halted;
            if (kind == "any-of")
                passes = passes || value == limit->integer;
            else
                passes = kind == "eq"    ? value == limit->integer
                         : kind == "min" ? value >= limit->integer
                                         : value <= limit->integer;
        }
        if (!passes)
            return mismatch(at, {"its value " + std::to_string(value) + " fails valid/" + kind,
                                 "値 " + grouped(value) + " が valid/" + kind + " を満たしません"});
    }
    return true;
}

// Zero-sized fields and fields with -byzel-unmarked: true get no marker. The marker's end is
// inclusive, so 4 bytes at 0x10 span 0x10 to 0x13, and its colour cycles through the standard
// colours by nesting depth unless -byzel-color gives one.
void KsyFieldPlacer::layMarker(const YAML::Node& field, const Placement& at, Offset size) {
    if (size == 0 || isTrue(key(field, "-byzel-unmarked")))
        return;
    // The list never grows past what a MarkerTable holds; reaching that count halts laying.
    if (m_laying.markers.size() >= static_cast<std::size_t>(MarkerTable::kCapacity)) {
        halt({"more than " + std::to_string(MarkerTable::kCapacity) +
                  " markers; laying stops before " + at.path,
              "マーカが " + grouped(MarkerTable::kCapacity) + " 個を超えるため、" + at.path +
                  " の前で配置を止めました"});
        return;
    }
    MarkerRecord marker;
    marker.start = at.pos;
    marker.end = at.pos + size - 1;
    marker.color = kStandardColors[static_cast<std::size_t>(at.depth) % kStandardColors.size()];
    const auto exportedColor = colorFromText(scalarText(key(field, "-byzel-color")));
    if (exportedColor)
        marker.color = *exportedColor;
    const YAML::Node doc = key(field, "doc");
    if (doc && doc.IsScalar())
        // A field our own export wrote holds the whole remark as its doc; elsewhere the first
        // line is the summary.
        setKsyRemark(marker, doc.Scalar(), !exportedColor);
    else
        setKsyRemark(marker, at.path);
    m_laying.markers.push_back(marker);
}

// Lays one type's seq from offset from inside the window ending at windowEnd, exclusive, and
// returns where the last field ended, or nullopt when laying in this type stopped. A type without
// seq takes no bytes and returns from. Each field goes through visit, the unread keys, its if
// condition and its repeat before layField places it and moves pos on.
std::optional<Offset> KsyFieldPlacer::laySeq(const TypeContext& type, Offset from, Offset windowEnd,
                                             int depth, const std::string& pathPrefix,
                                             KsyScope& scope) {
    if (key(type.node, "instances"))
        note({type.path + "instances: instances are not read",
              type.path + "instances: instances は読み取りません"});
    if (key(type.node, "params"))
        note({type.path + "params: parameters are not read",
              type.path + "params: 引数 (params) は読み取りません"});
    const YAML::Node seq = key(type.node, "seq");
    if (!seq)
        return from;
    if (!seq.IsSequence()) {
        note({type.path + "seq: is not a list", type.path + "seq: リストではありません"});
        return std::nullopt;
    }
    Offset pos = from;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (m_halted)
            return std::nullopt;
        const YAML::Node field = seq[i];
        const std::string place = type.path + "seq/" + std::to_string(i);
        if (!field.IsMap()) {
            note(noteAt(place, {"is not a field", "項目ではありません"}, notLaidAfter()));
            return std::nullopt;
        }
        const std::string_view idText = scalarText(key(field, "id"));
        if (idText.size() > m_limits.nameBytes) {
            halt(noteAt(place,
                        {"its id is longer than " + std::to_string(m_limits.nameBytes) + " bytes",
                         "id が " + std::to_string(m_limits.nameBytes) + " バイトを超えています"},
                        stopsThere()));
            return std::nullopt;
        }
        // A field without an id is named _unnamed followed by its index, such as _unnamed3, in
        // paths and in the scope.
        const std::string id =
            idText.empty() ? "_unnamed" + std::to_string(i) : std::string(idText);
        // The path joins ids with dots below the top type, such as header.len, while the location
        // names the entry in the description, such as types/hdr/seq/1 (len).
        Placement at{&type, pos, windowEnd, depth, pathPrefix + id, place + " (" + id + ")"};
        if (!visit(at))
            return std::nullopt;
        // pos, io and value change where or whether bytes are read, so a field with any of them
        // ends the sequence.
        for (const char* name : {"pos", "io", "value"})
            if (key(field, name))
                return stopped(at, {std::string(name) + " is not read",
                                    std::string(name) + " は読み取りません"});
        if (key(field, "if")) {
            const auto condition =
                evaluate(field, "if", KsyValue::Kind::Boolean, scope, at.location);
            if (!condition)
                return stopped(at,
                               {"its condition cannot be evaluated", "条件 (if) を評価できません"});
            // A false condition skips the field: it takes no bytes and stores no value.
            if (!condition->boolean)
                continue;
        }
        const YAML::Node repeatNode = key(field, "repeat");
        const std::string_view repeat = scalarText(repeatNode);
        // Only repeat: expr is read; a repeat that is not a scalar shows as ?.
        if (repeatNode && repeat != "expr") {
            const std::string shown = repeat.empty() ? std::string("?") : quotedKsyText(repeat);
            return stopped(at, {"repeat: " + shown + " is not read",
                                "repeat: " + shown + " は読み取りません"});
        }
        if (!repeatNode) {
            const auto end = layField(field, at, scope, true, id);
            if (!end)
                return std::nullopt;
            pos = *end;
            continue;
        }
        if (!key(field, "repeat-expr"))
            return stopped(at, {"repeat: expr without repeat-expr",
                                "repeat: expr に repeat-expr がありません"});
        const auto count =
            evaluate(field, "repeat-expr", KsyValue::Kind::Integer, scope, at.location);
        if (!count)
            return stopped(at, {"its repeat count cannot be evaluated",
                                "繰り返しの回数 (repeat-expr) を評価できません"});
        // A count of zero is allowed and lays nothing; a negative one stops the sequence.
        if (count->integer < 0)
            return stopped(at, {"its repeat count is " + std::to_string(count->integer),
                                "繰り返しの回数が " + grouped(count->integer) + " です"});
        // Set before the elements are laid, and each element is laid with keepValue false, so no
        // element writes a value under the shared id.
        scope.unreadable[id] = {"repeated fields are not read in expressions",
                                "繰り返す項目は式の中で読み取りません"};
        for (std::int64_t k = 0; k < count->integer; ++k) {
            if (m_halted)
                return std::nullopt;
            // Each element copies the field's placement, keeping its location so a note made for
            // every element is kept once; only its offset and indexed path, such as items[2],
            // change.
            Placement element = at;
            element.pos = pos;
            element.path = at.path + "[" + std::to_string(k) + "]";
            if (!visit(element))
                return std::nullopt;
            const auto end = layField(field, element, scope, false, id);
            if (!end)
                return std::nullopt;
            pos = *end;
        }
    }
    return pos;
}

// Works out the field's own size from contents, else size, else size-eos, checks it against the
// window and any contents, then picks how to lay the field by its type. Returns the offset after
// the field, or nullopt when the sequence must stop. keepValue is false for repeated elements,
// which must not touch the scope under their id.
std::optional<Offset> KsyFieldPlacer::layField(const YAML::Node& field, const Placement& at,
                                               KsyScope& scope, bool keepValue,
                                               const std::string& id) {
    // Records why the field's id cannot be used in a later expression; repeated elements leave
    // that to laySeq.
    const auto unreadable = [&](const KsyText& why) {
        if (keepValue)
            scope.unreadable[id] = why;
    };

    // The window the field itself asks for, when it asks for one.
    std::optional<Offset> size;
    std::optional<std::string> contents;
    if (const YAML::Node contentsNode = key(field, "contents")) {
        contents = contentsBytes(contentsNode, scope, at);
        if (!contents)
            return std::nullopt;
        size = static_cast<Offset>(contents->size());
    } else if (key(field, "size")) {
        const auto value = evaluate(field, "size", KsyValue::Kind::Integer, scope, at.location);
        if (!value)
            return stopped(at, {"its size cannot be evaluated", "サイズ (size) を評価できません"});
        if (value->integer < 0)
            return stopped(at, {"its size is " + std::to_string(value->integer),
                                "サイズが " + grouped(value->integer) + " です"});
        size = value->integer;
    } else if (isTrue(key(field, "size-eos"))) {
        // size-eos takes the rest of the window: at 0x10 in a window ending at 0x40 it is 0x30
        // bytes.
        size = at.windowEnd - at.pos;
    }
    // The size is checked before contents are compared or the type is looked at, so a field that
    // overruns its window halts laying whatever its type.
    if (size && !fits(at.pos, *size, at.windowEnd, at.location))
        return std::nullopt;
    if (contents && !contentsMatch(*contents, at))
        return std::nullopt;

    const YAML::Node typeNode = key(field, "type");
    // A type that is not a scalar, such as a switch-on map, can still be stepped over when the
    // field has a size: its bytes are skipped without a marker.
    if (typeNode && !typeNode.IsScalar()) {
        const KsyText why{"switch-on is not read", "switch-on は読み取りません"};
        unreadable(why);
        if (!size)
            return stopped(at, why);
        note(noteAt(at.location, why, leftUnmarked(*size)));
        return at.pos + *size;
    }
    const std::string_view typeName = scalarText(typeNode);
    if (!spend(typeName.size(), kWorkPerTextByte, at.location))
        return std::nullopt;
    // No type means raw bytes; bytes and both string types are laid the same way, without reading
    // their value.
    const bool isText = typeName.empty() || typeName == "str" || typeName == "strz";
    if (key(field, "process")) {
        const KsyText why{"process is not read", "process は読み取りません"};
        unreadable(why);
        if (!size)
            return stopped(at, why);
        note(noteAt(at.location, why,
                    {"; its " + std::to_string(*size) + " bytes are laid as they are in the file",
                     "。その " + grouped(*size) +
                         " バイトには、ファイルにあるままのものとしてマーカを配置しました"}));
        // Under process, bytes, strings and numbers are marked over the size in the file; a user
        // type's bytes are skipped unmarked.
        if (isText || ksyNumberType(typeName))
            layMarker(field, at, *size);
        return at.pos + *size;
    }

    if (isText) {
        unreadable(typeName.empty() ? KsyText{"byte arrays are not read in expressions",
                                              "バイト列は式の中で読み取りません"}
                                    : KsyText{"strings are not read in expressions",
                                              "文字列は式の中で読み取りません"});
        if (key(field, "valid"))
            note(noteAt(at.location, {"valid of bytes and strings is not checked",
                                      "バイト列と文字列の valid は確かめていません"}));
        if (!size) {
            // Without a size, strz or an explicit terminator is laid by scanning for the
            // terminator byte; a string or byte array with neither has no end to find.
            if (typeName == "strz" || key(field, "terminator"))
                return layTerminated(field, at);
            return stopped(at, {"it has no size", "サイズがありません"});
        }
        layMarker(field, at, *size);
        return at.pos + *size;
    }
    if (ksyNumberType(typeName))
        return layNumber(field, at, scope, keepValue, id, typeName);
    // Bit-sized types stop the sequence even when the field has a size.
    if (isKsyBitType(typeName)) {
        unreadable({"bit-sized integers are not read", "ビット単位の整数は読み取りません"});
        return stopped(at, {"type " + quotedKsyText(typeName) + " is not read",
                            "型 " + quotedKsyText(typeName) + " は読み取りません"});
    }
    std::optional<KsyText> why;
    // A parenthesis in the name marks a type called with arguments; otherwise the name must pass
    // the length and part limits before it is looked up.
    if (typeName.find('(') != std::string_view::npos)
        why = KsyText{"types with arguments are not read", "引数付きの型は読み取りません"};
    else
        why = typePathTooLong(typeName);
    std::optional<TypeContext> type;
    if (!why) {
        type = findType(typeName, *at.type);
        if (!type)
            why = KsyText{"type " + quotedKsyText(typeName) + " is not defined",
                          "型 " + quotedKsyText(typeName) + " は定義されていません"};
    }
    // An unusable user type is handled like switch-on: with a size its bytes are skipped unmarked,
    // without one the sequence stops.
    if (why) {
        unreadable(*why);
        if (!size)
            return stopped(at, *why);
        note(noteAt(at.location, *why, leftUnmarked(*size)));
        return at.pos + *size;
    }
    return layUserType(*type, at, size, scope, keepValue, id);
}

// Reads the number only when its value will be stored or checked against valid, and lays a marker
// of the type's width whenever it fits, even when the byte order is unknown or the number is a
// float. The byte order is the type's own, as in u4be, else the enclosing type's.
std::optional<Offset> KsyFieldPlacer::layNumber(const YAML::Node& field, const Placement& at,
                                                KsyScope& scope, bool keepValue,
                                                const std::string& id, std::string_view typeName) {
    const KsyNumberType number = *ksyNumberType(typeName);
    // A size beside a number type is not Kaitai Struct; the type's width is what it reads.
    if (!fits(at.pos, number.width, at.windowEnd, at.location))
        return std::nullopt;
    const std::optional<bool> bigEndian = number.bigEndian ? number.bigEndian : at.type->bigEndian;
    const bool checked = bool(key(field, "valid"));
    const KsyText notChecked{"; its valid is not checked", "。valid は確かめていません"};
    // A one-byte number needs no byte order, so only wider ones are held back when none is given;
    // their value stays unknown and valid is skipped.
    if (number.width > 1 && !bigEndian) {
        note(noteAt(at.location,
                    {"type " + std::string(typeName) + " has no byte order (meta/endian)",
                     "型 " + std::string(typeName) + " のバイト順 (meta/endian) がありません"},
                    checked ? notChecked : KsyText{}));
        if (keepValue)
            scope.unreadable[id] = {"its byte order is not given", "バイト順がありません"};
    } else if (number.isFloat) {
        if (checked)
            note(noteAt(at.location, {"valid of floating-point numbers is not checked",
                                      "浮動小数点数の valid は確かめていません"}));
        if (keepValue)
            scope.unreadable[id] = {"floating-point numbers are not read in expressions",
                                    "浮動小数点数は式の中で読み取りません"};
    } else if (keepValue || checked) {
        std::array<std::uint8_t, 8> bytes{};
        // The bytes lie inside the window, so a short read here is a read failure and halts all
        // laying.
        if (m_source.readAt(at.pos, {bytes.data(), static_cast<std::size_t>(number.width)}) !=
            number.width) {
            halt(noteAt(at.location,
                        {"the file cannot be read at offset " + std::to_string(at.pos),
                         "オフセット " + hex(at.pos) + " でファイルを読めません"},
                        stopsThere()));
            return std::nullopt;
        }
        // value_or(false) matters only for one-byte numbers, which have no order and read the same
        // either way.
        const std::int64_t value = numberFrom(bytes, number, bigEndian.value_or(false));
        if (checked && !valueValid(field, value, scope, at))
            return std::nullopt;
        // Only a field that is not repeated stores its integer under its id for later expressions.
        if (keepValue)
            scope.values[id] = KsyValue::ofInteger(value);
    }
    layMarker(field, at, number.width);
    return at.pos + number.width;
}

// Turns contents into the bytes to compare. A scalar is taken as its own bytes. In a list each
// element is evaluated as an expression: an integer 0 to 255 adds one byte, one outside that range
// stops the sequence, and anything else, including text that fails to evaluate, adds its text as
// it is, so [137, PNG] gives four bytes. The total is checked against the contents limit before
// each addition, and too much halts laying.
std::optional<std::string>
KsyFieldPlacer::contentsBytes(const YAML::Node& node, const KsyScope& scope, const Placement& at) {
    const auto tooLarge = [&]() -> std::optional<std::string> {
        halt(noteAt(
            at.location,
            {"its contents are more than " + std::to_string(m_limits.contentsBytes) + " bytes",
             "contents が " + grouped(static_cast<std::int64_t>(m_limits.contentsBytes)) +
                 " バイトを超えています"},
            stopsThere()));
        return std::nullopt;
    };
    const KsyText notBytes{"contents is not a string or a list of bytes and strings",
                           "contents が文字列でも、バイトと文字列のリストでもありません"};
    if (node.IsScalar()) {
        if (node.Scalar().size() > m_limits.contentsBytes)
            return tooLarge();
        if (!spend(node.Scalar().size(), kWorkPerTextByte, at.location))
            return std::nullopt;
        return node.Scalar();
    }
    if (!node.IsSequence()) {
        stopped(at, notBytes);
        return std::nullopt;
    }
    std::string bytes;
    for (const auto& element : node) {
        if (!element.IsScalar()) {
            stopped(at, notBytes);
            return std::nullopt;
        }
        const std::string& text = element.Scalar();
        // Charged for one byte more than its text, so even an empty element costs work.
        if (!spend(text.size() + 1, kWorkPerExpressionByte, at.location))
            return std::nullopt;
        const auto value = evaluateKsyExpression(text, scope, m_limits);
        const auto* number = std::get_if<KsyValue>(&value);
        const bool isByte = number && number->kind == KsyValue::Kind::Integer;
        if (isByte && (number->integer < 0 || number->integer > 255)) {
            stopped(at, notBytes);
            return std::nullopt;
        }
        if (bytes.size() + (isByte ? 1 : text.size()) > m_limits.contentsBytes)
            return tooLarge();
        if (isByte)
            bytes += static_cast<char>(number->integer);
        else
            bytes += text;
    }
    return bytes;
}

// Lays a user type as a child sequence one level deeper, in a child scope owned by the current
// one, so the structure value stored under the id stays valid as long as that scope. The child's
// window ends at the field's own size when it has one, else at the enclosing window's end.
std::optional<Offset> KsyFieldPlacer::layUserType(const TypeContext& type, const Placement& at,
                                                  std::optional<Offset> size, KsyScope& scope,
                                                  bool keepValue, const std::string& id) {
    // The top sequence is depth 0; with typeDepth 8, a field at depth 6 may open depth 7, and one
    // at depth 7 halts.
    if (at.depth + 1 >= m_limits.typeDepth) {
        halt(noteAt(at.location,
                    {"types nest more than " + std::to_string(m_limits.typeDepth) + " deep",
                     "型の入れ子が " + std::to_string(m_limits.typeDepth) + " 段を超えています"},
                    stopsThere()));
        return std::nullopt;
    }
    TypeContext inner = type;
    // The found type's own meta/endian overrides the order it inherits from the type where it was
    // found.
    inner.bigEndian = byteOrderOf(type.node, type.bigEndian, type.path);
    auto child = std::make_unique<KsyScope>();
    child->parent = &scope;
    // The top scope has no root of its own, so its children take the top scope itself as root, and
    // deeper scopes pass it on.
    child->root = scope.root ? scope.root : &scope;
    KsyScope& childScope = *child;
    scope.children.push_back(std::move(child));
    // Stored before the child is laid, so the structure value exists even when laying inside it
    // stops partway.
    if (keepValue)
        scope.values[id] = KsyValue::ofStructure(&childScope);
    const Offset windowEnd = size ? at.pos + *size : at.windowEnd;
    const auto end = laySeq(inner, at.pos, windowEnd, at.depth + 1, at.path + ".", childScope);
    if (m_halted)
        return std::nullopt;
    // A field with a size of its own ends there whatever its children took; without one it
    // ends where they do, and where they stopped early nothing after it can be placed.
    if (size)
        return windowEnd;
    if (!end)
        note(noteAt(at.location, {"its end is not known", "終わりが分かりません"}, notLaidAfter()));
    return end;
}

// Finds where a string or byte array without a size ends by scanning from the field's offset for
// the terminator byte, up to the window's end. The terminator defaults to 0, and consume and
// eos-error default to true. With the field at 100 and the terminator at 107, consume lays 8 bytes
// and returns 108; without consume it lays 7 and returns 107.
std::optional<Offset> KsyFieldPlacer::layTerminated(const YAML::Node& field, const Placement& at) {
    const std::string_view encoding = scalarText(key(field, "encoding"));
    if (!spend(encoding.size(), kWorkPerTextByte, at.location))
        return std::nullopt;
    // Any encoding whose name contains 16 or 32 is refused, since a single terminator byte is all
    // this scan looks for.
    if (encoding.find("16") != std::string_view::npos ||
        encoding.find("32") != std::string_view::npos) {
        const std::string shown = quotedKsyText(encoding);
        return stopped(at, {"strings of " + shown + " without a size are not read",
                            "サイズのない " + shown + " の文字列は読み取りません"});
    }
    int terminator = 0;
    if (key(field, "terminator")) {
        // An empty scope, so a terminator cannot refer to earlier fields.
        KsyScope none;
        const auto value =
            evaluate(field, "terminator", KsyValue::Kind::Integer, none, at.location);
        if (!value || value->integer < 0 || value->integer > 255)
            return stopped(at, {"its terminator is not a byte",
                                "終端 (terminator) が 1 バイトの値ではありません"});
        terminator = static_cast<int>(value->integer);
    }
    const bool consume = !key(field, "consume") || isTrue(key(field, "consume"));
    const bool eosError = !key(field, "eos-error") || isTrue(key(field, "eos-error"));
    // Reads in 64 KiB blocks and asks about progress before each, so a long scan can be cancelled.
    std::vector<std::uint8_t> block(64 * 1024);
    for (Offset pos = at.pos; pos < at.windowEnd;) {
        m_reached = std::max(m_reached, pos);
        if (!keepGoing())
            return std::nullopt;
        const auto want = static_cast<std::size_t>(
            std::min<Offset>(static_cast<Offset>(block.size()), at.windowEnd - pos));
        const auto got = m_source.readAt(pos, {block.data(), want});
        // A failed or empty read ends the scan as if the window had ended, leaving eos-error to
        // decide what follows.
        if (got <= 0)
            break;
        const auto* hit =
            std::find(block.data(), block.data() + got, static_cast<std::uint8_t>(terminator));
        if (hit != block.data() + got) {
            const Offset found = pos + (hit - block.data());
            const Offset end = consume ? found + 1 : found;
            layMarker(field, at, end - at.pos);
            return end;
        }
        pos += got;
    }
    // With eos-error false, the whole rest of the window becomes the field.
    if (!eosError) {
        layMarker(field, at, at.windowEnd - at.pos);
        return at.windowEnd;
    }
    const KsyText end = pastEndOf(at.windowEnd == m_source.size());
    halt(noteAt(at.location,
                {"no terminator before the end of " + end.english,
                 end.japanese + "の終わりまでに終端がありません"},
                stopsThere()));
    return std::nullopt;
}

} // namespace byzel
