#include "core/workflow/documentworkflow.h"

#include "core/markerfile/markerfile.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/dumprelocation.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

#include <algorithm>

namespace byzel {

bool DocumentWorkflow::loadMarkerFile(const std::string& path) {
    // Read first: a file that is not a marker file must not cost the user the current work.
    if (!readMarkerFile(path, m_ui, ExtensionNotes::Untold) || !closeWork())
        return false;
    // Read again: closing may just have saved the current work into this very file. What of
    // it cannot be read is told of now, as it is what the work is opened from.
    auto contents = readMarkerFile(path, m_ui);
    if (!contents)
        return false;
    if (contents->extension.leavesContentUnread())
        m_fileWithUnreadExtension = path;
    m_work.header() = contents->header;
    m_work.markers().assign(std::move(contents->records));

    const auto found = locateDumpFile(path);
    if (!found) {
        forgetWork();
        return false;
    }
    const bool relocated = found->relocated;
    if (!found->asStored && !m_work.header().setDumpPath(found->path)) {
        showMessage(m_ui, msg::PathTooLong, found->path + "\n", BoxStyle::Error);
        forgetWork();
        return false;
    }
    if (!m_work.markers().isSorted())
        m_work.markers().sortMarkPosition(m_work.markers().count());
    m_view.repaint();
    m_work.setMarkerFilePath(path);
    m_work.startHistory();
    // A dump file found elsewhere leaves the work changed, so that saving records the new place.
    if (relocated)
        m_work.setModified(true);
    offerToRemoveLeftovers(m_work.dump().path());
    // Whether it still describes this dump file is only known once it is checked.
    m_work.holdFingerprint(std::move(contents->fingerprint), std::nullopt);
    offerRefind();
    return true;
}

std::optional<DocumentWorkflow::FoundDumpFile>
DocumentWorkflow::locateDumpFile(const std::string& markerFilePath) {
    const auto stored = m_work.header().dumpPathCandidates();
    for (auto& place : dumpFilePlaces(m_work.header(), m_programFolder, markerFilePath))
        if (openDumpFile(place.path)) {
            const bool asStored =
                std::find(stored.begin(), stored.end(), place.path) != stored.end();
            return FoundDumpFile{std::move(place.path), place.moved, asStored};
        }
    if (showMessage(m_ui, msg::AskLocateDumpFile, {}, BoxStyle::YesNo) != Yes)
        return std::nullopt;
    std::string chosen = chooseDumpFile();
    if (chosen.empty() || !openDumpFile(chosen))
        return std::nullopt;
    return FoundDumpFile{std::move(chosen), true, false};
}

} // namespace byzel
