#pragma once

#include <QPoint>
#include <QSize>

namespace byzel {

// Top-left corner, in global coordinates, of a context menu of the view for a right click at
// click: centred on the click and kept on the click's screen.
[[nodiscard]] QPoint contextMenuTopLeft(const QPoint& click, const QSize& menu);

} // namespace byzel
