#include "core/workflow/documentworkflow.h"

#include "core/text/messages.h"
#include "core/text/storedpath.h"
#include "core/ui/uiport.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

#include <algorithm>
#include <utility>

namespace byzel {

bool DocumentWorkflow::openDumpFile(const std::string& path, Offset topRow, UniqueFd content) {
    if (!m_work.dump().open(path, m_ui, std::move(content)))
        return false;
    // A rewritten file may have shrunk: the top row stays on the last page.
    const Offset lastTop = m_work.dump().totalRows() - m_viewState.visibleRows;
    m_viewState.topRow = std::clamp<Offset>(topRow, 0, std::max<Offset>(lastTop, 0));
    m_viewState.remarkStart = 0;
    m_view.layOut();
    return true;
}

bool DocumentWorkflow::reopenDumpFile(const std::string& path, bool keepView, UniqueFd content) {
    const Offset topRow = keepView ? m_viewState.topRow : 0;
    m_work.dump().close();
    m_work.header().clearDumpPath();
    if (refuseLongPath(path)) {
        m_view.layOut();
        return false;
    }
    (void)m_work.header().setDumpPath(path);
    if (openDumpFile(path, topRow, std::move(content))) {
        // Another file than before: anything a killed program left beside it is news.
        if (!keepView)
            offerToRemoveLeftovers(path);
        return true;
    }
    m_view.layOut();
    return false;
}

bool DocumentWorkflow::refuseLongPath(const std::string& path) {
    if (storedPathLength(path) <= kMaxStoredPathBytes)
        return false;
    showMessage(m_ui, msg::PathTooLong, path + "\n", BoxStyle::Error);
    return true;
}

bool DocumentWorkflow::replaceDumpFile() {
    const std::string path = chooseDumpFile();
    // A path the marker file cannot hold is refused while the current dump file is still open:
    // with it closed the work would no longer count as open, and its markers could be dropped
    // without the save question.
    if (path.empty() || refuseLongPath(path) || !reopenDumpFile(path))
        return false;
    m_work.setModified(true);
    offerRefind();
    return true;
}

} // namespace byzel
