/*
 * Builds the program icon from one drawing made at seven pixel sizes, 16 to 256. paintIcon always
 * draws on a 64-unit grid, and programIcon scales the painter to each transparent pixmap before
 * adding it to the icon.
 */
#include "app/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace byzel {
namespace {

// The picture on a 64 x 64 grid: a sheet with four coloured marker bars over three rows.
void paintIcon(QPainter& p) {
    const QColor ink(0x40, 0x40, 0x40);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 6, 6);

    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(10, 14, 20, 8), QColor(0xFF, 0xFF, 0xAC));
    p.fillRect(QRectF(30, 14, 24, 8), QColor(0xB9, 0xB9, 0xFF));
    p.fillRect(QRectF(10, 28, 30, 8), QColor(0xAA, 0xFF, 0xAA));
    p.fillRect(QRectF(10, 42, 14, 8), QColor(0xFF, 0xB0, 0xB0));

    p.setPen(QPen(ink, 2));
    for (const qreal y : {25.0, 39.0, 53.0})
        p.drawLine(QPointF(10, y), QPointF(54, y));
}

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Scaling by side / 64 maps the grid onto the pixmap; at 16 the factor is 0.25, so the
        // 56-unit sheet becomes 14 pixels.
        painter.scale(side / 64.0, side / 64.0);
        paintIcon(painter);
        // The painter must be ended before the pixmap is handed to the icon, so that all drawing
        // is in it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace byzel
