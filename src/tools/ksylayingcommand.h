#pragma once

class QWidget;

namespace byzel {

class CTormelApp;
class CTormelView;

// "構造定義から マーカを配置": asks for a Kaitai Struct description and the offset to lay it
// from, lays its fields as markers as one undoable step and reports what was laid, what was
// left out and what the description uses that could not be evaluated. True when markers were
// laid.
bool layMarkersFromDescription(CTormelApp& app, CTormelView& view, QWidget* parent);

} // namespace byzel
