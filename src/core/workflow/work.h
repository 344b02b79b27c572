#pragma once

#include "core/dumpfile/dumpfile.h"
#include "core/markerfile/headerblock.h"
#include "core/markers/markerhistory.h"
#include "core/markers/markertable.h"
#include "core/refind/fingerprint.h"
#include "core/workflow/worktitle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace byzel {

// The last search result the view frames: start offset (-1 for none) and length in bytes.
struct SearchHit {
    Offset start = -1;
    int length = 0;
    [[nodiscard]] bool exists() const { return start != -1; }
};

// The open piece of work, without any view or drawing state: the dump file it is laid over,
// what a marker file holds, where it is saved, and whether it changed since.
class Work {
public:
    using TitleListener = std::function<void(const std::string& title)>;

    explicit Work(WorkFolder& folder) : m_dump(folder) {}

    // The work is open while a dump file is open.
    [[nodiscard]] bool isOpen() const { return m_dump.isOpen(); }
    [[nodiscard]] DumpFile& dump() { return m_dump; }
    [[nodiscard]] const DumpFile& dump() const { return m_dump; }
    // The dump file path as stored and the two display switches.
    [[nodiscard]] HeaderBlock& header() { return m_header; }
    [[nodiscard]] const HeaderBlock& header() const { return m_header; }

    [[nodiscard]] MarkerTable& markers() { return m_markers; }
    [[nodiscard]] const MarkerTable& markers() const { return m_markers; }

    [[nodiscard]] const std::string& markerFilePath() const { return m_markerFilePath; }
    // Stores the path; the title follows.
    void setMarkerFilePath(std::string path);
    [[nodiscard]] bool isUnnamed() const { return m_markerFilePath == kUnnamedMarkerFile; }

    // Changed since it was last saved: the history is away from the saved state, or something
    // the history does not hold changed (the dump file's place, its content).
    [[nodiscard]] bool modified() const { return m_changedOutsideHistory || !m_history.atSaved(); }
    // True: a change the history does not hold. False: the work is saved as it is now. The
    // title follows.
    void setModified(bool flag);

    // Every change of the markers and the switches ends here: it becomes one undoable step
    // named name (UTF-8), and the save question and the "*" in the title follow. Edits with
    // the same non-zero mergeKey in a row become one step. False when nothing changed.
    bool recordStep(std::string name, std::uint64_t mergeKey = 0);
    // Bytes written to the dump file in place become a step of their own, after the changes of
    // the markers not yet recorded; the "*" in the title follows.
    void recordByteWrite(std::string name, ByteWrite write);
    // The step undo or redo would take, once the changes not yet recorded are a step; nothing
    // when there is none.
    [[nodiscard]] const HistoryStep* nextUndo();
    [[nodiscard]] const HistoryStep* nextRedo();
    // Forgets the byte writes that can no longer be written back (see MarkerHistory); how many
    // went.
    std::size_t forgetByteSteps();
    std::size_t forgetNextByteStep(bool back);
    // Takes the last step back or the next one again; the step taken, or nothing. A step that
    // wrote bytes moves the history only: writing the bytes is the caller's.
    const HistoryStep* undo();
    const HistoryStep* redo();
    [[nodiscard]] const MarkerHistory& history() const { return m_history; }
    [[nodiscard]] MarkerHistory& history() { return m_history; }
    // Starts the history afresh on the markers and switches as they are, counted as saved:
    // another work was opened or the work was closed.
    void startHistory();

    // What the work keeps of its dump file to find the markers again: the fingerprint read with
    // the marker file or written by the last save; nothing when it keeps none.
    [[nodiscard]] const std::optional<DumpFingerprint>& fingerprint() const {
        return m_fingerprint;
    }
    // Holds fingerprint. takenOfDump is the dump file's generation whose bytes it describes, or
    // nothing when it describes a file other than the one open now.
    void holdFingerprint(std::optional<DumpFingerprint> fingerprint,
                         std::optional<std::uint64_t> takenOfDump);
    // The held fingerprint when it still describes the open dump file and the markers where they
    // lie now, so that a save may write it again instead of reading the file anew.
    [[nodiscard]] const DumpFingerprint* currentFingerprint() const;
    // The held fingerprint when it was taken of the open dump file as it is, whatever became of
    // the markers since; nothing otherwise.
    [[nodiscard]] const DumpFingerprint* fingerprintOfOpenDump() const;

    [[nodiscard]] SearchHit& searchHit() { return m_searchHit; }
    [[nodiscard]] const SearchHit& searchHit() const { return m_searchHit; }

    [[nodiscard]] std::string title() const { return windowTitle(m_markerFilePath, modified()); }
    // Called with the title whenever the modified flag or the marker file path is stored.
    void setTitleListener(TitleListener listener) { m_titleListener = std::move(listener); }

private:
    void tellTitle() const;
    [[nodiscard]] WorkSwitches switches() const;
    // Takes changes no step holds yet, so the history and the table agree before it moves.
    void recordPendingChanges();
    using TakeStep = const HistoryStep* (MarkerHistory::*)(MarkerTable&, WorkSwitches&);
    // Undoes or redoes a step in the markers and the switches.
    const HistoryStep* takeStep(TakeStep take);

    DumpFile m_dump;
    HeaderBlock m_header;
    MarkerTable m_markers;
    // Empty before the first document action at start-up.
    std::string m_markerFilePath;
    MarkerHistory m_history;
    bool m_changedOutsideHistory = false;
    std::optional<DumpFingerprint> m_fingerprint;
    std::optional<std::uint64_t> m_fingerprintDump;
    SearchHit m_searchHit;
    TitleListener m_titleListener;
};

} // namespace byzel
