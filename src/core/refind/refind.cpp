#include "core/refind/refind.h"

#include "core/dumpfile/bytesource.h"
#include "core/refind/polyhash.h"
#include "core/refind/rangehash.h"
#include "core/refind/windowscan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace byzel {
namespace {

// Bytes this few could lie anywhere by chance: their neighbourhood must be found too. A side of
// the neighbourhood cut short by the file's edge tells where it lies only when it holds as many.
constexpr std::int64_t kFewestTellingBytes = 8;

// Whether bytes known by their hash say something about where they lie: a run of one byte value,
// as in zero padding, occurs anywhere, and so do a few bytes.
bool windowTells(std::uint64_t hash, std::int64_t length) {
    return length >= kFewestTellingBytes && !polyhash::isUniformRun(hash, length);
}

// What the checks of one marker at a candidate place need: its fingerprint, and whether a
// match of its bytes alone would tell nothing.
struct Sought {
    Sought(std::size_t i, const MarkerFingerprint& p)
        : index(i), print(&p), lastInFile(p.start + p.bytesLength - 1),
          m_headTells(windowTells(p.headHash, p.headLength)),
          m_beforeTells(windowTells(p.beforeHash, p.beforeLength)),
          m_afterTells(windowTells(p.afterHash, p.afterLength)) {}

    std::size_t index = 0;
    const MarkerFingerprint* print = nullptr;
    Offset lastInFile = 0; // the last byte of it the fingerprint covers

    [[nodiscard]] bool fewBytes() const { return print->bytesLength < kFewestTellingBytes; }
    [[nodiscard]] bool headTells() const { return m_headTells; }
    [[nodiscard]] bool beforeTells() const { return m_beforeTells; }
    [[nodiscard]] bool afterTells() const { return m_afterTells; }

private:
    bool m_headTells, m_beforeTells, m_afterTells;
};

// How much a marker's bytes found at a place must be backed by its neighbourhood there.
enum class Backing {
    None,          // the bytes alone tell
    Neighbourhood, // a side of the neighbourhood, whatever it holds
    TellingSide,   // a side of the neighbourhood that could not lie just anywhere
};

// The checks of a marker against the changed file. A read that fails is remembered, so that
// the re-find reports nothing rather than a list built on bytes it could not see.
class PlaceChecks {
public:
    explicit PlaceChecks(const ByteSource& source) : m_source(source), m_size(source.size()) {}

    [[nodiscard]] bool readFailed() const { return m_readFailed; }
    [[nodiscard]] std::int64_t size() const { return m_size; }

    // Whether the marker's bytes lie from start on.
    bool bytesAt(const Sought& s, Offset start) {
        return hashAt(start, s.print->bytesLength, s.print->bytesHash);
    }
    // Whether the bytes that were before it lie just before start; at the file's start it has
    // to stand as far in as it stood.
    bool beforeAt(const Sought& s, Offset start) {
        const int length = s.print->beforeLength;
        if (length < kNeighbourhoodBytes && start != length)
            return false;
        return start >= length && hashAt(start - length, length, s.print->beforeHash);
    }
    // Whether the bytes that were after it follow last; near the file's end it has to end as
    // far from it as it did.
    bool afterAt(const Sought& s, Offset last) {
        const int length = s.print->afterLength;
        if (length < kNeighbourhoodBytes && last != m_size - 1 - length)
            return false;
        return last >= -1 && hashAt(last + 1, length, s.print->afterHash);
    }
    // Its bytes from start on, backed as asked by its neighbourhood.
    bool foundAt(const Sought& s, Offset start, Backing backing) {
        // The first bytes rule out most places before all of a long marker is read.
        if (!hashAt(start, s.print->headLength, s.print->headHash) || !bytesAt(s, start))
            return false;
        if (backing == Backing::None)
            return true;
        const bool any = backing == Backing::Neighbourhood;
        const Offset last = start + s.print->bytesLength - 1;
        return ((any || s.beforeTells()) && beforeAt(s, start)) ||
               ((any || s.afterTells()) && afterAt(s, last));
    }

private:
    bool hashAt(Offset first, std::int64_t length, std::uint64_t hash) {
        if (first < 0 || length > m_size - first)
            return false;
        const auto read = hashOfRange(m_source, first, length);
        m_readFailed = m_readFailed || !read;
        return read == hash;
    }

