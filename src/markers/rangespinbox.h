#pragma once

#include <QSpinBox>

namespace byzel {

// A spin box whose field keeps whatever number is typed into it, so that a number outside the
// allowed range can be refused with its reason rather than cut short while it is typed or put
// back when the field loses focus. The arrows and the wheel stay inside the range; an emptied
// field reads 0.
class RangeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit RangeSpinBox(QWidget* parent = nullptr);

    void setAllowedRange(int low, int high);
    [[nodiscard]] int low() const { return m_low; }
    [[nodiscard]] int high() const { return m_high; }
    // Whether the field shows a number of the allowed range.
    [[nodiscard]] bool holdsAllowedNumber() const;

    void stepBy(int steps) override;

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override;

private:
    int m_low = 0;
    int m_high = 0;
};

} // namespace byzel
