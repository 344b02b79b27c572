/*
 * Follows the background copy that the dump file is read through. settleDumpCopy acts on what
 * settling the copy reported. finishDumpCopy runs the wait through the runner until no copy is
 * pending. reloadChangedDumpFile reopens a file that changed while it was read directly. Both
 * reopen paths keep the view at the same top row.
 */
#include "core/workflow/documentworkflow.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

namespace byzel {

void DocumentWorkflow::settleDumpCopy() {
    switch (m_work.dump().settleWorkingCopy()) {
    case CopyOutcome::SourceChanged: {
        // The path is copied because reopenDumpFile first closes the dump file it came from.
        const std::string path = m_work.dump().path();
        showMessage(m_ui, msg::ChangedWhileCopying, path + "\n", BoxStyle::Information);
        reopenDumpFile(path, true);
        break;
    }
    case CopyOutcome::Switched:
    case CopyOutcome::Failed:
        // Nothing the view shows changed; whatever shows the copy's progress follows.
        m_view.repaint();
        break;
    case CopyOutcome::None:
        break;
    }
}

bool DocumentWorkflow::finishDumpCopy(const PassRunner& runner) {
    // copyPending is checked again after each settle, because a settle that reopens the file may
    // leave another copy pending.
    while (m_work.dump().copyPending()) {
        const DumpFile& dump = m_work.dump();
        if (!runner(
                [&dump](const ProgressFn& progress) { return dump.waitForWorkingCopy(progress); }))
            return false;
        settleDumpCopy();
    }
    // A reopen that failed leaves the work without a dump file, so the result is whether the work
    // is still open.
    return m_work.isOpen();
}

bool DocumentWorkflow::reloadChangedDumpFile() {
    if (!m_work.dump().changedOnDisk())
        return false;
    const std::string path = m_work.dump().path();
    showMessage(m_ui, msg::DumpFileChanged, path + "\n", BoxStyle::Information);
    reopenDumpFile(path, true);
    return true;
}

} // namespace byzel
