/*
 * Builds the dialog that shifts a run of markers, starting at the one it was opened for, by a
 * chosen number of bytes. The two RangeSpinBox fields keep any number typed. On every text change
 * and on each move, checkNumbers writes numberRefusal's reason into the error line and records in
 * m_showsNumberRefusal that the line holds it. move reads both fields and hands the shift to the
 * marker table's shiftRange; on success it reports the change through the copied MarkerEditing so
 * the hex area repaints under a named step. showLastMarker keeps the label under the form on the
 * remark of the run's chosen end.
 */
#include "markers/movemarkersdialog.h"

#include "core/markers/remarktext.h"
#include "core/markers/stepnames.h"
#include "core/text/messages.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace byzel {
namespace {

// Upper bound of the amount field; the text beside the field states the same 1 - 1,000 range on
// its own, so the two must change together.
constexpr int kMaxAmount = 1000;

// Plain text format keeps a remark that holds markup characters from being read as rich text when
// the label shows it.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// first is the 0-based index of the run's first marker, while every field and label shows 1-based
// numbers: with first 2 and five markers, the heading names №3, the last-marker field allows 3 to
// 5 and the range label reads "(3 - 5)".
MoveMarkersDialog::MoveMarkersDialog(const MarkerEditing& editing, int first, QWidget* parent)
    : QDialog(parent), m_editing(editing), m_first(first) {
    setWindowTitle(tr("マーカの移動"));
    const int count = m_editing.markers().count();

    m_heading = plainLabel(this);
    m_heading->setText(tr("マーカ №%1 以下のマーカを移動します。").arg(first + 1));

    m_amount = new RangeSpinBox(this);
    m_amount->setAllowedRange(1, kMaxAmount);
    m_amount->setValue(1);
    m_amount->setAlignment(Qt::AlignRight);
    // Five digits' width plus 40 pixels, so every amount up to the cap shows whole.
    m_amount->setMinimumWidth(m_amount->fontMetrics().horizontalAdvance("00000") + 40);

    m_backward = new QRadioButton(tr("前へ(&F)"), this);
    m_forward = new QRadioButton(tr("後へ(&N)"), this);
    m_forward->setChecked(true);
    auto* direction = new QButtonGroup(this);
    direction->addButton(m_backward);
    direction->addButton(m_forward);

    m_last = new RangeSpinBox(this);
    // The run can end no earlier than its own first marker and no later than the table's last one.
    m_last->setAllowedRange(first + 1, count);
    m_last->setValue(first + 1);
    m_last->setAlignment(Qt::AlignRight);
    m_last->setMinimumWidth(m_last->fontMetrics().horizontalAdvance("00000") + 40);
    m_range = plainLabel(this);
    m_range->setText(QStringLiteral("(%1 - %2)").arg(first + 1).arg(count));

    m_lastMarker = plainLabel(this);
    m_lastMarker->setWordWrap(true);
    // Sized to 36 full-width kana so a remark has room on a line before the label wraps it.
    m_lastMarker->setMinimumWidth(
        m_lastMarker->fontMetrics().horizontalAdvance(QString(36, QChar(0x3042))));
    m_lastMarker->setFrameShape(QFrame::StyledPanel);
    m_error = plainLabel(this);
    m_error->setAlignment(Qt::AlignCenter);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(red);
    // One line of height is reserved even while empty, so the dialog does not change size when a
    // message appears or goes.
    m_error->setMinimumHeight(m_error->fontMetrics().lineSpacing() + 4);

    auto* amountLabel = new QLabel(tr("１ 移動量："), this);
    amountLabel->setBuddy(m_amount);
    auto* directionLabel = new QLabel(tr("２ 移動方向："), this);
    auto* lastLabel = new QLabel(tr("３ 移動対象の最後のマーカ№："), this);
    lastLabel->setBuddy(m_last);

    auto* form = new QGridLayout;
    form->addWidget(amountLabel, 0, 0);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount);
    amountRow->addWidget(new QLabel(tr("バイト (1 - 1,000)"), this));
    amountRow->addStretch();
    form->addLayout(amountRow, 0, 1);
    form->addWidget(directionLabel, 1, 0);
    auto* directionRow = new QHBoxLayout;
    directionRow->addWidget(m_backward);
    directionRow->addWidget(m_forward);
    directionRow->addStretch();
    form->addLayout(directionRow, 1, 1);
    form->addWidget(lastLabel, 2, 0);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(m_last);
    lastRow->addWidget(m_range);
    lastRow->addStretch();
    form->addLayout(lastRow, 2, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* moveButton = buttons->addButton(tr("移動実行(&M)"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("閉じる(&X)"), QDialogButtonBox::RejectRole);
    moveButton->setDefault(true);
    connect(moveButton, &QPushButton::clicked, this, &MoveMarkersDialog::move);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addWidget(m_lastMarker);
    layout->addWidget(m_error);
    layout->addWidget(buttons);

    setTabOrder(m_amount, m_backward);
    setTabOrder(m_backward, m_forward);
    setTabOrder(m_forward, m_last);
    setTabOrder(m_last, moveButton);
    setTabOrder(moveButton, close);

    // setValue above ran before this connection existed, so the first marker's remark is shown by
    // hand here.
    showLastMarker(first + 1);
    connect(m_last, &QSpinBox::valueChanged, this, &MoveMarkersDialog::showLastMarker);
    // Checked on every keystroke, so an out-of-range number is reported while it is typed, not
    // only when the move is asked for.
    for (RangeSpinBox* field : {m_amount, m_last})
        connect(field, &QSpinBox::textChanged, this, &MoveMarkersDialog::checkNumbers);
    // With the text selected, typing replaces the initial 1 rather than adding to it.
    m_amount->setFocus();
    m_amount->selectAll();
}

QString MoveMarkersDialog::headingText() const {
    return m_heading->text();
}
QString MoveMarkersDialog::rangeText() const {
    return m_range->text();
}
QString MoveMarkersDialog::lastMarkerText() const {
    return m_lastMarker->text();
}
QString MoveMarkersDialog::errorText() const {
    return m_error->text();
}

// The amount is checked first, so when both fields are out of range only the amount's reason
// shows. The last-marker reason is followed by the allowed range, e.g. "... (3 - 5)".
QString MoveMarkersDialog::numberRefusal() const {
    if (!m_amount->holdsAllowedNumber())
        return QString::fromUtf8(stringText(msg::MoveAmountOutOfRange));
    if (!m_last->holdsAllowedNumber())
        return QString::fromUtf8(stringText(msg::LastMarkerOutOfRange)) + QLatin1Char(' ') +
               m_range->text();
    return {};
}

// The error line is cleared only when it holds this check's own text, so a refusal from shiftRange
// stays in place while the user edits the numbers.
void MoveMarkersDialog::checkNumbers() {
    const QString refusal = numberRefusal();
    if (!refusal.isEmpty())
        m_error->setText(refusal);
    else if (m_showsNumberRefusal)
        m_error->clear();
    m_showsNumberRefusal = !refusal.isEmpty();
}

// interpretText commits the typed text into value() before anything reads it; the error line is
// emptied first, so a move that succeeds leaves no stale message.
void MoveMarkersDialog::move() {
    m_amount->interpretText();
    m_last->interpretText();
    m_error->clear();
    // A number outside its range is refused as it stands, never replaced by another.
    checkNumbers();
    // m_showsNumberRefusal was just set by checkNumbers and is true only when a field is out of
    // range.
    if (m_showsNumberRefusal)
        return;
    MarkerTable& markers = m_editing.markers();
    // Back to a 0-based index: a field showing 5 means the marker at index 4.
    const int last = m_last->value() - 1;
    const int refusal = markers.shiftRange(m_first, last, m_amount->value(),
                                           m_backward->isChecked(), m_editing.lastOffset());
    // shiftRange returns 0 on success; any other value is a message code, shown as its text, and
    // the table is then left as it was.
    if (refusal != 0) {
        m_error->setText(QString::fromUtf8(stringText(refusal)));
        return;
    }
    // The step name carries 1-based numbers, as the user sees them.
    m_editing.changed(RepaintRegion::HexArea, stepname::moveMarkers(m_first + 1, last + 1));
}

// number is 1-based, as in the field. Numbers outside first + 1 to count are ignored, so while an
// out-of-range number is typed, the label keeps the last valid marker's remark.
void MoveMarkersDialog::showLastMarker(int number) {
    const MarkerTable& markers = m_editing.markers();
    if (number - 1 < m_first || number - 1 >= markers.count())
        return;
    QString remark = QString::fromStdString(remarkToUtf8(markers[number - 1].remarkText()));
    // Line breaks in a remark become spaces, so the label lays the remark out as one flowing text
    // that it wraps by width.
    remark.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_lastMarker->setText(QStringLiteral("[No.%1] %2").arg(number).arg(remark));
}

} // namespace byzel
