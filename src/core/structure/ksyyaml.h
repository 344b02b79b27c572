#pragma once

#include "core/structure/ksylimits.h"
#include "core/structure/ksytext.h"
#include "core/ui/progress.h"

#include <yaml-cpp/yaml.h>

#include <string_view>
#include <variant>

namespace byzel {

// Why a description cannot be laid at all.
struct KsyRefusal {
    KsyText reason;
};

// The work was stopped by the user (or a termination signal) through its progress function.
struct KsyCancelled {};

// The YAML of a description as a tree, read within limits: its size, how many nodes it has
// before and after its aliases are expanded, how deep it nests and how many entries a list or
// map holds are all counted while the text is read, before any node is built. A document past
// any bound is refused, with the line where it went past. Progress is told in bytes of text
// read; when it returns false, reading stops.
[[nodiscard]] std::variant<YAML::Node, KsyRefusal, KsyCancelled>
loadKsyYaml(std::string_view text, const KsyLimits& limits, const ProgressFn& progress);

} // namespace byzel
