#include "core/structure/ksyimport.h"

#include "core/dumpfile/bytesource.h"
#include "core/structure/ksylayer.h"

#include <yaml-cpp/yaml.h>

namespace byzel {

std::variant<KsyLaying, KsyRefusal> layKsyDescription(std::string_view description,
                                                      const ByteSource& source, Offset at) {
    YAML::Node root;
    try {
        root = YAML::Load(std::string(description));
    } catch (const YAML::Exception& e) {
        return KsyRefusal{"the description is not YAML (" + e.msg + ", line " +
                          std::to_string(e.mark.line + 1) + ")"};
    }
    if (!root.IsMap())
        return KsyRefusal{"the description is not a Kaitai Struct description (a YAML map)"};
    if (!root["seq"] || !root["seq"].IsSequence())
        return KsyRefusal{"the description has no top-level seq to lay"};
    if (at < 0 || at >= source.size())
        return KsyRefusal{"offset " + std::to_string(at) + " lies past the end of the file (" +
                          std::to_string(source.size()) + " bytes)"};
    KsyLaying laying;
    try {
        KsyLayer(source, laying).layDescription(root, at);
    } catch (const YAML::Exception& e) {
        // Keys of the wrong shape deep inside; what was laid before stays.
        laying.notes.push_back("the description could not be read further (" + e.msg + ")");
    }
    return laying;
}

} // namespace byzel
