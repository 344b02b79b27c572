#include "core/workflow/work.h"

namespace byzel {

void Work::setMarkerFilePath(std::string path) {
    m_markerFilePath = std::move(path);
    tellTitle();
}

void Work::setModified(bool flag) {
    m_modified = flag;
    tellTitle();
}

void Work::tellTitle() const {
    if (m_titleListener)
        m_titleListener(title());
}

} // namespace byzel
