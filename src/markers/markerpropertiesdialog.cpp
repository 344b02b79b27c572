/*
 * Builds the properties dialog for one marker, chosen by index, and writes each edit straight into
 * the marker table. The colour comes from a picker button, the start and end move one byte at a
 * time by four arrow buttons, and the remark is typed into a plain-text edit. Each edit records a
 * step in the work's history, and all remark typing shares one merge key taken when the dialog
 * opens. The show helpers refresh the labels from the record after each change, and showAddresses
 * also repaints the hex area and shows a red note for a marker past the dump's end. Characters the
 * remark's encoding cannot hold are confirmed with the user and replaced by "?" in the edit.
 */
#include "markers/markerpropertiesdialog.h"

#include "core/markers/markerreach.h"
#include "core/markers/remarktext.h"
#include "core/markers/stepnames.h"
#include "markers/colorpickbutton.h"
#include "markers/fixedfont.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {
namespace {

// The value box is selectable so a number can be copied. It is at least eight digits plus 12
// pixels wide, so a padded hex offset fits.
QLabel* valueLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = new QLabel(parent);
    label->setAlignment(alignment);
    label->setFrameShape(QFrame::StyledPanel);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    return label;
}

// The button shows only an arrow, so its tip also serves as its accessible name. StrongFocus puts
// it in the tab chain set in the constructor.
QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow, const QString& name,
                         const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// The merge key is taken once per dialog, so all remark typing in one visit merges into one undo
// step. Nudges and colour changes record steps of their own.
MarkerPropertiesDialog::MarkerPropertiesDialog(const MarkerEditing& editing, int index,
                                               QWidget* parent)
    : QDialog(parent), m_editing(editing), m_index(index),
      m_remarkMergeKey(editing.work.history().newMergeKey()) {
    setWindowTitle(tr("マーカのプロパティ № %1").arg(index + 1));

    // The button asks the UI port for a colour, starting from the current one.
    m_colorButton = new ColorPickButton(
        [this](ColorRef initial) { return m_editing.ui.chooseColor(initial); }, this);
    m_colorText = new QLabel(this);
    m_colorText->setTextFormat(Qt::PlainText);
    // Digits in columns, as the format's field widths mean them.
    m_colorText->setFont(fixedDialogFont(m_colorText->font()));

    // nudgeButton indexes this array by the MarkerNudge value, and the loop below connects slot i
    // to order[i]. Each slot must therefore hold the button for that nudge.
    m_nudges[0] = arrowButton(this, Qt::LeftArrow, "startEarlier", tr("開始位置を1バイト前へ"));
    m_nudges[1] = arrowButton(this, Qt::RightArrow, "startLater", tr("開始位置を1バイト後へ"));
    m_nudges[2] = arrowButton(this, Qt::LeftArrow, "endEarlier", tr("終了位置を1バイト前へ"));
    m_nudges[3] = arrowButton(this, Qt::RightArrow, "endLater", tr("終了位置を1バイト後へ"));
    m_startHex = valueLabel(this);
    m_endHex = valueLabel(this);
    m_startDec = valueLabel(this);
    m_endDec = valueLabel(this);
    m_bytesHex = valueLabel(this);
    m_bytesDec = valueLabel(this);

    m_pastEnd = new QLabel(this);
    m_pastEnd->setObjectName(QStringLiteral("pastEnd"));
    m_pastEnd->setTextFormat(Qt::PlainText);
    m_pastEnd->setWordWrap(true);
    m_pastEnd->setStyleSheet(QStringLiteral("color: red"));

    m_remarkEdit = new QPlainTextEdit(this);
    m_remarkEdit->setTabChangesFocus(true);
    m_remarkEdit->setMinimumHeight(m_remarkEdit->fontMetrics().lineSpacing() * 4 + 12);
    m_counter = new QLabel(this);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorButton);
    colorRow->addWidget(m_colorText);
    colorRow->addStretch();

    // Grid columns: 0 holds the decimal caption, 1 to 3 the start (arrow, value, arrow), 4 a gap,
    // 5 to 7 the end, 8 a gap, 9 the byte count, and 10 takes the spare width. Row 1 holds the hex
    // values and row 2 the decimal ones.
    auto* addresses = new QGridLayout;
    addresses->setHorizontalSpacing(4);
    addresses->addWidget(new QLabel(tr("Start"), this), 0, 1, 1, 3, Qt::AlignCenter);
    addresses->addWidget(new QLabel(tr("End"), this), 0, 5, 1, 3, Qt::AlignCenter);
    addresses->addWidget(new QLabel(tr("Byte"), this), 0, 9, Qt::AlignCenter);
    addresses->addWidget(m_nudges[0], 1, 1);
    addresses->addWidget(m_startHex, 1, 2);
    addresses->addWidget(m_nudges[1], 1, 3);
    addresses->addWidget(m_nudges[2], 1, 5);
    addresses->addWidget(m_endHex, 1, 6);
    addresses->addWidget(m_nudges[3], 1, 7);
    addresses->addWidget(m_bytesHex, 1, 9);
    addresses->addWidget(new QLabel(tr("(10進)："), this), 2, 0, Qt::AlignRight);
    addresses->addWidget(m_startDec, 2, 2);
    addresses->addWidget(m_endDec, 2, 6);
    addresses->addWidget(m_bytesDec, 2, 9);
    addresses->setColumnMinimumWidth(4, 12);
    addresses->setColumnMinimumWidth(8, 12);
    addresses->setColumnStretch(10, 1);

    auto* remarkHeading = new QHBoxLayout;
    remarkHeading->addWidget(new QLabel(tr("3 マーカの説明："), this));
    remarkHeading->addStretch();
    remarkHeading->addWidget(m_counter);

    auto* note = new QLabel(
        tr("※ このプロパティは、ダンプリスト右側のマーカ№をＷクリックしても表示されます。"), this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("閉じる(&C)"), QDialogButtonBox::RejectRole);
    // With autoDefault off, Close never becomes the default button, so Return does not close the
    // dialog.
    close->setAutoDefault(false);
    // Close and Escape both reject. Nothing is lost, because every edit is already in the table.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("1 マーカの色："), this));
    layout->addLayout(colorRow);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(tr("2 アドレス(16進)："), this));
    layout->addLayout(addresses);
    layout->addWidget(m_pastEnd);
    layout->addSpacing(6);
    layout->addLayout(remarkHeading);
    layout->addWidget(m_remarkEdit, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);

    setTabOrder(m_colorButton, m_nudges[0]);
    setTabOrder(m_nudges[0], m_nudges[1]);
    setTabOrder(m_nudges[1], m_nudges[2]);
    setTabOrder(m_nudges[2], m_nudges[3]);
    setTabOrder(m_nudges[3], m_remarkEdit);
    setTabOrder(m_remarkEdit, close);

    // The fields are filled before the signals are connected. Otherwise setPlainText's textChanged
    // would run remarkEdited and record a step when the dialog opens.
    const std::string_view remark = record().remarkText();
    // The counter counts the stored bytes of the remark, not its characters.
    showCounter(remark.size());
    showAddresses();
    showColor();
    m_remarkEdit->setPlainText(QString::fromStdString(remarkToUtf8(remark)));

    const MarkerNudge order[] = {MarkerNudge::StartEarlier, MarkerNudge::StartLater,
                                 MarkerNudge::EndEarlier, MarkerNudge::EndLater};
    for (int i = 0; i < 4; ++i)
        connect(m_nudges[i], &QToolButton::clicked, this, [this, n = order[i]] { nudge(n); });
    connect(m_colorButton, &ColorPickButton::colorPicked, this,
            &MarkerPropertiesDialog::colorPicked);
    connect(m_remarkEdit, &QPlainTextEdit::textChanged, this,
            &MarkerPropertiesDialog::remarkEdited);
    m_remarkEdit->setFocus();
}

