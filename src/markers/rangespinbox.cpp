/*
 * The QSpinBox's own range is opened to every non-negative int, so typed text is never clipped.
 * The allowed range lives apart in m_low and m_high, and only holdsAllowedNumber, stepBy and
 * stepEnabled read it.
 */
#include "markers/rangespinbox.h"

#include <algorithm>
#include <limits>

namespace byzel {

RangeSpinBox::RangeSpinBox(QWidget* parent) : QSpinBox(parent) {
    // Any number the field can hold is taken as typed; the range is checked by its reader.
    setRange(0, std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

void RangeSpinBox::setAllowedRange(int low, int high) {
    m_low = low;
    m_high = high;
}

bool RangeSpinBox::holdsAllowedNumber() const {
    bool isNumber = false;
    const int number = cleanText().toInt(&isNumber);
    return isNumber && number >= m_low && number <= m_high;
}

void RangeSpinBox::stepBy(int steps) {
    // Takes up the typed text first, so an arrow press steps from what the field shows.
    interpretText();
    // Widened to qint64 so that INT_MAX plus one step cannot overflow before the clamp.
    const qint64 next = qint64{value()} + steps;
    setValue(static_cast<int>(std::clamp<qint64>(next, m_low, m_high)));
    selectAll();
}

QAbstractSpinBox::StepEnabled RangeSpinBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < m_high)
        enabled |= StepUpEnabled;
    if (value() > m_low)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace byzel
