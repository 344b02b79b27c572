/*
 * Draws a 256-bar histogram of byte counts, with a count scale on the left, value labels below and
 * a tooltip per bar. setCounts and setLogarithmic store state and request a repaint. paintEvent,
 * barHeight and valueAt all take their geometry from plotRect, whose width is always a whole
 * multiple of 256, so each of them recovers the bar width by dividing by 256.
 */
#include "tools/bytehistogram.h"

#include "core/text/thousands.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace byzel {
namespace {

// Bars widen with the widget, but never below this.
constexpr int kMinBarWidth = 3;
constexpr int kPlotHeight = 160;

// Printable ASCII plus tab, line feed and carriage return.
bool isTextByte(int v) {
    return (v >= 0x20 && v <= 0x7E) || v == '\t' || v == '\n' || v == '\r';
}

QColor barColor(int v) {
    if (v == 0)
        return QColor(0x20, 0x20, 0x20);
    return isTextByte(v) ? QColor(0x3C, 0xA0, 0x3C) : QColor(0x3C, 0x6E, 0xC8);
}

QString grouped(std::int64_t n) {
    return QString::fromStdString(groupThousands(std::to_string(n)));
}

} // namespace

ByteHistogram::ByteHistogram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("byteHistogram"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The total and the largest count are recomputed from scratch on each call; the largest sets both
// the bar scale and the width of the left label column.
void ByteHistogram::setCounts(const std::array<std::int64_t, 256>& counts) {
    m_counts = counts;
    m_total = 0;
    m_largest = 0;
    for (const std::int64_t n : counts) {
        m_total += n;
        m_largest = std::max(m_largest, n);
    }
    update();
}

void ByteHistogram::setLogarithmic(bool logarithmic) {
    m_logarithmic = logarithmic;
    update();
}

QSize ByteHistogram::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Room for 256 bars at the minimum width, a ten-digit count with its group separators, and 12
    // pixels of margin.
    return {256 * kMinBarWidth + metrics.horizontalAdvance(QStringLiteral("0,000,000,000")) + 12,
            kPlotHeight / 2 + 2 * metrics.height()};
}

QSize ByteHistogram::sizeHint() const {
    return {minimumSizeHint().width(), kPlotHeight + 2 * fontMetrics().height()};
}

QRect ByteHistogram::plotRect() const {
    const QFontMetrics metrics(font());
    // The left margin fits the largest count's label plus 8 pixels; an empty histogram measures 1
    // instead of 0.
    const int left = metrics.horizontalAdvance(grouped(std::max<std::int64_t>(m_largest, 1))) + 8;
    const int top = metrics.height() / 2;
    const int bottom = height() - metrics.height() - 4;
    // Room for the "FF" label is kept on the right. Example: width 1000, left margin 60 and "FF"
    // 14 pixels wide give 926 / 256 = 3; width 2000 gives 1926 / 256 = 7.
    const int bar =
        std::max(kMinBarWidth, (width() - left - metrics.horizontalAdvance("FF")) / 256);
    return QRect(left, top, 256 * bar, std::max(bottom - top, 1));
}

int ByteHistogram::barHeight(int value) const {
    const std::int64_t n = m_counts[static_cast<std::size_t>(value)];
    if (n <= 0 || m_largest <= 0)
        return 0;
    // value must be 0 to 255. Example with a 140-pixel plot and a largest count of 1,000,000: a
    // count of 10 gives a linear share of 0.00001, raised to 1 pixel, but log1p gives about 2.40 /
    // 13.82 ≈ 0.17, so 24 pixels.
    const double share = m_logarithmic ? std::log1p(static_cast<double>(n)) /
                                             std::log1p(static_cast<double>(m_largest))
                                       : static_cast<double>(n) / static_cast<double>(m_largest);
    // A value that occurs at all shows at least one pixel high.
    return std::max(1, static_cast<int>(std::lround(share * plotRect().height())));
}

int ByteHistogram::valueAt(int x) const {
    const QRect plot = plotRect();
    if (x < plot.left() || x > plot.right())
        return -1;
    // Example: a plot starting at 60 with 3-pixel bars maps x = 66 to value 2.
    return (x - plot.left()) / (plot.width() / 256);
}

QString ByteHistogram::toolTipFor(int value) const {
    const std::int64_t n = m_counts[static_cast<std::size_t>(value)];
    const double percent =
        m_total > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(m_total) : 0;
    // toUpper also raises the prefix to 0X, so it is put back in lower case: 74 becomes 0x4A.
    QString text =
        QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
    if (value >= 0x20 && value <= 0x7E)
        text += QStringLiteral(" '%1'").arg(QChar(value));
    return text + QStringLiteral(": %1 回 (%2%)").arg(grouped(n)).arg(percent, 0, 'f', 2);
}

void ByteHistogram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect plot = plotRect();
    const int bar = plot.width() / 256;
    const QFontMetrics metrics(font());
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = plot.bottom() - plot.height() * quarter / 4;
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    for (int v = 0; v < 256; ++v) {
        const int h = barHeight(v);
        // Bars stand on the axis line drawn one pixel below the plot's bottom row.
        if (h > 0)
            painter.fillRect(plot.left() + v * bar, plot.bottom() + 1 - h, bar, h, barColor(v));
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
    painter.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    // The largest count at the top of the scale, and the byte values every 0x20 below.
    const QString largest = grouped(m_largest);
    painter.drawText(QRect(0, plot.top() - metrics.height() / 2, plot.left() - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, largest);
    painter.drawText(
        QRect(0, plot.bottom() - metrics.height() / 2, plot.left() - 4, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // Every 0x20th value and the last one, under the middle of its bar.
    for (int v = 0; v <= 0x100; v += 0x20) {
        // v runs to 0x100 so the loop has nine steps; the last is clamped to 0xFF, and each label
        // is shifted as needed to stay inside the widget.
        const int value = std::min(v, 0xFF);
        const int x = plot.left() + value * bar + bar / 2;
        const QString label = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
        const int w = metrics.horizontalAdvance(label);
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
        painter.drawText(std::clamp(x - w / 2, 0, width() - w),
                         plot.bottom() + 4 + metrics.ascent(), label);
    }
}

bool ByteHistogram::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Handling the event here and returning true stops the base class from showing its own
        // tooltip; beside the bars any open tooltip is hidden.
        if (const int value = valueAt(help->pos().x()); value >= 0)
            QToolTip::showText(help->globalPos(), toolTipFor(value), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace byzel