    const ByteSource& m_source;
    std::int64_t m_size;
    bool m_readFailed = false;
};

// Every marker with its fingerprint entry: the entry of the same range, taken in table order,
// as the table may have been sorted since the fingerprint was taken.
std::vector<Sought> pairWithFingerprint(std::span<const MarkerRecord> markers,
                                        const DumpFingerprint& fingerprint) {
    std::map<std::pair<Offset, Offset>, std::vector<const MarkerFingerprint*>> entries;
    for (auto e = fingerprint.markers.rbegin(); e != fingerprint.markers.rend(); ++e)
        entries[{e->start, e->end}].push_back(&*e);
    std::vector<Sought> sought;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        auto at = entries.find({markers[i].start, markers[i].end});
        if (at == entries.end() || at->second.empty())
            continue;
        const MarkerFingerprint* print = at->second.back();
        at->second.pop_back();
        if (print->usable())
            sought.emplace_back(i, *print);
    }
    std::stable_sort(sought.begin(), sought.end(), [](const Sought& a, const Sought& b) {
        return a.print->start < b.print->start;
    });
    return sought;
}

class Refinder {
public:
    Refinder(const ByteSource& source, std::span<const MarkerRecord> markers,
             const DumpFingerprint& fingerprint)
        : m_checks(source), m_sought(pairWithFingerprint(markers, fingerprint)) {
        m_results.resize(markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i)
            m_results[i] = {i, RefindOutcome::NotFound, markers[i].start, markers[i].end, 0};
    }

    std::optional<std::vector<RefoundMarker>> run(const ByteSource& source,
                                                  const ProgressFn& progress) {
        // At its old place, even a neighbourhood of zeros backs a few bytes.
        for (const Sought& s : m_sought)
            if (m_checks.foundAt(s, s.print->start,
                                 s.fewBytes() ? Backing::Neighbourhood : Backing::None))
                settle(s, RefindOutcome::AtOldPlace, 0);
        followNeighbours();
        if (m_checks.readFailed() || (progress && !progress(0, m_checks.size())))
            return std::nullopt;
        if (std::ranges::any_of(m_sought, [&](const Sought& s) { return !settled(s); })) {
            if (!searchFile(source, progress))
                return std::nullopt;
            followNeighbours();
            for (std::size_t i = 0; i < m_sought.size(); ++i)
                if (!settled(m_sought[i]))
                    findNeighbourhood(m_sought[i], m_lookoutsOf[i]);
            followCertainNeighbours();
        }
        if (m_checks.readFailed())
            return std::nullopt;
        return std::move(m_results);
    }

private:
    [[nodiscard]] bool settled(const Sought& s) const {
        return m_results[s.index].outcome != RefindOutcome::NotFound;
    }
    [[nodiscard]] bool foundWhole(const Sought& s) const {
        const RefindOutcome o = m_results[s.index].outcome;
        return o == RefindOutcome::AtOldPlace || o == RefindOutcome::Moved;
    }

    // Records where a marker now lies; a range the shift would carry past what an offset
    // holds leaves it not found.
    void settle(const Sought& s, RefindOutcome outcome, std::int64_t shift, std::int64_t endShift) {
        RefoundMarker& r = m_results[s.index];
        Offset start = 0, end = 0;
        if (__builtin_add_overflow(s.print->start, shift, &start) ||
            __builtin_add_overflow(s.print->end, endShift, &end))
            return;
        r = {s.index, outcome, start, end, shift};
    }
    void settle(const Sought& s, RefindOutcome outcome, std::int64_t shift) {
        settle(s, outcome, shift, shift);
    }

