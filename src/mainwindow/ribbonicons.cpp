/*
 * Paints the ribbon's icons with QPainter instead of loading image files. commandIcon first asks
 * penColorOf whether a command is a pen; pens get a rounded swatch in that colour with a nib,
 * other commands get a drawing from drawingFor, and commands without a case get an empty QIcon.
 * drawnIcon runs one drawing on several pixmap sizes, scaling the painter so each drawing is
 * written once in 32-unit grid coordinates. The helpers set the painter's pen and brush and leave
 * them set, so each drawing sets what it needs before each part.
 */
#include "mainwindow/ribbonicons.h"

#include "app/colors.h"
#include "core/viewmodel/command.h"
#include "core/viewmodel/commandstate.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace byzel {
namespace {

// Every icon is drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr int kGrid = 32;
// kInk draws outlines, kBlue text lines and arrows, kPaper fills, and kAccent the marks that stand
// out.
const QColor kInk(0x30, 0x40, 0x60);
const QColor kBlue(0x2A, 0x6F, 0xC9);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kAccent(0xE0, 0x8A, 0x1E);

using Drawing = std::function<void(QPainter&)>;

// Each size gets its own pixmap and painter, so a drawing's translate, rotate or scale never
// carries over to the next size; QIcon later picks the pixmap nearest the size asked for.
QIcon drawnIcon(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A transparent fill keeps everything outside the drawn shapes see-through.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 16 the factor is 0.5, so grid point (16, 16) lands on pixel (8, 8); at 64 it
        // lands on (32, 32).
        p.scale(double(size) / kGrid, double(size) / kGrid);
        draw(p);
        // The painter is ended before the pixmap is added, so the icon gets the finished image.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The width is in grid units and scales with the pixmap: the default 2.0 becomes one pixel at size
// 16.
QPen ink(const QColor& c = kInk, double width = 2.0) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top-right corner folded by 6 units; the default rectangle spans x 6 to 26 and y
// 3 to 29, so the fold runs from (20, 3) to (26, 9).
void page(QPainter& p, const QRectF& r = QRectF(6, 3, 20, 26)) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    // The two lines draw the crease of the fold; the brush is left at paper for the caller.
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

// Draws count horizontal lines gap apart starting at top: count 2, top 10, gap 5 gives lines at y
// 10 and 15.
void textLines(QPainter& p, double left, double right, double top, int count, double gap = 5) {
    p.setPen(ink(kBlue, 1.6));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c = kBlue) {
    p.setPen(ink(c, 3));
    p.drawLine(from, to);
    // The line runs from the tip back toward the tail, and setLength keeps its start, so both
    // 7-unit wings start at the tip and open 40 degrees to each side of the shaft.
    const QLineF line(to, from);
    QLineF wing1 = line;
    wing1.setLength(7);
    wing1.setAngle(line.angle() + 40);
    QLineF wing2 = line;
    wing2.setLength(7);
    wing2.setAngle(line.angle() - 40);
    p.drawLine(wing1);
    p.drawLine(wing2);
}

void letter(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int pixels,
            bool bold = true) {
    QFont font = p.font();
    // The pixel size is in grid units and scales with the painter, so text 18 units high is 9
    // pixels at size 16.
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// A 24-unit ring centred on the grid with one character inside it.
void circleWith(QPainter& p, const QString& text, const QColor& c) {
    p.setPen(ink(c, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    letter(p, QRectF(4, 4, 24, 24), text, c, 18);
}

// A 3 by 3 grid of cells on an 8 by 7 pitch; the cell whose index row * 3 + col equals highlighted
// is filled, e.g. 7 is row 2, column 1, and an index outside 0 to 8 fills none.
void hexCells(QPainter& p, int highlighted) {
    p.setPen(ink(kInk, 1.2));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF cell(4 + col * 8, 8 + row * 7, 7, 6);
            p.setBrush(row * 3 + col == highlighted ? QBrush(kInk) : QBrush(kPaper));
            p.drawRect(cell);
        }
}

// The nib is drawn in fixed grid coordinates; callers translate the painter first to move it.
void nib(QPainter& p) {
    QPainterPath tip;
    tip.moveTo(21, 5);
    tip.lineTo(27, 11);
    tip.lineTo(14, 24);
    tip.lineTo(8, 26);
    tip.lineTo(10, 20);
    tip.closeSubpath();
    p.setPen(ink(kInk, 1.5));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawPath(tip);
}

// A curved arrow turning back to the left (undo), or mirrored to the right (redo).
void turningArrow(QPainter& p, bool mirrored) {
    // translate then scale(-1, 1) maps x to 32 - x, so the arrowhead point (3, 13) ends at (29,
    // 13) and the arrow turns right.
    if (mirrored) {
        p.translate(kGrid, 0);
        p.scale(-1, 1);
    }
    QPainterPath bend;
    bend.moveTo(9, 13);
    bend.lineTo(19, 13);
    bend.cubicTo(29, 13, 29, 27, 19, 27);
    bend.lineTo(13, 27);
    p.setPen(ink(kBlue, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bend);
    p.setPen(ink(kBlue, 1.5));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{3, 13}, {11, 6}, {11, 20}}));
}

// Unlisted commands get an empty std::function, which commandIcon turns into an empty QIcon.
Drawing drawingFor(Command id) {
    switch (id) {
    case Command::NewWork:
        return [](QPainter& p) {
            page(p);
            p.setPen(ink(kAccent, 2.5));
            p.drawLine(QPointF(22, 18), QPointF(22, 28));
            p.drawLine(QPointF(17, 23), QPointF(27, 23));
        };
    case Command::OpenWork:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(QColor(0xF2, 0xC8, 0x5B));
            p.drawRect(QRectF(3, 9, 24, 18));
            p.drawRect(QRectF(3, 6, 10, 4));
            p.setBrush(QColor(0xF9, 0xDD, 0x8C));
            QPolygonF front({{7, 14}, {30, 14}, {26, 27}, {3, 27}});
            p.drawPolygon(front);
        };
    case Command::SaveWork:
    case Command::SaveWorkAs:
        // id is captured by value, so one drawing serves both save commands and adds the ellipsis
        // only for SaveWorkAs.
        return [id](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 4, 14, 9));
            p.setBrush(QColor(0xDD, 0xDD, 0xDD));
            p.drawRect(QRectF(8, 18, 16, 10));
            if (id == Command::SaveWorkAs)
                letter(p, QRectF(8, 17, 16, 11), "…", kInk, 10);
        };
    case Command::Print:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 3, 14, 10));
            p.setBrush(QColor(0x9A, 0xA8, 0xBC));
            p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 20, 14, 9));
            textLines(p, 11, 21, 24, 2, 3);
        };
    case Command::Settings:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 4));
            // After moving the origin to the centre, each tooth is drawn 9 to 13 units out and the
            // painter turns 45 degrees; eight turns make 360, so the body circles are drawn
            // unrotated at the origin.
            p.translate(16, 16);
            for (int i = 0; i < 8; ++i) {
                p.drawLine(QPointF(0, 9), QPointF(0, 13));
                p.rotate(45);
            }
            p.setPen(ink(kInk, 2));
            p.setBrush(QColor(0x9A, 0xA8, 0xBC));
            p.drawEllipse(QPointF(0, 0), 9, 9);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
        };
    case Command::About:
        return [](QPainter& p) { circleWith(p, "i", kBlue); };
    case Command::Manual:
        return [](QPainter& p) { circleWith(p, "?", kBlue); };
    case Command::Exit:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(QColor(0xC9, 0x9A, 0x6B));
            p.drawRect(QRectF(5, 3, 14, 26));
            arrow(p, QPointF(14, 16), QPointF(29, 16), QColor(0xC0, 0x30, 0x30));
        };
    case Command::Undo:
        return [](QPainter& p) { turningArrow(p, false); };
    case Command::Redo:
        return [](QPainter& p) { turningArrow(p, true); };
    case Command::ToggleRibbon:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 3));
            p.drawPolyline(QPolygonF({{8, 19}, {16, 11}, {24, 19}}));
        };
    case Command::LinkedScrolling:
        return [](QPainter& p) {
            page(p, QRectF(2, 4, 12, 24));
            page(p, QRectF(18, 4, 12, 24));
            p.setPen(ink(kAccent, 2.5));
            p.setBrush(Qt::NoBrush);
            // Two overlapping rings between the pages form a chain link.
            p.drawEllipse(QRectF(8, 12, 9, 8));
            p.drawEllipse(QRectF(15, 12, 9, 8));
        };
    case Command::LinkLines:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(QColor(0xFF, 0xFF, 0xAC));
            p.drawRect(QRectF(3, 5, 10, 8));
            p.setBrush(QColor(0xB0, 0xB0, 0xFF));
            p.drawRect(QRectF(19, 19, 10, 8));
            p.setPen(ink(QColor(0xC0, 0x30, 0x30), 2));
            p.drawLine(QPointF(13, 9), QPointF(19, 23));
        };
    case Command::ReferencePointToTop:
        return [](QPainter& p) {
            hexCells(p, 7);
            arrow(p, QPointF(28, 28), QPointF(28, 4));
        };
    case Command::ListTop:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 3));
            p.drawLine(QPointF(6, 5), QPointF(26, 5));
            arrow(p, QPointF(16, 28), QPointF(16, 8));
        };
    case Command::ListEnd:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 3));
            p.drawLine(QPointF(6, 27), QPointF(26, 27));
            arrow(p, QPointF(16, 4), QPointF(16, 24));
        };
    case Command::DocumentInfo:
        return [](QPainter& p) {
            page(p);
            textLines(p, 10, 18, 10, 2);
            p.setPen(ink(kBlue, 2));
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(14, 15, 14, 14));
            letter(p, QRectF(14, 15, 14, 14), "i", kBlue, 11);
        };
    case Command::SearchReplace:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 3));
            p.setBrush(QColor(0xD6, 0xE8, 0xFA));
            p.drawEllipse(QRectF(4, 4, 17, 17));
            p.setPen(ink(kInk, 5));
            p.drawLine(QPointF(19, 19), QPointF(28, 28));
        };
    case Command::BinaryEditor:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(2, 6, 22, 20));
            letter(p, QRectF(2, 6, 22, 10), "0F", kInk, 9);
            letter(p, QRectF(2, 15, 22, 10), "A3", kInk, 9);
            // Shifts the shared nib 6 right and 4 down so it rests on the cell's edge.
            p.translate(6, 4);
            nib(p);
        };
    case Command::NormalMode:
        return [](QPainter& p) {
            QPolygonF pointer({{9, 3}, {9, 26}, {14, 21}, {18, 29}, {22, 27}, {18, 19}, {25, 19}});
            p.setPen(ink(kInk, 1.8));
            p.setBrush(kPaper);
            p.drawPolygon(pointer);
        };
    case Command::ModifyMode:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0xFF, 0xAC));
            p.drawRect(QRectF(8, 9, 16, 14));
            p.setPen(ink(kInk, 2.5));
            p.drawPolyline(QPolygonF({{12, 7}, {8, 7}, {8, 25}, {12, 25}}));
            p.drawPolyline(QPolygonF({{20, 7}, {24, 7}, {24, 25}, {20, 25}}));
            arrow(p, QPointF(12, 16), QPointF(2, 16), kAccent);
            arrow(p, QPointF(20, 16), QPointF(30, 16), kAccent);
        };
    case Command::ValueCheckMode:
        return [](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(2, 8, 28, 16));
            letter(p, QRectF(2, 8, 28, 16), "123", kBlue, 12);
        };
    case Command::MarkerToTop:
        return [](QPainter& p) {
            p.setPen(ink(kInk, 3));
            p.drawLine(QPointF(4, 5), QPointF(28, 5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xB0, 0xB0, 0xFF));
            p.drawRect(QRectF(4, 20, 24, 8));
            arrow(p, QPointF(16, 26), QPointF(16, 9));
        };
    case Command::ClearAllMarkers:
        return [](QPainter& p) {
            const QColor bands[] = {QColor(0xFF, 0xFF, 0xAC), QColor(0xB9, 0xB9, 0xFF),
                                    QColor(0xAA, 0xFF, 0xAA)};
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 3; ++i) {
                p.setBrush(bands[i]);
                // Bands start at y 5, 13 and 21, each 6 high, with the red cross drawn over all
                // three.
                p.drawRect(QRectF(3, 5 + i * 8, 26, 6));
            }
            p.setPen(ink(QColor(0xC0, 0x30, 0x30), 3.5));
            p.drawLine(QPointF(8, 8), QPointF(24, 26));
            p.drawLine(QPointF(24, 8), QPointF(8, 26));
        };
    case Command::MarkerList:
        return [](QPainter& p) {
            const QColor bands[] = {QColor(0xFF, 0xFF, 0xAC), QColor(0xB9, 0xB9, 0xFF),
                                    QColor(0xAA, 0xFF, 0xAA), QColor(0xFF, 0xB0, 0xB0)};
            p.setPen(ink(kInk, 1.2));
            for (int i = 0; i < 4; ++i) {
                p.setBrush(bands[i]);
                p.drawRect(QRectF(3, 4 + i * 7, 6, 5));
            }
            // Swatches sit at y 4, 11, 18 and 25 with height 5, so a line at 6.5 + 7i runs through
            // the middle of each swatch.
            textLines(p, 12, 29, 6.5, 4, 7);
        };
    case Command::RefindMarkers:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xAA, 0xFF, 0xAA));
            p.drawRect(QRectF(3, 5, 18, 7));
            p.setPen(ink(kInk, 2.2));
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(11, 11, 13, 13));
            p.drawLine(QPointF(22, 22), QPointF(29, 29));
        };
    case Command::BulkRemarks:
        return [](QPainter& p) {
            page(p, QRectF(3, 3, 20, 26));
            textLines(p, 7, 17, 10, 4);
            p.translate(5, 3);
            nib(p);
        };
    case Command::LayDescription:
        // A description, and the bands it lays, indented by depth in the standard colours.
        return [](QPainter& p) {
            page(p, QRectF(2, 3, 14, 20));
            textLines(p, 5, 12, 12, 3, 3.5);
            const QColor bands[] = {QColor(0xFF, 0xFF, 0xAC), QColor(0xB9, 0xB9, 0xFF),
                                    QColor(0xB9, 0xB9, 0xFF), QColor(0xFF, 0xB0, 0xB0)};
            const double indents[] = {0, 3, 3, 6};
            p.setPen(ink(kInk, 1));
            for (int i = 0; i < 4; ++i) {
                p.setBrush(bands[i]);
                // Each band starts at 19 plus its indent and is 11 minus it wide, so all end at x
                // 30: the indent 6 band spans x 25 to 30.
                p.drawRect(QRectF(19 + indents[i], 6 + i * 6, 11 - indents[i], 4.5));
            }
            arrow(p, QPointF(8, 29), QPointF(17, 29), kAccent);
        };
    default:
        return {};
    }
}

} // namespace

// The swatch fills nearly the whole grid in the pen's colour, converted by toQColor, with the nib
// drawn over it.
QIcon penIcon(ColorRef color) {
    return drawnIcon([color](QPainter& p) {
        p.setPen(ink(kInk, 1.5));
        p.setBrush(toQColor(color));
        p.drawRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
        nib(p);
    });
}

QIcon commandIcon(Command id) {
    // Pen commands are answered here when penColorOf yields a colour, so they never reach
    // drawingFor.
    if (const auto pen = penColorOf(id))
        return penIcon(*pen);
    const Drawing draw = drawingFor(id);
    return draw ? drawnIcon(draw) : QIcon();
}

} // namespace byzel
