/*
 * Sizes and paints a text box beside the pointer. setContent splits the text at newlines, keeps
 * the font and background for paintEvent, and returns the widest line's advance and the line count
 * times the font height. The caller adds kMargin on each side.
 */
#include "view/remarkpopup.h"

#include "app/colors.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace byzel {

namespace {
constexpr ColorRef kBorderColor = 0x404040;
}

RemarkPopup::RemarkPopup(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QSize RemarkPopup::setContent(const QFont& font, ColorRef background, const QString& text) {
    m_font = font;
    m_background = toQColor(background);
    m_lines = text.split(QLatin1Char('\n'));
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString& line : m_lines)
        width = std::max(width, fm.horizontalAdvance(line));
    update();
    // An empty string still splits into one empty line, so the result is width 0 and height one
    // line; "ab\ncd" gives two font heights.
    return {width, fm.height() * static_cast<int>(m_lines.size())};
}

void RemarkPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setPen(toQColor(kBorderColor));
    // drawRect covers one pixel more than its size, so the outline is pulled in to stay inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Remarks are user data: plain text, never markup.
    p.setPen(Qt::black);
    p.setFont(m_font);
    const QFontMetrics fm(m_font);
    // drawText takes a baseline, so the first line sits one ascent below the top margin.
    int y = kMargin + fm.ascent();
    for (const QString& line : m_lines) {
        p.drawText(kMargin, y, line);
        y += fm.height();
    }
}

} // namespace byzel
