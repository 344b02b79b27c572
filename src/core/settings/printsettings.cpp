#include "core/settings/printsettings.h"

#include "core/print/pagelayout.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace byzel {

PrintSettings PrintSettings::load(const SettingsStore& settings) {
    // A margin edited by hand beyond any the print dialog sets would put the listing off the
    // sheet, or past what a page can measure.
    const auto margin = [&settings](std::string_view name) {
        return std::clamp(settings.readInt(section::Last, name), 0, kMaxMargin);
    };
    PrintSettings p;
    p.marginTop = margin(key::MarginTop);
    p.marginBottom = margin(key::MarginBottom);
    p.marginLeft = margin(key::MarginLeft);
    p.marginRight = margin(key::MarginRight);
    p.paperSize = settings.readInt(section::Last, key::PaperSize);
    p.orientation = settings.readInt(section::Last, key::Orientation);
    return p;
}

Margins PrintSettings::pageMargins() const {
    return {clampMargin(marginTop, MarginSide::Top), clampMargin(marginBottom, MarginSide::Bottom),
            clampMargin(marginLeft, MarginSide::Left), clampMargin(marginRight, MarginSide::Right)};
}

void PrintSettings::saveMargins(SettingsStore& settings) const {
    settings.writeInt(section::Last, key::MarginTop, marginTop);
    settings.writeInt(section::Last, key::MarginBottom, marginBottom);
    settings.writeInt(section::Last, key::MarginLeft, marginLeft);
    settings.writeInt(section::Last, key::MarginRight, marginRight);
}

} // namespace byzel