QToolButton* MarkerPropertiesDialog::nudgeButton(MarkerNudge nudge) const {
    return m_nudges[static_cast<int>(nudge)];
}

QString MarkerPropertiesDialog::colorText() const {
    return m_colorText->text();
}

QString MarkerPropertiesDialog::counterText() const {
    return m_counter->text();
}

QStringList MarkerPropertiesDialog::addressTexts() const {
    return {m_startHex->text(), m_endHex->text(), m_bytesHex->text(),
            m_startDec->text(), m_endDec->text(), m_bytesDec->text()};
}

void MarkerPropertiesDialog::nudge(MarkerNudge which) {
    // nudgeMarker decides whether the move fits within the dump's last offset. A refused move
    // records nothing.
    if (!nudgeMarker(m_editing.markers(), m_index, which, m_editing.lastOffset()))
        return;
    // recordStep is called directly rather than through changed(), because showAddresses does the
    // repaint. With merge key 0, each click is a separate step.
    m_editing.work.recordStep(stepname::markerRange(m_index + 1));
    showAddresses();
}

void MarkerPropertiesDialog::colorPicked(ColorRef color) {
    // Picking the colour the marker already has records no step.
    if (color == record().color)
        return;
    m_editing.markers().setColor(m_index, color);
    m_editing.changed(RepaintRegion::WholeView, stepname::markerColor(m_index + 1));
    showColor();
}

