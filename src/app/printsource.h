#pragma once

#include "core/settings/printsettings.h"
#include "core/settings/settings.h"
#include "core/ui/uiport.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"

namespace byzel {

// What the print dialog prints and where it keeps its choices: the work as the view shows it
// (top row, remark column), the settings with the paper and the margins, and the port for the
// file chooser and the messages.
class PrintSource {
public:
    [[nodiscard]] virtual Work& work() = 0;
    [[nodiscard]] virtual ViewState& view() = 0;
    [[nodiscard]] virtual UiPort& ui() = 0;
    [[nodiscard]] virtual SettingsStore& settings() = 0;
    [[nodiscard]] virtual PrintSettings& printSettings() = 0;

protected:
    ~PrintSource() = default;
};

} // namespace byzel
