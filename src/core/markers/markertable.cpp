/*
 * Holds the marker records in one vector and carries out the edits the pen, the list and the
 * history make on them. Most searches scan linearly, so they also work on an unsorted table.
 * firstEndingAtOrAfter binary-searches instead and needs sorted records that share no byte;
 * placeLast and sortMarkPosition bring back that order. shiftRange checks every refusal before it
 * changes any record, so a refused move leaves the table as it was. replaceRun swaps a run of
 * records in place.
 */
#include "core/markers/markertable.h"

#include "core/text/messages.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace byzel {
namespace {

// to - from, held at the ends of the offsets when it does not fit: tables read from foreign
// files may hold any offsets, in any order.
std::int64_t distanceBetween(Offset from, Offset to) {
    std::int64_t d;
    // Held at the ends rather than wrapped, so a distance between offsets far apart keeps its sign
    // and compares as the longest one possible.
    if (__builtin_sub_overflow(to, from, &d))
        return to < from ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    return d;
}

} // namespace

MarkerTable::MarkerTable() {
    // With the full capacity reserved, appends up to kCapacity do not reallocate the vector.
    m_records.reserve(kCapacity);
}

int MarkerTable::findAt(Offset offset, Offset lastOffset) const {
    // Offsets past the end of the file hit nothing, even where a marker left beyond the end still
    // covers them.
    if (offset > lastOffset)
        return -1;
    // Linear scan, so it also works mid-gesture on an unsorted table; where records overlap, the
    // lowest index wins.
    for (int i = 0; i < count(); ++i) {
        const auto& r = m_records[static_cast<size_t>(i)];
        if (r.start <= offset && offset <= r.end)
            return i;
    }
    return -1;
}

bool MarkerTable::overlapsOthers(int index) const {
    const auto& m = m_records[static_cast<size_t>(index)];
    for (int i = 0; i < count(); ++i) {
        if (i == index)
            continue;
        const auto& r = m_records[static_cast<size_t>(i)];
        // Closed ranges share a byte when each starts no later than the other ends: 5-10 and 10-12
        // overlap, 5-10 and 11-12 do not.
        if (m.start <= r.end && r.start <= m.end)
            return true;
    }
    return false;
}

int MarkerTable::firstEndingAtOrAfter(Offset offset) const {
    // Sorted markers that share no byte have ascending ends as well as starts.
    auto it = std::lower_bound(m_records.begin(), m_records.end(), offset,
                               [](const MarkerRecord& r, Offset o) { return r.end < o; });
    // Gives count() when every marker ends before offset.
    return static_cast<int>(it - m_records.begin());
}

int MarkerTable::append(Offset start, Offset end, ColorRef color) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = color;
    m_records.push_back(r);
    return count() - 1;
}

void MarkerTable::setRange(int index, Offset start, Offset end) {
    auto& r = m_records[static_cast<size_t>(index)];
    r.start = start;
    r.end = end;
}

void MarkerTable::normalize(int index) {
    auto& r = m_records[static_cast<size_t>(index)];
    if (r.end < r.start)
        std::swap(r.start, r.end);
}

void MarkerTable::placeLast() {
    if (m_records.size() < 2)
        return;
    auto last = m_records.end() - 1;
    // upper_bound places the record after every marker of equal start, and rotate shifts the tail
    // right by one. Example: starts 5,20,30 with 20 appended give place index 2, so the table
    // becomes 5,20,20,30.
    auto place = std::upper_bound(
        m_records.begin(), last, *last,
        [](const MarkerRecord& a, const MarkerRecord& b) { return a.start < b.start; });
    std::rotate(place, last, m_records.end());
}

void MarkerTable::removeAt(int index) {
    m_records.erase(m_records.begin() + index);
}

void MarkerTable::removeWhere(std::span<const int> indexes) {
    // Flags are used rather than erasing one by one, so out-of-range and repeated indexes are
    // ignored and the rest keep their order in one pass.
    std::vector<bool> marked(m_records.size(), false);
    for (int i : indexes)
        if (i >= 0 && i < count())
            marked[static_cast<size_t>(i)] = true;
    size_t kept = 0;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (!marked[i])
            m_records[kept++] = m_records[i];
    m_records.resize(kept);
}

bool MarkerTable::sortMarkPosition(int n) {
    // A count beyond the table is clamped, so sortMarkPosition(10) on three records sorts all
    // three; the stable sort keeps equal starts in their present order.
    n = std::clamp(n, 0, count());
    std::stable_sort(
        m_records.begin(), m_records.begin() + n,
        [](const MarkerRecord& a, const MarkerRecord& b) { return a.start < b.start; });
    return true;
}

