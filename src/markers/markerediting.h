#pragma once

#include "core/ui/uiport.h"
#include "core/viewmodel/viewgeometry.h"
#include "core/workflow/work.h"

#include <cstdint>
#include <functional>
#include <string>

namespace byzel {

// What the marker dialogs work on: the open work, the port for questions and choosers, and
// the view's repaint. Every change a dialog makes goes into the table at once and becomes an
// undoable step of the work, so neither undo nor the save prompt misses it.
struct MarkerEditing {
    Work& work;
    UiPort& ui;
    std::function<void(RepaintRegion)> repaint;

    [[nodiscard]] MarkerTable& markers() const { return work.markers(); }
    [[nodiscard]] Offset lastOffset() const { return work.dump().lastOffset(); }
    // stepName says what changed, as the undo button names it; edits with the same non-zero
    // mergeKey in a row become one step.
    void changed(RepaintRegion region, std::string stepName, std::uint64_t mergeKey = 0) const {
        if (repaint)
            repaint(region);
        work.recordStep(std::move(stepName), mergeKey);
    }
};

} // namespace byzel
