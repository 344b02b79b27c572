#pragma once

#include <QLineEdit>

namespace byzel {

// A ribbon box that shows a value check number, read-only. It asks for room for the largest
// number of six bytes in its own font; squeezed narrower by a small window, it shows the
// number's last digits after "…" and the whole number in its tip, never a silently cut one.
class ValueBox : public QLineEdit {
    Q_OBJECT
public:
    // tip is the box's own tip, shown above the number when the number is cut.
    explicit ValueBox(const QString& tip, QWidget* parent = nullptr);

    void setValue(const QString& value);
    [[nodiscard]] QString value() const { return m_value; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int textRoom() const;
    void showValue();

    QString m_tip;
    QString m_value;
};

} // namespace byzel