bool MarkerTable::isSorted() const {
    // Ascending starts. (Comparing each start with the next marker's end, as the old program
    // did, let a table like [10-20, 5-30] pass as sorted.)
    return std::is_sorted(
        m_records.begin(), m_records.end(),
        [](const MarkerRecord& a, const MarkerRecord& b) { return a.start < b.start; });
}

bool MarkerTable::setRemark(int index, std::string_view sjisText) {
    // Longer text is refused and the record is left untouched; 239 bytes leave room for the
    // terminator.
    if (sjisText.size() > static_cast<size_t>(kMaxRemarkBytes))
        return false;
    auto& remark = m_records[static_cast<size_t>(index)].remark;
    // Clearing the whole field drops bytes carried after an old terminator, so records with the
    // same text compare equal.
    remark.fill(0);
    std::memcpy(remark.data(), sjisText.data(), sjisText.size());
    return true;
}

void MarkerTable::setColor(int index, ColorRef color) {
    m_records[static_cast<size_t>(index)].color = color;
}

void MarkerTable::recolorAll(ColorRef from, ColorRef to) {
    for (auto& r : m_records)
        if (r.color == from)
            r.color = to;
}

int MarkerTable::shiftRange(int first, int last, Offset distance, bool backward,
                            Offset lastOffset) {
    // -1 for a run naming no markers or for a non-positive distance; these are not message ids.
    if (first < 0 || last >= count() || first > last || distance <= 0)
        return -1;
    const auto& head = m_records[static_cast<size_t>(first)];
    const auto& tail = m_records[static_cast<size_t>(last)];
    const std::int64_t d = distance;
    if (backward) {
        if (first > 0) {
            const auto& previous = m_records[static_cast<size_t>(first - 1)];
            // At least one free byte must stay after the previous marker. With the previous marker
            // ending at 9 and head at 12 the gap is 3, so a distance of 2 passes and 3 is refused.
            if (d >= distanceBetween(previous.end, head.start))
                return msg::MoveOntoPrevious;
        } else if (head.start < d) {
            return msg::MoveBeforeFileStart;
        }
    } else {
        if (last == count() - 1) {
            // The last marker may end on lastOffset itself: with tail end 95 and lastOffset 99,
            // distances up to 4 pass.
            if (distanceBetween(tail.end, lastOffset) < d)
                return msg::MovePastFileEnd;
        } else {
            const auto& next = m_records[static_cast<size_t>(last + 1)];
            if (d >= distanceBetween(tail.end, next.start))
                return msg::MoveOntoNext;
        }
    }
    // The checks above hold for a sorted table of ranges within the file. A table read from a
    // foreign file may hold other ranges: none of them is carried round past an end of the
    // offsets.
    const std::int64_t step = backward ? -d : d;
    // Every record is checked for overflow before any is moved, so a refusal leaves nothing half
    // moved.
    for (int i = first; i <= last; ++i) {
        const auto& r = m_records[static_cast<size_t>(i)];
        Offset moved;
        if (__builtin_add_overflow(r.start, step, &moved) ||
            __builtin_add_overflow(r.end, step, &moved))
            return backward ? msg::MoveBeforeFileStart : msg::MovePastFileEnd;
    }
    for (int i = first; i <= last; ++i) {
        auto& r = m_records[static_cast<size_t>(i)];
        r.start = static_cast<Offset>(r.start + step);
        r.end = static_cast<Offset>(r.end + step);
    }
    return 0;
}

void MarkerTable::assign(std::vector<MarkerRecord> records) {
    // A file with more records keeps only its first kCapacity.
    if (records.size() > static_cast<size_t>(kCapacity))
        records.resize(kCapacity);
    m_records = std::move(records);
    // Reserved again, since the vector moved in may have a smaller capacity.
    m_records.reserve(kCapacity);
}

void MarkerTable::replaceRun(int first, int count, std::span<const MarkerRecord> records) {
    const auto at = m_records.begin() + first;
    // Records both runs share are overwritten in place, then only the difference is erased or
    // inserted. Example: first 3, count 2 and four records copy two over indexes 3-4 and insert
    // two at 5.
    const auto common =
        std::min(static_cast<std::ptrdiff_t>(count), static_cast<std::ptrdiff_t>(records.size()));
    std::copy_n(records.begin(), common, at);
    if (count > common)
        m_records.erase(at + common, at + count);
    else
        m_records.insert(at + common, records.begin() + common, records.end());
}

} // namespace byzel
