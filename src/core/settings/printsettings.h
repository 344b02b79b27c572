#pragma once

#include "core/print/pagelayout.h"

namespace byzel {

class SettingsStore;

// Page settings the print dialog starts from, kept between runs. Margins are millimetres;
// paper size and orientation are stored as the numbers the settings have always used
// (9 is A4; orientation 1 portrait, 2 landscape).
struct PrintSettings {
    int marginTop = 10;
    int marginBottom = 5;
    int marginLeft = 5;
    int marginRight = 20;
    int paperSize = 9;
    int orientation = 2;

    [[nodiscard]] static PrintSettings load(const SettingsStore& settings);
    // The margins as the print dialog's boxes take them: a stored margin outside a box's range
    // (the bottom margin's default among them) prints as the nearest the box allows.
    [[nodiscard]] Margins pageMargins() const;
    // Only the margins are written back; paper and orientation are the print dialog's to keep.
    void saveMargins(SettingsStore& settings) const;
};

} // namespace byzel
