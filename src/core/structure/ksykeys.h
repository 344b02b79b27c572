#pragma once

#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace byzel {

// Looks keys up in the maps of a description. yaml-cpp compares the key with every entry of a
// map in turn, converting each to text: a map of thousands of keys, looked up for every field
// laid, would keep a laying busy for hours. Larger maps are indexed once, on first use.
class KsyKeys {
public:
    // The value of key in node; an undefined node when node is no map or has no such key. Of
    // a key written twice, the first counts, as with yaml-cpp.
    [[nodiscard]] YAML::Node get(const YAML::Node& node, std::string_view key);

private:
    struct Index {
        YAML::Node map;
        std::map<std::string, YAML::Node, std::less<>> values;
    };
    const Index& indexOf(const YAML::Node& map);

    // By where each map starts in the text; maps that start at the same place (a map that is
    // the first key of another) are told apart by identity.
    std::unordered_multimap<std::size_t, Index> m_indexes;
};

} // namespace byzel
