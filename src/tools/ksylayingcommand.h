#pragma once

#include "core/base/types.h"

#include <optional>

class QWidget;

namespace byzel {

class ByzelApp;
class DumpView;

// "構造定義から マーカを配置": asks for a Kaitai Struct description and the offset to lay it
// from (start, else the reference point), lays its fields as markers behind a progress dialog
// that can stop it, and applies them as one undoable step. Where the file stops matching the
// description, asks whether to lay on past it. Reports what was laid, what was left out and
// what the description uses that could not be evaluated. True when markers were laid.
bool layMarkersFromDescription(ByzelApp& app, DumpView& view, QWidget* parent,
                               std::optional<Offset> start = std::nullopt);

} // namespace byzel
