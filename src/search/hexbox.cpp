/*
 * A two-character line edit for one hex byte, linked with its neighbours. chain links a row of
 * boxes in order, and nextBox and previousBox skip disabled boxes. The key, paste, drop and
 * context-menu handlers move focus along the chain, so typing or pasting flows across the row. A
 * paste that parses as hex bytes fills one box per byte through takeByte, which emits textEdited
 * as typing would. Bytes left over after the last box are passed on through bytesLeftOver.
 */
#include "search/hexbox.h"

#include "core/search/hextext.h"
#include "core/ui/uiport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <memory>

namespace byzel {
namespace {

constexpr int kDigits = 2;

// Accepts anything (the dialogs judge the text themselves) but in capitals.
class CapitalsValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // The input is changed to capitals in place and always returned as Acceptable, so any text
    // stays in the box.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setValidator(new CapitalsValidator(this));
    setMaxLength(kDigits);
    // The width of "WWW" plus 8 pixels leaves room for two digits in any font.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
}

void HexBox::setHexText(const QString& text) {
    setText(text.toUpper());
}

void HexBox::chain(std::span<HexBox* const> row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The first box has no previous box and the last has no next; calling chain again links
        // the boxes anew.
        row[i]->m_previous = i > 0 ? row[i - 1] : nullptr;
        row[i]->m_next = i + 1 < row.size() ? row[i + 1] : nullptr;
    }
}

HexBox* HexBox::nextBox() const {
    HexBox* box = m_next;
    // Returns null when no enabled box is left in that direction.
    while (box && !box->isEnabled())
        box = box->m_next;
    return box;
}

HexBox* HexBox::previousBox() const {
    HexBox* box = m_previous;
    while (box && !box->isEnabled())
        box = box->m_previous;
    return box;
}

bool HexBox::holdsByte() const {
    const QString t = text();
    // True only for exactly two capital hex digits.
    return t.size() == kDigits && isCapitalHexText(QString(t[0]).toStdString()) &&
           isCapitalHexText(QString(t[1]).toStdString());
}

void HexBox::enter() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void HexBox::moveOnWhenFull() {
    // Focus moves on only when the box has focus, the caret is at its end and it holds a full
    // byte.
    if (holdsByte() && cursorPosition() == kDigits && hasFocus())
        if (HexBox* next = nextBox())
            next->enter();
}

void HexBox::keyPressEvent(QKeyEvent* event) {
    // The paste key is handled here so that a list of hex bytes spreads across the boxes.
    if (event->matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
        return;
    }
    const bool caretOnly = !hasSelectedText();
    // Backspace at the start of a box with no selection moves to the end of the previous box and
    // deletes nothing.
    if (event->key() == Qt::Key_Backspace && caretOnly && cursorPosition() == 0 &&
        event->modifiers() == Qt::NoModifier) {
        if (HexBox* previous = previousBox()) {
            previous->setFocus(Qt::OtherFocusReason);
            previous->end(false);
        }
        return;
    }
    // A full box hands what is typed at its end on to the next box.
    const bool typing = !event->text().isEmpty() && event->text().front().isPrint();
    // When the box is full and the caret is at its end, the key goes to the next box. enter()
    // selects that box's text, so the key replaces it. In the last box the key is dropped.
    if (typing && caretOnly && text().size() == kDigits && cursorPosition() == kDigits) {
        if (HexBox* next = nextBox()) {
            next->enter();
            next->keyPressEvent(event);
        }
        return;
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    // Only a real change can move focus on; caret keys do not.
    if (text() != before)
        moveOnWhenFull();
}

void HexBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The standard menu's paste, known by its text, pastes as the keys do.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(pasteText))
            continue;
        // The standard handler is disconnected before the box's own paste is connected, so the
        // action does not paste twice.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(event->globalPos());
}

void HexBox::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection, as everywhere on X11.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // In a read-only box the middle button gets the standard handling.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        paste(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void HexBox::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    // Only text that parses as hex bytes is taken over; other drops are handled the standard way.
    if (pastedHexBytes(text.toStdString())) {
        event->acceptProposedAction();
        paste(text);
        return;
    }
    QLineEdit::dropEvent(event);
}

void HexBox::takeByte(std::uint8_t byte) {
    setText(QString::asprintf("%02X", byte));
    // Filled by the user as much as if typed.
    emit textEdited(text());
}

void HexBox::paste(const QString& text) {
    const auto bytes = pastedHexBytes(text.toStdString());
    if (!bytes) {
        // Text that does not parse as hex bytes is inserted as if typed.
        const QString before = this->text();
        insert(text);
        if (this->text() != before)
            moveOnWhenFull();
        return;
    }
    HexBox* box = this;
    HexBox* last = this;
    std::size_t taken = 0;
    // Example: three bytes pasted into box 14 of 16 enabled boxes fill boxes 14 and 15. box
    // becomes null, taken is 2, and one byte is left over.
    for (; taken < bytes->size() && box; ++taken, box = box->nextBox()) {
        box->takeByte((*bytes)[taken]);
        last = box;
    }
    // Focus goes to the box after the last one filled, or to the last filled box when the chain
    // ends.
    if (box)
        box->enter();
    else
        last->enter();
    if (taken < bytes->size())
        emit bytesLeftOver(QByteArray(reinterpret_cast<const char*>(bytes->data() + taken),
                                      static_cast<qsizetype>(bytes->size() - taken)));
}

void tellBytesLeftOver(UiPort& ui, const QByteArray& bytes) {
    // Reads the QByteArray's bytes as unsigned values, without copying them.
    const std::span left(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         static_cast<std::size_t>(bytes.size()));
    showMessage(ui, msg::PastedBytesLeftOver, byteListName(left) + "\n", BoxStyle::Information);
}

} // namespace byzel
