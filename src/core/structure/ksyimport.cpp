#include "core/structure/ksyimport.h"

namespace byzel {

std::variant<KsyLaying, KsyRefusal> layKsyDescription(std::string_view, const ByteSource&,
                                                      Offset) {
    return KsyRefusal{"not built yet"};
}

} // namespace byzel
