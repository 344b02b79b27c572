/*
 * Answers key lookups in the maps of a description. Maps of up to kDirectEntries entries go
 * straight to yaml-cpp's lookup. Larger ones get a sorted index, built on first use and kept in
 * m_indexes under the map's start position in the text, so later lookups in the same map search
 * that index.
 */
#include "core/structure/ksykeys.h"

namespace byzel {
namespace {

// Maps this small are looked through directly: quicker than an index, and cheap whatever
// they are looked up for.
constexpr std::size_t kDirectEntries = 16;

YAML::Node missing() {
    return YAML::Node(YAML::NodeType::Undefined);
}

} // namespace

YAML::Node KsyKeys::get(const YAML::Node& node, std::string_view key) {
    if (!node.IsMap())
        return missing();
    if (node.size() <= kDirectEntries) {
        const YAML::Node& constNode = node;
        // Looking up through the const node only reads, so a missing key is not added to the
        // description's map.
        const YAML::Node value = constNode[std::string(key)];
        return value ? value : missing();
    }
    const Index& index = indexOf(node);
    const auto found = index.values.find(key);
    return found == index.values.end() ? missing() : found->second;
}

const KsyKeys::Index& KsyKeys::indexOf(const YAML::Node& map) {
    // Where the map starts in the text is the cheap first key; two maps starting at the same place
    // are told apart by the identity check below.
    const std::size_t place = static_cast<std::size_t>(map.Mark().pos);
    const auto [first, last] = m_indexes.equal_range(place);
    for (auto it = first; it != last; ++it)
        if (it->second.map.is(map))
            return it->second;
    Index index{map, {}};
    // Keys that are not scalars have no text to look up by and are left out; emplace never
    // replaces a key already present, so of a duplicated key the first entry stays.
    for (const auto& entry : map)
        if (entry.first.IsScalar())
            index.values.emplace(entry.first.Scalar(), entry.second);
    return m_indexes.emplace(place, std::move(index))->second;
}

} // namespace byzel
