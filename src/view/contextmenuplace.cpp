/*
 * Finds where a view's context menu opens: the menu's size and the click go to contextMenuRect,
 * bounded by the available area of the click's screen, or the primary screen.
 */
#include "view/contextmenuplace.h"

#include "core/viewmodel/viewgeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace byzel {

QPoint contextMenuTopLeft(const QPoint& click, const QSize& menu) {
    const QScreen* screen = QGuiApplication::screenAt(click);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the menu opens at the click itself.
    if (!screen)
        return click;
    const QRect area = screen->availableGeometry();
    // The bounds are passed as left, top, right, bottom with exclusive right and bottom: e.g. left
    // 0 and width 1920 give right 1920.
    const PixelRect placed = contextMenuRect(
        click.x(), click.y(), menu.width(), menu.height(),
        {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    return {placed.left, placed.top};
}

} // namespace byzel
