#pragma once

#include "core/structure/ksyimport.h"
#include "core/structure/ksyscope.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <set>
#include <string>

namespace byzel {

// Lays the fields of a parsed description over a source, one seq after the other, collecting
// markers and notes into a KsyLaying.
class KsyLayer {
public:
    KsyLayer(const ByteSource& source, KsyLaying& laying) : m_source(source), m_laying(laying) {}

    void layDescription(const YAML::Node& root, Offset at);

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
    std::optional<Offset> layUserType(const TypeContext& type, const Placement& at,
                                      std::optional<Offset> size, KsyScope& scope, bool keepValue,
                                      const std::string& id);
    std::optional<Offset> layTerminated(const YAML::Node& field, const Placement& at);

    [[nodiscard]] std::optional<TypeContext> findType(std::string_view name,
                                                      const TypeContext& from) const;
    [[nodiscard]] std::optional<bool>
    byteOrderOf(const YAML::Node& typeNode, std::optional<bool> inherited, const std::string& path);
    // The value of an expression key of field as an integer or truth value; nothing, with a
    // note, when it cannot be had.
    std::optional<KsyValue> evaluate(const YAML::Node& field, const char* key,
                                     KsyValue::Kind wanted, const KsyScope& scope,
                                     const std::string& location);
    [[nodiscard]] bool fits(Offset pos, Offset size, Offset windowEnd, const std::string& location);
    void layMarker(const YAML::Node& field, const Placement& at, Offset size);
    void note(std::string text);
    void halt(std::string text);

    const ByteSource& m_source;
    KsyLaying& m_laying;
    std::set<std::string> m_noted;
    bool m_halted = false;
    long m_fieldsLaid = 0;
};

} // namespace byzel
