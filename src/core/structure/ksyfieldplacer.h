#pragma once

#include "core/structure/ksyimport.h"
#include "core/structure/ksyscope.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <set>
#include <string>

namespace byzel {

class KsyKeys;

// Lays the fields of a parsed description over a source, one seq after the other, collecting
// markers and notes into a KsyLaying, within the limits of the options.
class KsyFieldPlacer {
public:
    KsyFieldPlacer(const ByteSource& source, KsyLaying& laying, KsyKeys& keys,
                   const KsyLayOptions& options, const ProgressFn& progress)
        : m_source(source), m_laying(laying), m_keys(keys), m_options(options),
          m_limits(options.limits), m_progress(progress) {}

    // False when the progress function stopped the work.
    bool layDescription(const YAML::Node& root, Offset at);

private:
    // A user type as the description nests it: lookups of type names and the byte order go
    // from a type to the types around it.
    struct TypeContext {
        YAML::Node node;
        std::string path; // "" for the top level, else "types/header/" and so on
        const TypeContext* enclosing = nullptr;
        std::optional<bool> bigEndian;
    };

    // Where one field is laid: its place in the stream, the window it must stay in, and how
    // it is named in remarks and notes.
    struct Placement {
        const TypeContext* type = nullptr;
        Offset pos = 0;
        Offset windowEnd = 0;
        int depth = 0;
        std::string path;     // "header.flags", "entries[2]"
        std::string location; // "types/header/seq/2 (flags)"
    };

    // Lays the seq of type from `from`; the offset after its last field, or nothing when a
    // field's size could not be known (or laying stopped), so that what follows cannot be
    // placed.
    std::optional<Offset> laySeq(const TypeContext& type, Offset from, Offset windowEnd, int depth,
                                 const std::string& pathPrefix, KsyScope& scope);
    // Lays one field (one element of a repeated one); the offset after it, or nothing.
    std::optional<Offset> layField(const YAML::Node& field, const Placement& at, KsyScope& scope,
                                   bool keepValue, const std::string& id);
    std::optional<Offset> layNumber(const YAML::Node& field, const Placement& at, KsyScope& scope,
                                    bool keepValue, const std::string& id,
                                    std::string_view typeName);
    std::optional<Offset> layUserType(const TypeContext& type, const Placement& at,
                                      std::optional<Offset> size, KsyScope& scope, bool keepValue,
                                      const std::string& id);
    std::optional<Offset> layTerminated(const YAML::Node& field, const Placement& at);

    // The user type a type path names, or why it cannot be looked up (a path past the limits).
    [[nodiscard]] std::optional<TypeContext> findType(std::string_view name,
                                                      const TypeContext& from);
    [[nodiscard]] std::optional<KsyText> typePathTooLong(std::string_view name) const;
    [[nodiscard]] std::optional<bool>
    byteOrderOf(const YAML::Node& typeNode, std::optional<bool> inherited, const std::string& path);
    // The value of an expression key of field as an integer or truth value; nothing, with a
    // note, when it cannot be had.
    std::optional<KsyValue> evaluate(const YAML::Node& field, const char* key,
                                     KsyValue::Kind wanted, const KsyScope& scope,
                                     const std::string& location);
    std::optional<KsyValue> evaluateNode(const YAML::Node& node, const std::string& what,
                                         KsyValue::Kind wanted, const KsyScope& scope,
                                         const std::string& location);
    // The bytes a contents key asks for; nothing, with a note, when they cannot be had.
    std::optional<std::string> contentsBytes(const YAML::Node& node, const KsyScope& scope,
                                             const Placement& at);
    // Checks the file's bytes, or a number's value, against what the field demands: true to go
    // on laying, false when laying stops there.
    [[nodiscard]] bool contentsMatch(const std::string& contents, const Placement& at);
    [[nodiscard]] bool valueValid(const YAML::Node& field, std::int64_t value,
                                  const KsyScope& scope, const Placement& at);
    [[nodiscard]] bool mismatch(const Placement& at, const KsyText& what);
    [[nodiscard]] bool fits(Offset pos, Offset size, Offset windowEnd, const std::string& location);
    void layMarker(const YAML::Node& field, const Placement& at, Offset size);

    // Counts a field visited and the work of naming it; false when laying stops there.
    [[nodiscard]] bool visit(const Placement& at);
    // Counts the work of handling bytes of text at a cost per byte; false when laying stops
    // there.
    [[nodiscard]] bool spend(std::size_t bytes, std::int64_t perByte, const std::string& where);
    // Tells how far laying reached and asks whether to go on; false when it is to stop.
    [[nodiscard]] bool keepGoing();

    YAML::Node key(const YAML::Node& node, std::string_view name);
    void note(KsyText text);
    void halt(KsyText text);
    // The notes for a field that ends its seq, or its bytes left out, and so on.
    std::optional<Offset> stopped(const Placement& at, const KsyText& why);

    const ByteSource& m_source;
    KsyLaying& m_laying;
    KsyKeys& m_keys;
    const KsyLayOptions& m_options;
    const KsyLimits& m_limits;
    const ProgressFn& m_progress;
    std::set<std::string> m_noted;
    bool m_halted = false;
    bool m_cancelled = false;
    Offset m_start = 0;
    Offset m_reached = 0;
    std::int64_t m_fieldsVisited = 0;
    std::int64_t m_work = 0;
    std::int64_t m_nextProgress = 0;
};

} // namespace byzel