    // Whether a found marker's place is told by something only that place holds: its own bytes,
    // or a side of its neighbourhood that could not lie just anywhere. A changed marker was
    // placed by its neighbourhood.
    bool placeIsCertain(std::size_t i) {
        const Sought& s = m_sought[i];
        const RefoundMarker& r = m_results[s.index];
        if (r.outcome == RefindOutcome::Changed)
            return true;
        if (!foundWhole(s))
            return false;
        const Lookouts& l = m_lookoutsOf[i];
        // A window cut short by the file's edge was not counted; where it is found tells.
        const auto seenOnce = [&](std::optional<std::size_t> lookout, int length) {
            return length < kNeighbourhoodBytes || (lookout && m_sightings.count[*lookout] == 1);
        };
        // Bytes tell alone only when their first window was seen once; shorter ones could lie
        // anywhere else as well.
        if (l.head && m_sightings.count[*l.head] == 1)
            return true;
        return (s.beforeTells() && seenOnce(l.before, s.print->beforeLength) &&
                m_checks.beforeAt(s, r.start)) ||
               (s.afterTells() && seenOnce(l.after, s.print->afterLength) &&
                m_checks.afterAt(s, r.start + s.print->bytesLength - 1));
    }

    // Markers whose own bytes cannot tell where they lie (a run of one value, bytes seen more
    // than once, a few bytes), and markers not found, go with the markers around them: when the
    // nearest markers on either side whose place is certain moved alike, or both stayed, a
    // marker between them whose bytes lie at that shift is there. One whose bytes are not there
    // is left as it was: what lies between its neighbours may have changed in any way.
    void followCertainNeighbours() {
        const std::size_t count = m_sought.size();
        std::vector<bool> certain(count);
        for (std::size_t i = 0; i < count; ++i)
            certain[i] = placeIsCertain(i);
        followAgreeingAnchors(certain, [](std::size_t) { return true; });
        // A run of zeros or repeated records usually reaches past the markers over it, so their
        // bytes are often at the old place as well as at the shift of everything around them.
        // The old place is then only a coincidence: such markers go with the markers found on
        // both sides, once these agree on a move.
        std::vector<bool> anchors(count);
        std::vector<bool> coincidental(count);
        for (std::size_t i = 0; i < count; ++i) {
            const RefindOutcome o = m_results[m_sought[i].index].outcome;
            coincidental[i] = !certain[i] && o == RefindOutcome::AtOldPlace;
            anchors[i] = o != RefindOutcome::NotFound && !coincidental[i];
        }
        followAgreeingAnchors(anchors, [&](std::size_t i) { return coincidental[i]; });
    }

    // Places each marker that may follow, and is not an anchor itself, at the shift the nearest
    // anchors before and after it agree on, where its bytes lie at that shift.
    void followAgreeingAnchors(const std::vector<bool>& anchors,
                               const std::function<bool(std::size_t)>& mayFollow) {
        const std::size_t count = m_sought.size();
        std::vector<std::optional<std::int64_t>> shiftBefore(count);
        std::optional<std::int64_t> shift;
        for (std::size_t i = 0; i < count; ++i) {
            shiftBefore[i] = shift;
            if (anchors[i]) {
                const Sought& s = m_sought[i];
                shift = m_results[s.index].end - s.print->end;
            }
        }
        std::optional<std::int64_t> shiftAfter;
        for (std::size_t i = count; i-- > 0;) {
            const Sought& s = m_sought[i];
            if (anchors[i]) {
                shiftAfter = m_results[s.index].shift;
                continue;
            }
            if (!mayFollow(i) || !shiftBefore[i] || shiftBefore[i] != shiftAfter ||
                (foundWhole(s) && m_results[s.index].shift == *shiftAfter))
                continue;
            const std::int64_t agreed = *shiftAfter;
            if (m_checks.foundAt(s, s.print->start + agreed, Backing::None))
                settle(s, agreed == 0 ? RefindOutcome::AtOldPlace : RefindOutcome::Moved, agreed);
        }
    }

