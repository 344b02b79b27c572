/*
 * Builds the start-offset dialog for laying a description: a hexadecimal box of at most 16 digits,
 * the allowed range beside it, and a red error line under the form. The check happens in the
 * overridden accept(): the text is parsed as base 16 and compared with the dump's last offset.
 * Only a valid value is stored in m_accepted and closes the dialog; otherwise the error line
 * explains and the box is selected again for retyping. Any edit the user types clears the error.
 */
#include "tools/ksyoffsetdialog.h"

#include "core/text/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {
namespace {

constexpr int kMaxHexDigits = 16;

QString hexText(Offset offset) {
    // Uppercase hexadecimal with no prefix, for example 255 gives "FF".
    return QString::number(offset, 16).toUpper();
}

} // namespace

KsyOffsetDialog::KsyOffsetDialog(const QString& descriptionName, Offset initial, Offset lastOffset,
                                 QWidget* parent)
    : QDialog(parent), m_lastOffset(lastOffset) {
    setWindowTitle(tr("構造定義から マーカを配置"));

    auto* description = new QLabel(descriptionName, this);
    description->setTextFormat(Qt::PlainText);
    m_offset = new QLineEdit(hexText(initial), this);
    // The validator lets through 0 to 16 hex digits of either case, so an empty box gets past it
    // and is refused in accept().
    m_offset->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(kMaxHexDigits)), m_offset));
    m_offset->setMaxLength(kMaxHexDigits);
    // The width of sixteen zeros plus 16 pixels of margin, so a full-length offset fits.
    m_offset->setMinimumWidth(
        m_offset->fontMetrics().horizontalAdvance(QString(kMaxHexDigits, '0')) + 16);
    m_offset->selectAll();
    // A negative last offset is shown as 0, so the range never reads negative.
    auto* range = new QLabel(tr("(0 - %1)").arg(hexText(std::max<Offset>(lastOffset, 0))), this);
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(m_offset);
    offsetRow->addWidget(range);

    auto* form = new QFormLayout;
    form->addRow(tr("構造定義:"), description);
    auto* offsetLabel = new QLabel(tr("配置を始めるオフセット(&O) (16進):"), this);
    offsetLabel->setBuddy(m_offset);
    form->addRow(offsetLabel, offsetRow);

    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(red);
    // One line of height is reserved while the label is empty, so showing an error does not resize
    // the dialog.
    m_error->setMinimumHeight(m_error->fontMetrics().lineSpacing() + 4);
    connect(m_offset, &QLineEdit::textEdited, m_error, &QLabel::clear);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &KsyOffsetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KsyOffsetDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

QString KsyOffsetDialog::errorText() const {
    return m_error->text();
}

void KsyOffsetDialog::accept() {
    bool ok = false;
    // Empty text fails to parse, as does a 16-digit value above the qlonglong maximum, such as
    // "FFFFFFFFFFFFFFFF"; both leave ok false.
    const qlonglong offset = m_offset->text().toLongLong(&ok, 16);
    if (!ok) {
        m_error->setText(QString::fromUtf8(stringText(msg::EnterHex)));
    } else if (offset > m_lastOffset) {
        m_error->setText(QString::fromUtf8(stringText(msg::OffsetPastEnd)));
    } else {
        m_accepted = offset;
        QDialog::accept();
        return;
    }
    m_offset->setFocus();
    m_offset->selectAll();
}

} // namespace byzel
