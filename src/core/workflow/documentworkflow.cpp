/*
 * Starts and ends the one work. confirmSave asks before unsaved changes are lost. closeWork calls
 * it and then forgetWork, which resets the dump file, markers, names, fingerprint and history.
 * newWork, openWork and openAsNewWork pick files through the UiPort and begin new work, and the
 * settings store remembers the last dump file chosen. Each path asks its questions before anything
 * is closed or cleared, so a cancel at any point leaves the current work as it was.
 */
#include "core/workflow/documentworkflow.h"

#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

#include <algorithm>
#include <utility>

namespace byzel {

DocumentWorkflow::DocumentWorkflow(Work& work, ViewState& viewState, WorkView& view, UiPort& ui,
                                   SettingsStore& settings, RecentFileList& recentFiles,
                                   std::string programFolder)
    : m_work(work), m_viewState(viewState), m_view(view), m_ui(ui), m_settings(settings),
      m_recentFiles(recentFiles), m_programFolder(std::move(programFolder)) {}

bool DocumentWorkflow::confirmSave() {
    // With no work open, or nothing changed, there is nothing to lose, so no question is asked.
    if (!m_work.isOpen() || !m_work.modified())
        return true;
    const int id = m_work.isUnnamed() ? msg::AskSaveUnnamed : msg::AskSaveChanges;
    switch (showMessage(m_ui, id, {}, BoxStyle::YesNoCancel)) {
    case Cancel:
        return false;
    case No:
        return true;
    default:
        // A save that fails keeps the work open, so nothing unsaved is thrown away; a chooser
        // the user cancels means "do not save" and lets the work go.
        if (!m_work.isUnnamed())
            return saveWork();
        return saveWorkAs() != SaveOutcome::Failed;
    }
}

bool DocumentWorkflow::closeWork() {
    if (!m_work.isOpen())
        return true;
    if (m_work.modified()) {
        if (!confirmSave())
            return false;
        // confirmSave has settled the changes, either by saving them or because the user declined,
        // so the flag is cleared before the work is forgotten.
        m_work.setModified(false);
    }
    m_view.hidePopup();
    forgetWork();
    return true;
}

void DocumentWorkflow::forgetWork() {
    // Clearing this name means a later save of another work is not held back by the old file's
    // unread extension.
    m_fileWithUnreadExtension.clear();
    m_work.dump().close();
    m_work.markers().clear();
    m_work.header().clearDumpPath();
    // Resets the work to the unnamed state that openAsNewWork also starts from. The fingerprint is
    // dropped and the undo history restarts from the emptied work.
    m_work.setMarkerFilePath(std::string(kUnnamedMarkerFile));
    m_work.searchHit() = {};
    m_work.holdFingerprint(std::nullopt, std::nullopt);
    m_work.startHistory();
    m_view.layOut();
}

std::string DocumentWorkflow::chooseDumpFile() {
    FileDialogRequest request;
    request.title = "ダンプリストを表示するファイルを指定";
    request.filter = "すべてのファイル(*.*)|*.*||";
    // The chooser opens where the last chosen dump file was. A new choice is written back only
    // when the user did not cancel.
    request.initialPath = m_settings.readText(section::Last, key::OpenFile);
    std::string path = m_ui.chooseOpenFile(request);
    if (!path.empty())
        m_settings.writeText(section::Last, key::OpenFile, path);
    return path;
}

void DocumentWorkflow::newWork() {
    if (!confirmSave())
        return;
    const std::string path = chooseDumpFile();
    // The chooser comes before closeWork, so cancelling it keeps the current work open and
    // unchanged.
    if (path.empty() || !closeWork())
        return;
    openAsNewWork(path);
}

std::string DocumentWorkflow::chooseMarkerFile() {
    FileDialogRequest request;
    request.title = "マーカファイルを指定";
    request.filter = "マーカファイル(*.mkg)|*.mkg||";
    request.defaultExtension = "mkg";
    std::string path = m_ui.chooseOpenFile(request);
    // A name without the marker extension comes back empty, and callers treat it the same as a
    // cancel.
    return hasMarkerFileExtension(path) ? path : std::string();
}

void DocumentWorkflow::openWork() {
    const std::string path = chooseMarkerFile();
    if (path.empty())
        return;
    // Only a file that loaded is entered in the recent list.
    if (loadMarkerFile(path))
        m_recentFiles.add(path);
}

bool DocumentWorkflow::openAsNewWork(const std::string& path) {
    // The length check comes first, so a path the marker file could not store is refused before
    // any dump file is opened.
    if (refuseLongPath(path) || !openDumpFile(path))
        return false;
    (void)m_work.header().setDumpPath(path);
    m_work.markers().clear();
    // A new unnamed work has no fingerprint yet, so re-finding has nothing to check against until
    // one is taken.
    m_work.holdFingerprint(std::nullopt, std::nullopt);
    m_work.setMarkerFilePath(std::string(kUnnamedMarkerFile));
    m_work.startHistory();
    // Leftovers are offered last, once the dump file is open and the work is set up.
    offerToRemoveLeftovers(path);
    return true;
}

} // namespace byzel