    // Markers that moved together: one not yet found is tried at the shift of the nearest
    // found marker before it, then of the nearest found after it.
    void followNeighbours() {
        const auto sweep = [&](auto first, auto last) {
            std::optional<std::int64_t> shift;
            for (auto it = first; it != last; ++it) {
                if (foundWhole(*it))
                    shift = m_results[it->index].shift;
                else if (!settled(*it) && shift && *shift != 0 &&
                         m_checks.foundAt(*it, it->print->start + *shift,
                                          it->fewBytes() ? Backing::TellingSide : Backing::None))
                    settle(*it, RefindOutcome::Moved, *shift);
            }
        };
        sweep(m_sought.begin(), m_sought.end());
        sweep(m_sought.rbegin(), m_sought.rend());
    }

    // One pass over the file for the first bytes and the neighbourhoods of the markers not
    // yet found; each is then tried at the places nearest its old one.
    bool searchFile(const ByteSource& source, const ProgressFn& progress) {
        m_lookoutsOf.resize(m_sought.size());
        for (std::size_t i = 0; i < m_sought.size(); ++i) {
            const Sought& s = m_sought[i];
            Lookouts& l = m_lookoutsOf[i];
            // Windows of one byte value would be seen everywhere and tell nothing. The windows of
            // markers found already are counted too: bytes seen more than once, as in repeated
            // records, do not tell where a marker lies.
            if (s.print->headLength == kWindowWidth && s.headTells())
                l.head = add({s.print->headHash, s.print->start});
            if (s.print->beforeLength == kWindowWidth && s.beforeTells())
                l.before = add({s.print->beforeHash, s.print->start - kWindowWidth});
            if (s.print->afterLength == kWindowWidth && s.afterTells())
                l.after = add({s.print->afterHash, s.lastInFile + 1});
        }
        auto sightings = findWindows(source, m_lookouts, progress);
        if (!sightings)
            return false;
        m_sightings = std::move(*sightings);
        for (std::size_t i = 0; i < m_sought.size(); ++i)
            if (!settled(m_sought[i]))
                findBytes(m_sought[i], m_lookoutsOf[i]);
        return true;
    }

    struct Lookouts {
        std::optional<std::size_t> head, before, after;
    };

    std::size_t add(WindowLookout lookout) {
        m_lookouts.push_back(lookout);
        return m_lookouts.size() - 1;
    }

    [[nodiscard]] std::vector<Offset> placesOf(std::optional<std::size_t> lookout,
                                               std::int64_t offset) const {
        std::vector<Offset> places;
        if (lookout)
            for (const Offset p : m_sightings.nearest[*lookout])
                places.push_back(p + offset);
        return places;
    }

    // Sorts places by their distance from origin, nearest first, each once.
    static void nearestFirst(std::vector<Offset>& places, Offset origin) {
        const auto distance = [origin](Offset p) {
            return p < origin ? static_cast<std::uint64_t>(origin) - static_cast<std::uint64_t>(p)
                              : static_cast<std::uint64_t>(p) - static_cast<std::uint64_t>(origin);
        };
        std::ranges::sort(places, [&](Offset a, Offset b) {
            return std::pair(distance(a), a) < std::pair(distance(b), b);
        });
        places.erase(std::unique(places.begin(), places.end()), places.end());
    }

