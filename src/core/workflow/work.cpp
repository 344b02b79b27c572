/*
 * Keeps the marker table, the two header switches and the undo history in step, and tells the
 * title listener after each call that may change the modified flag or the marker file path. A
 * change made to the table without recordStep is swept into a step of its own by
 * recordPendingChanges before any history move, step lookup, byte write or save mark. That way the
 * history never works against a table that differs from its last step. The held fingerprint is
 * tied to a dump generation and is handed out only while that generation is open and unchanged on
 * disk.
 */
#include "core/workflow/work.h"

namespace byzel {

void Work::setMarkerFilePath(std::string path) {
    m_markerFilePath = std::move(path);
    tellTitle();
}

void Work::setModified(bool flag) {
    if (flag) {
        m_changedOutsideHistory = true;
    } else {
        // Any unrecorded change is made a step first, so the saved mark lands on the table as it
        // is now; otherwise a later sweep would add a step past the saved point and the work would
        // read as modified again.
        recordPendingChanges();
        m_history.markSaved();
        m_changedOutsideHistory = false;
    }
    tellTitle();
}

bool Work::recordStep(std::string name, std::uint64_t mergeKey) {
    const bool recorded = m_history.record(m_markers, switches(), std::move(name), mergeKey);
    tellTitle();
    return recorded;
}

void Work::recordByteWrite(std::string name, ByteWrite write) {
    // The marker step comes first, so undo takes back the byte write before the marker changes
    // made earlier.
    recordPendingChanges();
    m_history.recordBytes(std::move(name), std::move(write));
    tellTitle();
}

// Sweeping first makes the step named here the same one a following undo() would take.
const HistoryStep* Work::nextUndo() {
    recordPendingChanges();
    return m_history.nextUndo();
}

const HistoryStep* Work::nextRedo() {
    recordPendingChanges();
    return m_history.nextRedo();
}

std::size_t Work::forgetByteSteps() {
    const std::size_t forgotten = m_history.forgetByteSteps();
    tellTitle();
    return forgotten;
}

std::size_t Work::forgetNextByteStep(bool back) {
    const std::size_t forgotten = m_history.forgetNextByteStep(back);
    tellTitle();
    return forgotten;
}

const HistoryStep* Work::undo() {
    return takeStep(&MarkerHistory::undo);
}

const HistoryStep* Work::redo() {
    return takeStep(&MarkerHistory::redo);
}

const HistoryStep* Work::takeStep(TakeStep take) {
    recordPendingChanges();
    WorkSwitches s = switches();
    // The history changes a WorkSwitches copy; both fields are written back into the header, since
    // the switches live there and not in the history.
    const HistoryStep* step = (m_history.*take)(m_markers, s);
    m_header.linkLines = s.linkLines;
    m_header.linkedScrolling = s.linkedScrolling;
    tellTitle();
    return step;
}

void Work::startHistory() {
    m_history.reset(m_markers, switches());
    // With the outside flag cleared and the history counted as saved, modified() is false until
    // the next change.
    m_changedOutsideHistory = false;
    tellTitle();
}

WorkSwitches Work::switches() const {
    return {m_header.linkLines, m_header.linkedScrolling};
}

void Work::recordPendingChanges() {
    // Only a change that skipped recordStep lands here; it still becomes a step of its own
    // rather than being folded into the next one or lost to undo.
    (void)m_history.record(m_markers, switches(), "マーカの変更");
}

void Work::holdFingerprint(std::optional<DumpFingerprint> fingerprint,
                           std::optional<std::uint64_t> takenOfDump) {
    m_fingerprint = std::move(fingerprint);
    // An empty fingerprint never keeps a generation, so fingerprintOfOpenDump cannot match a stale
    // one.
    m_fingerprintDump = m_fingerprint ? takenOfDump : std::nullopt;
}

const DumpFingerprint* Work::fingerprintOfOpenDump() const {
    // All three must hold: a fingerprint is held, its generation is the open dump's current one,
    // and the file has not changed on disk. A reload, for one, gives a new generation and so
    // nullptr.
    if (!m_fingerprint || m_fingerprintDump != m_dump.generation() || m_dump.changedOnDisk())
        return nullptr;
    return &*m_fingerprint;
}

const DumpFingerprint* Work::currentFingerprint() const {
    if (!fingerprintOfOpenDump())
        return nullptr;
    const auto& taken = m_fingerprint->markers;
    // Markers are compared by index, on start and end only. A held fingerprint of 3 markers
    // against a table of 2, or one marker moved by one byte, gives nullptr.
    if (taken.size() != static_cast<std::size_t>(m_markers.count()))
        return nullptr;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const MarkerRecord& marker = m_markers[static_cast<int>(i)];
        if (taken[i].start != marker.start || taken[i].end != marker.end)
            return nullptr;
    }
    return &*m_fingerprint;
}

void Work::tellTitle() const {
    if (m_titleListener)
        m_titleListener(title());
}

} // namespace byzel
