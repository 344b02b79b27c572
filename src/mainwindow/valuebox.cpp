#include "mainwindow/valuebox.h"

#include "core/text/thousands.h"
#include "core/viewmodel/valuecheck.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>

namespace byzel {
namespace {

// Room a line edit keeps on either side of its text, and for the cursor after it.
constexpr int kTextMargin = 2;
constexpr int kCursorRoom = 2;

// Width of the largest number, every digit taken as wide as the font's widest.
int largestNumberWidth(const QFontMetrics& fm) {
    int digit = 0;
    for (QChar c : QStringLiteral("0123456789"))
        digit = std::max(digit, fm.horizontalAdvance(c));
    const QString largest =
        QString::fromStdString(groupThousands(std::to_string(kLargestValueCheckNumber)));
    int width = 0;
    for (QChar c : largest)
        width += c.isDigit() ? digit : fm.horizontalAdvance(c);
    return width;
}

} // namespace

ValueBox::ValueBox(const QString& tip, QWidget* parent) : QLineEdit(parent), m_tip(tip) {
    setReadOnly(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_tip);
}

void ValueBox::setValue(const QString& value) {
    m_value = value;
    showValue();
}

QSize ValueBox::sizeHint() const {
    ensurePolished();
    const QMargins margins = textMargins();
    const QSize text(largestNumberWidth(fontMetrics()) + 2 * kTextMargin + kCursorRoom +
                         margins.left() + margins.right(),
                     QLineEdit::sizeHint().height());
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit's own height already includes its frame.
    return {style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width(),
            text.height()};
}

QSize ValueBox::minimumSizeHint() const {
    return sizeHint();
}

void ValueBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    showValue();
}

int ValueBox::textRoom() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kTextMargin - kCursorRoom;
}

void ValueBox::showValue() {
    QString shown = fontMetrics().elidedText(m_value, Qt::ElideLeft, textRoom());
    // Too narrow for any digit: the ellipsis alone still says a number is there.
    if (shown.isEmpty() && !m_value.isEmpty())
        shown = QString(QChar(0x2026));
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_value ? m_tip : m_tip + QLatin1Char('\n') + m_value);
}

} // namespace byzel
