/*
 * Lays out the report shown after markers are laid from a description. It shows the summary as
 * plain text, then a heading, then a read-only box holding the notes one per line, with a single
 * OK button to close it. The notes box gets a minimum size of about 64 average characters by 7
 * lines and the layout's stretch, so it takes whatever room the dialog gains.
 */
#include "tools/ksyreportdialog.h"

#include "core/text/messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace byzel {
namespace {

constexpr int kNotesWidthInChars = 64;
constexpr int kNotesHeightInLines = 7;

} // namespace

KsyReportDialog::KsyReportDialog(const QString& summary, const std::vector<std::string>& notes,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("構造定義から マーカを配置"));
    auto* summaryLabel = new QLabel(summary, this);
    // Plain text, so that characters in the summary are never taken as rich-text markup.
    summaryLabel->setTextFormat(Qt::PlainText);
    auto* heading = new QLabel(QString::fromUtf8(stringText(msg::KsyNotesHeading)), this);
    heading->setTextFormat(Qt::PlainText);

    m_notes = new QPlainTextEdit(this);
    m_notes->setReadOnly(true);
    // Each note whole in view: a long one wraps rather than running off to the right.
    m_notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_notes->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const std::string& note : notes)
        lines << QString::fromStdString(note);
    // Notes are joined with newlines, one note per line; an empty list leaves the box empty.
    m_notes->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics metrics = m_notes->fontMetrics();
    m_notes->setMinimumSize(metrics.averageCharWidth() * kNotesWidthInChars,
                            metrics.lineSpacing() * kNotesHeightInLines);
    // If the heading's text carries a mnemonic, it moves focus to the notes box.
    heading->setBuddy(m_notes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    // Half a line of space separates the summary from the notes heading.
    layout->addSpacing(metrics.lineSpacing() / 2);
    layout->addWidget(heading);
    layout->addWidget(m_notes, 1);
    layout->addWidget(buttons);
}

} // namespace byzel
