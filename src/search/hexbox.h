#pragma once

#include <QLineEdit>

#include <cstdint>
#include <span>

namespace byzel {

class UiPort;

// A box for one byte as two hexadecimal digits: text centred, letters turned into capitals as
// they are typed, pasted or set, so the text only ever holds capitals, and never more than two
// characters, so what the box shows is what is read.
//
// The boxes of a row work as one field: after two digits typing goes on in the next box,
// Backspace at the start of a box goes back to the one before, and hexadecimal bytes pasted
// into a box ("52 49 46 46", "52494646") fill it and the boxes after it.
class HexBox : public QLineEdit {
    Q_OBJECT
public:
    explicit HexBox(QWidget* parent = nullptr);
    void setHexText(const QString& text);

    // Links the boxes of a row, in order.
    static void chain(std::span<HexBox* const> row);

signals:
    // Bytes pasted past the end of the row, which no box took.
    void bytesLeftOver(const QByteArray& bytes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Pasted text: hexadecimal bytes fill this box and the following ones, anything else goes
    // in as if typed.
    void paste(const QString& text);
    void takeByte(std::uint8_t byte);
    // The box that typing goes on in, skipping boxes that take no input; null at the row's end.
    [[nodiscard]] HexBox* nextBox() const;
    [[nodiscard]] HexBox* previousBox() const;
    [[nodiscard]] bool holdsByte() const;
    void moveOnWhenFull();
    // Takes the focus with its text selected, so that typing replaces it.
    void enter();

    HexBox* m_previous = nullptr;
    HexBox* m_next = nullptr;
};

// Tells the user which pasted bytes found no box in the row (msg::PastedBytesLeftOver).
void tellBytesLeftOver(UiPort& ui, const QByteArray& bytes);

} // namespace byzel
