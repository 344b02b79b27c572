/*
 * Keeps an undo history of marker-table edits and byte writes as a deque of steps, each holding
 * only the changed run of records between an unchanged head and tail. A shadow copy of the table
 * and switches follows every record, undo and redo. record diffs the live table against this
 * shadow, so every edit must be recorded, and undo and redo must go through this class. Positions
 * count states from the very first, including the m_dropped steps trimmed off the front, so
 * m_position and m_saved keep their meaning when old steps go.
 */
#include "core/markers/markerhistory.h"

#include <algorithm>

namespace byzel {
namespace {

void applyRun(MarkerTable& table, int first, const std::vector<MarkerRecord>& from,
              const std::vector<MarkerRecord>& to) {
    table.replaceRun(first, static_cast<int>(from.size()), to);
}

} // namespace

std::size_t HistoryStep::memoryBytes() const {
    // pushStep adds this weight and every removal subtracts it, so m_bytes stays the sum over the
    // held steps.
    return sizeof(HistoryStep) + name.capacity() +
           (before.capacity() + after.capacity()) * sizeof(MarkerRecord) + bytes.before.capacity() +
           bytes.after.capacity() + bytes.path.capacity();
}

Offset HistoryStep::place(bool undone) const {
    // A byte step points at its write. A marker step points at the first marker of the side now
    // shown, else of the side removed, and gives -1 when both sides are empty.
    if (bytes.exists())
        return bytes.at;
    const auto& shown = undone ? before : after;
    const auto& gone = undone ? after : before;
    if (!shown.empty())
        return shown.front().start;
    return gone.empty() ? -1 : gone.front().start;
}

MarkerHistory::MarkerHistory(std::size_t maxSteps, std::size_t maxBytes)
    : m_maxSteps(std::max<std::size_t>(maxSteps, 1)), m_maxBytes(maxBytes) {}

void MarkerHistory::reset(const MarkerTable& table, WorkSwitches switches) {
    m_steps.clear();
    m_dropped = 0;
    m_position = 0;
    // State 0, the freshly loaded table, counts as saved.
    m_saved = 0;
    m_bytes = 0;
    m_shadow.assign({table.records().begin(), table.records().end()});
    m_shadowSwitches = switches;
}

bool MarkerHistory::record(const MarkerTable& table, WorkSwitches switches, std::string name,
                           std::uint64_t mergeKey) {
    // A run of edits with one key becomes one step, unless the file was saved in between:
    // the saved state must stay one the history can return to.
    if (mergeKey != 0 && canUndo() && !canRedo() && !atSaved() &&
        m_steps.back().mergeKey == mergeKey) {
        const HistoryStep& last = m_steps.back();
        // Merging rolls the shadow back to before the last step and drops that step, so the diff
        // below spans the whole run of edits.
        applyRun(m_shadow, last.first, last.after, last.before);
        m_shadowSwitches = last.switchesBefore;
        m_bytes -= last.memoryBytes();
        m_steps.pop_back();
        --m_position;
    }

    const auto old = m_shadow.records();
    const auto now = table.records();
    const std::size_t common = std::min(old.size(), now.size());
    std::size_t head = 0;
    // Example: old A B C and new A X C give head 1 and tail 1, with before {B} and after {X}.
    while (head < common && old[head] == now[head])
        ++head;
    std::size_t tail = 0;
    // tail is bounded by common - head, so head and tail never claim the same record. Old A C and
    // new A B C give before {} and after {B}.
    while (tail < common - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    // After a merge this also returns false when the edits came back to where they began; the
    // merged step then stays removed.
    if (head == old.size() && head == now.size() && switches == m_shadowSwitches)
        return false;
    // Redo steps are dropped only once a new step will actually be added.
    dropRedoSteps();

    HistoryStep step;
    step.name = std::move(name);
    step.first = static_cast<int>(head);
    step.before.assign(old.begin() + static_cast<std::ptrdiff_t>(head),
                       old.end() - static_cast<std::ptrdiff_t>(tail));
    step.after.assign(now.begin() + static_cast<std::ptrdiff_t>(head),
                      now.end() - static_cast<std::ptrdiff_t>(tail));
    step.switchesBefore = m_shadowSwitches;
    step.switchesAfter = switches;
    step.mergeKey = mergeKey;

    applyRun(m_shadow, step.first, step.before, step.after);
    m_shadowSwitches = switches;
    pushStep(std::move(step));
    return true;
}

void MarkerHistory::recordBytes(std::string name, ByteWrite write) {
    dropRedoSteps();
    HistoryStep step;
    step.name = std::move(name);
    // A byte step carries no records, so undoing or redoing it replaces an empty run with an empty
    // one and restores the same switches.
    step.switchesBefore = step.switchesAfter = m_shadowSwitches;
    step.bytes = std::move(write);
    pushStep(std::move(step));
}

void MarkerHistory::pushStep(HistoryStep step) {
    m_bytes += step.memoryBytes();
    m_steps.push_back(std::move(step));
    ++m_position;
    dropOldestBeyondBounds();
}

const HistoryStep* MarkerHistory::nextUndo() const {
    return canUndo() ? &stepAt(m_position - 1) : nullptr;
}

const HistoryStep* MarkerHistory::nextRedo() const {
    return canRedo() ? &stepAt(m_position) : nullptr;
}

std::size_t MarkerHistory::forgetByteSteps() {
    std::size_t forgotten = 0;
    // The loop walks backwards so that erasing does not shift the steps still to be checked.
    for (std::size_t i = m_steps.size(); i-- > 0;) {
        if (m_steps[i].bytes.exists()) {
            removeStep(i);
            ++forgotten;
        }
    }
    return forgotten;
}

std::size_t MarkerHistory::forgetNextByteStep(bool back) {
    const HistoryStep* next = back ? nextUndo() : nextRedo();
    if (next == nullptr || !next->bytes.exists())
        return 0;
    // m_position - m_dropped is the deque index of the next redo step, and one less is the index
    // of the next undo step.
    removeStep(m_position - m_dropped - (back ? 1 : 0));
    return 1;
}

void MarkerHistory::removeStep(std::size_t index) {
    // The step leads from state m_dropped + index to the next; every state after it moves one
    // down, and since the step changed nothing the history holds, the state it led to is the
    // state it started from.
    const std::size_t from = m_dropped + index;
    m_bytes -= m_steps[index].memoryBytes();
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(index));
    // Example: with nothing dropped, three steps and position 3, removing index 1 moves the
    // position to 2, still after both remaining steps.
    if (m_position > from)
        --m_position;
    // A saved state equal to from stays as it is, since it is the state the removed step began
    // from.
    if (m_saved && *m_saved > from)
        --*m_saved;
}

std::string MarkerHistory::undoName() const {
    return canUndo() ? stepAt(m_position - 1).name : std::string();
}

std::string MarkerHistory::redoName() const {
    return canRedo() ? stepAt(m_position).name : std::string();
}

const HistoryStep* MarkerHistory::undo(MarkerTable& table, WorkSwitches& switches) {
    if (!canUndo())
        return nullptr;
    const HistoryStep& step = stepAt(m_position - 1);
    applyRun(table, step.first, step.after, step.before);
    applyRun(m_shadow, step.first, step.after, step.before);
    switches = m_shadowSwitches = step.switchesBefore;
    --m_position;
    return &step;
}

const HistoryStep* MarkerHistory::redo(MarkerTable& table, WorkSwitches& switches) {
    if (!canRedo())
        return nullptr;
    const HistoryStep& step = stepAt(m_position);
    applyRun(table, step.first, step.before, step.after);
    applyRun(m_shadow, step.first, step.before, step.after);
    switches = m_shadowSwitches = step.switchesAfter;
    ++m_position;
    return &step;
}

void MarkerHistory::dropRedoSteps() {
    if (!canRedo())
        return;
    // A saved state among the dropped redo steps can no longer be reached. A saved state equal to
    // m_position stays.
    if (m_saved && *m_saved > m_position)
        m_saved.reset();
    while (canRedo()) {
        m_bytes -= m_steps.back().memoryBytes();
        m_steps.pop_back();
    }
}

void MarkerHistory::dropOldestBeyondBounds() {
    // The newest step always stays, whatever it weighs: it is the one the user may want back.
    while (m_steps.size() > 1 && (m_steps.size() > m_maxSteps || m_bytes > m_maxBytes)) {
        m_bytes -= m_steps.front().memoryBytes();
        m_steps.pop_front();
        // m_position and m_saved are left unchanged; m_dropped grows instead, so positions still
        // count from the first state.
        ++m_dropped;
    }
}

} // namespace byzel
