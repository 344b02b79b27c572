#include "core/workflow/documentworkflow.h"

#include "core/markerfile/markerfile.h"
#include "core/markers/stepnames.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

namespace byzel {

bool DocumentWorkflow::quoteMarkers() {
    if (!m_work.markers().empty() &&
        showMessage(m_ui, msg::AskOverwriteMarkers, {}, BoxStyle::YesNo) != Yes)
        return false;
    const std::string path = chooseMarkerFile();
    if (path.empty())
        return false;
    if (m_work.modified() && !confirmSave())
        return false;
    // Read before anything is dropped: a file that cannot be read costs the user nothing.
    auto contents = readMarkerFile(path, m_ui);
    if (!contents)
        return false;

    m_work.markers().assign(std::move(contents->records));
    m_work.setMarkerFilePath(std::string(kUnnamedMarkerFile));
    m_work.searchHit() = {};
    m_view.hidePopup();
    if (!m_work.markers().isSorted())
        m_work.markers().sortMarkPosition(m_work.markers().count());
    // Unsaved until the user saves them somewhere: no step back leads to a saved file now.
    m_work.history().forgetSaved();
    m_work.recordStep(std::string(stepname::kQuoteMarkers));
    m_view.repaint();
    return true;
}

} // namespace byzel