void MarkerPropertiesDialog::remarkEdited() {
    // Every text change converts the whole text. The counter shows the converted byte count even
    // when that text is not stored.
    const Cp932Conversion typed = remarkFromUserText(m_remarkEdit->toPlainText().toStdString());
    showCounter(typed.bytes.size());
    if (!acceptUnheld(typed))
        return;
    const std::string& remark = typed.bytes;
    // A change whose converted bytes equal the stored remark records nothing.
    if (remark == record().remarkText())
        return;
    // When setRemark refuses the text as too long, the user is told and no step is recorded. The
    // edit still holds the typed text, so the next keystroke tries again.
    if (!m_editing.markers().setRemark(m_index, remark)) {
        showMessage(m_editing.ui, msg::TextTooLong, {}, BoxStyle::Information);
        return;
    }
    // Typing is one step per visit of the dialog, not one per key.
    m_editing.changed(RepaintRegion::RemarkPart, stepname::markerRemark(m_index + 1),
                      m_remarkMergeKey);
}

// Returns whether the converted text may be stored. Text with no unheld characters clears the
// declined list. If every unheld character was declined before, the user is not asked again and
// nothing is stored. A refusal remembers the whole set, so the question comes back only when a new
// unheld character appears.
bool MarkerPropertiesDialog::acceptUnheld(const Cp932Conversion& typed) {
    if (typed.unheld.empty()) {
        m_declinedUnheld.clear();
        return true;
    }
    const bool told = std::ranges::all_of(typed.unheld, [this](const std::string& c) {
        return std::ranges::find(m_declinedUnheld, c) != m_declinedUnheld.end();
    });
    if (told)
        return false;
    if (!confirmRemarkLoss(m_editing.ui, typed)) {
        m_declinedUnheld = typed.unheld;
        m_remarkEdit->setFocus();
        return false;
    }
    // The edit shows what is stored: "?" where those characters stood.
    const auto held = [&typed](const QString& text) {
        QString out;
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            const bool unheld =
                std::ranges::find(typed.unheld, one.toStdString()) != typed.unheld.end();
            out += unheld ? QStringLiteral("?") : one;
        }
        return out;
    };
    QTextCursor cursor = m_remarkEdit->textCursor();
    const QString text = m_remarkEdit->toPlainText();
    // The caret is measured on the converted prefix, because an unheld character outside the BMP
    // takes two UTF-16 units before conversion but its "?" takes one. For example, "aXb" with X
    // unheld and the caret after b becomes "a?b" with the caret at 3.
    const int caret = static_cast<int>(held(text.left(cursor.position())).size());
    // Signals are blocked so that replacing the text does not re-enter remarkEdited. The caller
    // then stores the converted bytes.
    const QSignalBlocker quiet(m_remarkEdit);
    cursor.select(QTextCursor::Document);
    cursor.insertText(held(text));
    cursor.setPosition(caret);
    m_remarkEdit->setTextCursor(cursor);
    return true;
}

void MarkerPropertiesDialog::showAddresses() {
    const MarkerRecord& r = record();
    const qint64 bytes = r.byteCount();
    // Start and end show at least eight upper-case hex digits, more for larger offsets: 0x1A shows
    // as "0000001A". The byte count has no padding.
    m_startHex->setText(QString::asprintf("%08llX", static_cast<unsigned long long>(r.start)));
    m_endHex->setText(QString::asprintf("%08llX", static_cast<unsigned long long>(r.end)));
    m_startDec->setText(QString::number(r.start));
    m_endDec->setText(QString::number(r.end));
    m_bytesHex->setText(QString::number(bytes, 16).toUpper());
    m_bytesDec->setText(QString::number(bytes));
    // A replace that shrank the file may have left the marker where no byte is.
    const std::string pastEnd = markerPastEndText(m_index, r, m_editing.work.dump().size());
    m_pastEnd->setText(QString::fromStdString(pastEnd));
    m_pastEnd->setVisible(!pastEnd.empty());
    // The repaint runs only when a callback is set. It covers the hex area so the moved marker
    // shows there at once.
    if (m_editing.repaint)
        m_editing.repaint(RepaintRegion::HexArea);
}

void MarkerPropertiesDialog::showColor() {
    const ColorRef c = record().color;
    m_colorButton->setColor(c);
    // %3d pads each channel to three characters, for example "RGB(  0, 128, 255)", so the fixed
    // font keeps the digits in columns.
    m_colorText->setText(QString::asprintf("RGB(%3d, %3d, %3d)", redOf(c), greenOf(c), blueOf(c)));
}

void MarkerPropertiesDialog::showCounter(std::size_t bytes) {
    // The count is bytes of the converted remark, set against kMaxRemarkBytes, the most setRemark
    // is meant to accept.
    m_counter->setText(tr("(%1/%2バイト)").arg(bytes).arg(kMaxRemarkBytes));
}

} // namespace byzel