    // Where the bytes were seen starting, or where the neighbourhood says they start.
    void findBytes(const Sought& s, const Lookouts& l) {
        const MarkerFingerprint& p = *s.print;
        std::vector<Offset> starts = placesOf(l.head, 0);
        const auto more = [&](std::vector<Offset> places) {
            starts.insert(starts.end(), places.begin(), places.end());
        };
        more(placesOf(l.before, kWindowWidth));
        more(placesOf(l.after, -p.bytesLength));
        if (p.beforeLength < kNeighbourhoodBytes)
            starts.push_back(p.beforeLength);
        if (p.afterLength < kNeighbourhoodBytes)
            starts.push_back(m_checks.size() - p.afterLength - p.bytesLength);
        nearestFirst(starts, p.start);
        // First bytes seen more than once, as in repeated records, tell nothing by themselves.
        const bool bytesAloneTell = !s.fewBytes() && l.head && m_sightings.count[*l.head] == 1;
        const Backing backing = bytesAloneTell ? Backing::None : Backing::TellingSide;
        for (const Offset start : starts)
            if (start != p.start && m_checks.foundAt(s, start, backing)) {
                settle(s, RefindOutcome::Moved, start - p.start);
                return;
            }
    }

    // Its bytes are gone: where the bytes before and after it still lie, it lies between them.
    // Found on both sides, the marker may have grown or shrunk, unless nothing is left between
    // them; found on one side, that side must occur once in the file, or lie at the file's edge.
    void findNeighbourhood(const Sought& s, const Lookouts& l) {
        const MarkerFingerprint& p = *s.print;
        std::vector<Offset> starts = placesOf(l.before, kWindowWidth);
        std::vector<Offset> lasts = placesOf(l.after, -1);
        const bool edgeBefore = p.beforeLength < kNeighbourhoodBytes;
        const bool edgeAfter = p.afterLength < kNeighbourhoodBytes;
        if (edgeBefore)
            starts.push_back(p.beforeLength);
        if (edgeAfter)
            lasts.push_back(m_checks.size() - 1 - p.afterLength);
        std::erase_if(starts, [&](Offset at) { return !m_checks.beforeAt(s, at); });
        std::erase_if(lasts, [&](Offset at) { return !m_checks.afterAt(s, at); });
        nearestFirst(starts, p.start);
        nearestFirst(lasts, s.lastInFile);
        // The file's edges are found in any file: a side cut short by them counts only when it
        // holds bytes that tell, and a marker that had both edges as its sides is found by
        // neither.
        const bool eitherSideTells = s.beforeTells() || s.afterTells();
        for (const Offset start : starts)
            for (const Offset last : lasts) {
                if (last >= start) {
                    if (eitherSideTells)
                        settle(s, RefindOutcome::Changed, start - p.start, last - s.lastInFile);
                    return;
                }
                // The bytes before it now run straight into the bytes after it: it was cut out.
                if (last == start - 1)
                    return;
            }
        const bool uniqueBefore =
            s.beforeTells() && (edgeBefore || (l.before && m_sightings.count[*l.before] == 1));
        const bool uniqueAfter =
            s.afterTells() && (edgeAfter || (l.after && m_sightings.count[*l.after] == 1));
        if (uniqueBefore && !starts.empty())
            settle(s, RefindOutcome::Changed, starts.front() - p.start);
        else if (uniqueAfter && !lasts.empty())
            settle(s, RefindOutcome::Changed, lasts.front() - s.lastInFile);
    }

    PlaceChecks m_checks;
    std::vector<Sought> m_sought;
    std::vector<RefoundMarker> m_results;
    std::vector<WindowLookout> m_lookouts;
    std::vector<Lookouts> m_lookoutsOf;
    WindowSightings m_sightings;
};

} // namespace

std::optional<std::vector<RefoundMarker>> refindMarkers(const ByteSource& source,
                                                        std::span<const MarkerRecord> markers,
                                                        const DumpFingerprint& fingerprint,
                                                        const ProgressFn& progress) {
    return Refinder(source, markers, fingerprint).run(source, progress);
}

} // namespace byzel
