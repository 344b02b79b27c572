#include "core/workflow/documentworkflow.h"

#include "core/markerfile/markerfile.h"
#include "core/markerfile/widemarkers.h"
#include "core/refind/applyrefound.h"
#include "core/refind/fingerprint.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/work.h"
#include "core/workflow/workfiles.h"
#include "core/workflow/worktitle.h"

#include <algorithm>

namespace byzel {
namespace {

// The dump file's name with ".mkg" in place of its extension, so the marker file is proposed
// beside the dump file.
std::string proposedMarkerFileName(const std::string& dumpPath) {
    std::string name(fileNameOf(dumpPath));
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    return name + ".mkg";
}

} // namespace

bool DocumentWorkflow::canSave() const {
    return m_work.isOpen() && !m_work.isUnnamed();
}

bool DocumentWorkflow::mayDropUnreadExtension(const std::string& path) {
    if (m_fileWithUnreadExtension.empty() || !sameFile(path, m_fileWithUnreadExtension))
        return true;
    return showMessage(m_ui, msg::AskOverwriteUnreadExtension, {}, BoxStyle::YesNo) == Yes;
}

void DocumentWorkflow::savedTo(const std::string& path) {
    // The file holds nothing the work did not read any more: the next save asks nothing.
    if (!m_fileWithUnreadExtension.empty() && sameFile(path, m_fileWithUnreadExtension))
        m_fileWithUnreadExtension.clear();
    m_recentFiles.add(path);
    tellWhatOlderReadersMiss();
}

void DocumentWorkflow::tellWhatOlderReadersMiss() {
    const auto records = m_work.markers().records();
    const auto missed = std::count_if(records.begin(), records.end(),
                                      [](const MarkerRecord& m) { return !fitsInRecord(m); });
    if (missed > 0)
        m_ui.tellInPassing(msg::MarkersOlderReadersMiss,
                           std::to_string(missed) +
                               std::string(stringText(msg::MarkersOlderReadersMiss)),
                           std::string(stringText(msg::MarkersOlderReadersMissTip)));
}

bool DocumentWorkflow::saveWork() {
    const std::string path = m_work.markerFilePath();
    if (!mayDropUnreadExtension(path) || !writeWork(path))
        return false;
    m_work.setModified(false);
    savedTo(path);
    return true;
}

SaveOutcome DocumentWorkflow::saveWorkAs() {
    const auto dumpPaths = m_work.header().dumpPathCandidates();
    FileDialogRequest request;
    request.title = "マーカを保存するファイルを指定";
    request.filter = "マーカファイル(*.mkg)|*.mkg||";
    request.defaultExtension = "mkg";
    if (!dumpPaths.empty()) {
        request.initialPath = dumpPaths.front();
        request.proposedName = proposedMarkerFileName(dumpPaths.front());
    }
    const std::string path = m_ui.chooseSaveFile(request);
    if (path.empty())
        return SaveOutcome::Cancelled;

    // Saving the work itself may replace its own marker file, never its dump file.
    if (!confirmSaveTarget(path, workFilesKept(m_work, OwnMarkerFile::MayBeReplaced), m_ui) ||
        !mayDropUnreadExtension(path))
        return SaveOutcome::Cancelled;
    if (!writeWork(path))
        return SaveOutcome::Failed;
    // Named only once saved: a name the user refused to overwrite must not become the target
    // of a later silent save.
    m_work.setMarkerFilePath(path);
    m_work.setModified(false);
    showMessage(m_ui, msg::SavedMarkerFile, {}, BoxStyle::Information);
    savedTo(path);
    return SaveOutcome::Saved;
}

std::optional<DumpFingerprint> DocumentWorkflow::fingerprintToSave() {
    if (m_settings.readInt(section::Settings, key::Fingerprints) == 0)
        return std::nullopt;
    if (const DumpFingerprint* held = m_work.currentFingerprint())
        return *held;
    std::optional<DumpFingerprint> taken;
    const auto markers = m_work.markers().records();
    // Markers that kept their range keep what the work knew of them over this file: a marker
    // the last re-find left where it was is still looked for by the bytes it was laid on.
    const DumpFingerprint* earlier = m_work.fingerprintOfOpenDump();
    (void)m_runPass("マーカの指紋を取っています...", [&](const ProgressFn& progress) {
        taken = earlier ? refreshFingerprint(m_work.dump(), markers, {}, *earlier, progress)
                        : takeFingerprint(m_work.dump(), markers, progress);
        return taken.has_value();
    });
    return taken;
}

bool DocumentWorkflow::writeWork(const std::string& path) {
    auto fingerprint = fingerprintToSave();
    if (!writeMarkerFile(path, m_work.header(), m_work.markers(), false, m_ui,
                         fingerprint ? &*fingerprint : nullptr))
        return false;
    m_work.holdFingerprint(std::move(fingerprint), m_work.dump().generation());
    return true;
}

} // namespace byzel
