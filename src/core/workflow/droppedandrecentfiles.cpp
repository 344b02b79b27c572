/*
 * Handles dropped files and picks from the recent-file list. A drop must hold exactly one file,
 * which is routed by its kind. A folder is refused and a marker file loads through loadMarkerFile.
 * Any other file either replaces the dump file under the current markers or starts a new work.
 */
#include "core/workflow/documentworkflow.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/work.h"

#include <filesystem>

namespace byzel {

void DocumentWorkflow::dropFiles(const std::vector<std::string>& paths) {
    // Both an empty drop and a drop of several files are refused.
    if (paths.size() != 1) {
        showMessage(m_ui, msg::DropOneFile, {}, BoxStyle::Error);
        return;
    }
    const std::string& path = paths.front();
    // On an error, is_directory reports false, so a path that cannot be checked goes on to the
    // other cases.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        showMessage(m_ui, msg::FolderRefused, {}, BoxStyle::Information);
        return;
    }
    if (hasMarkerFileExtension(path)) {
        loadMarkerFile(path);
        return;
    }
    if (m_work.isOpen()) {
        // Yes, the default case, goes on to start a new work on the dropped file.
        switch (showMessage(m_ui, msg::AskNewWorkOrSwapDump, {}, BoxStyle::YesNoCancel)) {
        case Cancel:
            return;
        case No:
            // The markers stay, laid over the new file's bytes.
            reopenDumpFile(path);
            return;
        default:
            break;
        }
    }
    // closeWork asks about unsaved changes. A cancel there keeps the current work and opens
    // nothing.
    if (closeWork())
        openAsNewWork(path);
}

bool DocumentWorkflow::openRecentFile(int n) {
    const std::string path = m_recentFiles.entry(n);
    if (path.empty())
        return false;
    std::error_code ignored;
    // A missing file is offered for removal from the list and never loaded.
    if (!std::filesystem::exists(path, ignored)) {
        if (showMessage(m_ui, msg::AskRemoveRecent, path + "\n", BoxStyle::YesNo) == Yes)
            m_recentFiles.remove(n);
        return false;
    }
    // The entry is added again before loading, so it stays listed even when loading then fails.
    m_recentFiles.add(path);
    return loadMarkerFile(path);
}

} // namespace byzel
