#pragma once

#include "core/markers/markertable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace byzel {

// The two display switches a marker file keeps beside its markers.
struct WorkSwitches {
    std::int32_t linkLines = 0;
    std::int32_t linkedScrolling = 0;
    friend bool operator==(const WorkSwitches&, const WorkSwitches&) = default;
};

// Bytes of the dump file a step wrote in place (the data inspector, the binary editor): where,
// what they were and what they became, and the file they were written to and its size then, so
// that they are only ever written again over the same file at the same length.
struct ByteWrite {
    Offset at = -1;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    std::string path;
    std::int64_t fileSize = 0;

    [[nodiscard]] bool exists() const { return at >= 0; }
};

// One user action over the marker table and the switches: the run of records it replaced,
// as it was and as it became, so that a clear of 5,000 markers costs one run and a remark
// edit one record.
struct HistoryStep {
    std::string name;
    int first = 0;
    std::vector<MarkerRecord> before;
    std::vector<MarkerRecord> after;
    WorkSwitches switchesBefore;
    WorkSwitches switchesAfter;
    // Steps with the same non-zero key follow one another into a single step (typing a remark).
    std::uint64_t mergeKey = 0;
    // A step that wrote bytes of the dump file; it changes no marker and no switch.
    ByteWrite bytes;

    [[nodiscard]] std::size_t memoryBytes() const;
    // Where the step is seen once it was undone (or redone): the first byte it wrote, the start
    // of the first marker it touched, or -1 when it only switched something.
    [[nodiscard]] Offset place(bool undone) const;
};

// The undo history of the work. It keeps its own copy of the table as of the last step, so a
// step is found by comparing the table with it: whatever the action did to the records, the
// step holds exactly the records that differ, and taking it back gives the table byte for byte.
// States are numbered from the last reset; the saved state is one of them, or none when the
// work was saved somewhere the history cannot return to.
class MarkerHistory {
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    explicit MarkerHistory(std::size_t maxSteps = kMaxSteps, std::size_t maxBytes = kMaxBytes);

    // Forgets every step: table and switches are where the history starts, and that counts as
    // saved.
    void reset(const MarkerTable& table, WorkSwitches switches);
    // Takes what changed since the last step as a step named name, dropping the steps that
    // could have been redone. False, recording nothing, when nothing changed.
    bool record(const MarkerTable& table, WorkSwitches switches, std::string name,
                std::uint64_t mergeKey = 0);
    // Takes bytes written to the dump file as a step named name, dropping the steps that could
    // have been redone. Changes of the table must have been recorded first.
    void recordBytes(std::string name, ByteWrite write);
    // A key no step carries yet, for a run of edits that should become one step.
    [[nodiscard]] std::uint64_t newMergeKey() { return ++m_lastMergeKey; }

    [[nodiscard]] bool canUndo() const { return m_position > m_dropped; }
    [[nodiscard]] bool canRedo() const { return m_position < m_dropped + m_steps.size(); }
    // Names of the step undo and redo would take; empty when there is none.
    [[nodiscard]] std::string undoName() const;
    [[nodiscard]] std::string redoName() const;

    // The step undo and redo would take; nothing when there is none.
    [[nodiscard]] const HistoryStep* nextUndo() const;
    [[nodiscard]] const HistoryStep* nextRedo() const;
    // Forgets the steps that wrote bytes, which can no longer be written back: all of them, or
    // only the one undo (back) or redo would take. The other steps and the saved state keep
    // their meaning, since such steps change nothing the history holds. How many went.
    std::size_t forgetByteSteps();
    std::size_t forgetNextByteStep(bool back);

    // Takes the last step back (or the next one again) in table and switches, which must be as
    // the history last left them. Returns the step, so the caller can show where it happened;
    // nothing when there was no step to take.
    const HistoryStep* undo(MarkerTable& table, WorkSwitches& switches);
    const HistoryStep* redo(MarkerTable& table, WorkSwitches& switches);

    // The current state is what the marker file now holds.
    void markSaved() { m_saved = m_position; }
    // No state of the history is what the marker file holds any more.
    void forgetSaved() { m_saved.reset(); }
    [[nodiscard]] bool atSaved() const { return m_saved == m_position; }

    [[nodiscard]] std::size_t stepCount() const { return m_steps.size(); }
    [[nodiscard]] std::size_t memoryBytes() const { return m_bytes; }

private:
    [[nodiscard]] const HistoryStep& stepAt(std::size_t state) const {
        return m_steps[state - m_dropped];
    }
    void dropRedoSteps();
    void dropOldestBeyondBounds();
    void pushStep(HistoryStep step);
    // Removes the step at index of m_steps, which changes nothing of the table or the switches.
    void removeStep(std::size_t index);

    std::size_t m_maxSteps;
    std::size_t m_maxBytes;
    std::deque<HistoryStep> m_steps;
    // Steps dropped at the old end; m_steps[0] leads from state m_dropped to m_dropped + 1.
    std::size_t m_dropped = 0;
    std::size_t m_position = 0;
    std::optional<std::size_t> m_saved = 0;
    std::size_t m_bytes = 0;
    std::uint64_t m_lastMergeKey = 0;
    // The table and switches as of the current state.
    MarkerTable m_shadow;
    WorkSwitches m_shadowSwitches;
};

} // namespace byzel
