#include "core/workflow/documentworkflow.h"

#include "core/markers/stepnames.h"
#include "core/refind/applyrefound.h"
#include "core/refind/refind.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

#include <memory>

namespace byzel {
namespace {

[[nodiscard]] bool found(RefindOutcome outcome) {
    return outcome != RefindOutcome::NotFound;
}

} // namespace

void DocumentWorkflow::offerRefind() {
    const auto& held = m_work.fingerprint();
    if (!m_work.isOpen() || !held)
        return;
    std::optional<bool> matches;
    // A check the user stopped says nothing either way: nothing is offered then.
    if (!m_runPass("ダンプファイルを確かめています...", [&](const ProgressFn& progress) {
            matches = stillMatches(m_work.dump(), *held, progress);
            return matches.has_value();
        }))
        return;
    if (*matches) {
        m_work.holdFingerprint(*held, m_work.dump().generation());
        return;
    }
    if (showMessage(m_ui, msg::AskRefindMarkers, {}, BoxStyle::YesNo) == Yes)
        refindFromFingerprint();
}

bool DocumentWorkflow::refindFromFingerprint() {
    const auto& held = m_work.fingerprint();
    if (!m_work.isOpen() || !held)
        return false;
    const auto markers = m_work.markers().records();
    std::optional<std::vector<RefoundMarker>> results;
    if (!m_runPass("マーカを探しています...", [&](const ProgressFn& progress) {
            results = refindMarkers(m_work.dump(), markers, *held, progress);
            return results.has_value();
        }))
        return false;

    const std::size_t count = results->size();
    const auto accepted = std::make_unique<bool[]>(count);
    for (std::size_t i = 0; i < count; ++i)
        accepted[i] = found((*results)[i].outcome);
    if (!m_ui.reviewRefound(markers, *results, {accepted.get(), count}))
        return false;
    // A marker the engine did not find has nowhere to go, whatever the list answered.
    for (std::size_t i = 0; i < count; ++i)
        accepted[i] = accepted[i] && found((*results)[i].outcome);
    const RefoundApplied applied =
        applyRefound(m_work.markers(), *results, {accepted.get(), count});
    m_work.recordStep(std::string(stepname::kRefindMarkers));
    m_view.repaint();
    // The next re-find judges the markers as they lie now, not as they lay at the last save.
    // Stopped, the work keeps no fingerprint rather than one that no longer fits its markers.
    std::optional<DumpFingerprint> now;
    (void)m_runPass("マーカの指紋を取っています...", [&](const ProgressFn& progress) {
        now = refreshFingerprint(m_work.dump(), m_work.markers().records(), applied.placed, *held,
                                 progress);
        return now.has_value();
    });
    m_work.holdFingerprint(std::move(now), m_work.dump().generation());
    // Markers left where they were because others hold their new bytes (an unchecked marker
    // in the way) are told of, so that an accepted list never seems to be ignored.
    if (!applied.leftInPlace.empty())
        showMessage(m_ui, msg::RefoundLeftInPlace, std::to_string(applied.leftInPlace.size()),
                    BoxStyle::Information);
    return true;
}

} // namespace byzel
