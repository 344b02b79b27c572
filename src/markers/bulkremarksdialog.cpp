/*
 * Shows every marker's remark as tagged lines in a plain-text editor and writes the edited lines
 * back. The constructor records two things for each marker: its source bytes, meaning the tag plus
 * the raw remark, and the editor lines those bytes become. save walks the edited text and gives
 * back the source bytes of any block still matching; it converts every other line from the typed
 * text. It then asks about losses, stores everything, and either closes or selects the line whose
 * tag was wrong. Return in the editor is caught by the event filter and clicks the save button.
 */
#include "markers/bulkremarksdialog.h"

#include "core/markers/bulkremarks.h"
#include "core/markers/remarktext.h"
#include "core/markers/stepnames.h"
#include "markers/fixedfont.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace byzel {
namespace {

// The lines of the editor that a marker's line takes: more than one when its remark holds line
// breaks, split as the editor splits them.
QStringList shownLinesOf(const QString& line) {
    // A line with no CR or LF takes one editor line, and the document is skipped.
    if (!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')))
        return {line};
    // Splitting through a QTextDocument follows the editor's own handling of line breaks, so the
    // block count matches what the editor shows for the same text.
    QTextDocument document;
    document.setPlainText(line);
    return document.toPlainText().split(QLatin1Char('\n'));
}

} // namespace

BulkRemarksDialog::BulkRemarksDialog(const MarkerEditing& editing, QWidget* parent)
    : QDialog(parent), m_editing(editing), m_editor(new QPlainTextEdit(this)) {
    setWindowTitle(tr("マーカ一括編集"));
    setSizeGripEnabled(true);

    const QFont fixed = fixedDialogFont(m_editor->font());
    m_editor->setFont(fixed);
    // Without wrapping, an editor block is a text line, which the line numbers in save and
    // selectLine rely on.
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setTabChangesFocus(true);
    // The filter turns Return into a save; see eventFilter.
    m_editor->installEventFilter(this);

    const MarkerTable& markers = m_editing.markers();
    m_sourceLines.reserve(static_cast<size_t>(markers.count()));
    // The editor shows this whole text, and save compares its lines against the per-marker blocks
    // built below, so each marker's part of the text must equal its block while untouched.
    std::string text = bulkRemarkText(markers);
    for (int i = 0; i < markers.count(); ++i) {
        // Kept as bytes, so an untouched line is stored exactly as it came, even bytes the text
        // conversion could not carry.
        m_sourceLines.push_back(bulkRemarkTag(i) + std::string(markers[i].remarkText()));
        m_shownBlocks.push_back(
            shownLinesOf(QString::fromStdString(remarkToUtf8(m_sourceLines.back()))));
    }
    m_editor->setPlainText(QString::fromStdString(remarkToUtf8(text)));
    m_editor->moveCursor(QTextCursor::Start);
    m_editor->ensureCursorVisible();

    auto* note = new QLabel(tr("※ [№] (左端6バイト)は編集しないでください。"), this);
    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("保存して終了(&S)"), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(tr("中止(&C)"), QDialogButtonBox::RejectRole);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &BulkRemarksDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    const QFontMetrics metrics(fixed);
    // About 80 fixed-font digits wide and 30 lines tall.
    resize(metrics.horizontalAdvance(QString(80, QLatin1Char('0'))), metrics.lineSpacing() * 30);
    m_editor->setFocus();
}

bool BulkRemarksDialog::eventFilter(QObject* watched, QEvent* event) {
    // Return is not text here (a new line would break the tags): it saves, as the default
    // button of the dialog.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Return or Enter, keypad allowed, saves; with Shift, Ctrl or another modifier
        // the key goes on to the editor.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // click() runs save through the button's clicked connection, as a mouse click would.
            m_save->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BulkRemarksDialog::save() {
    const QStringList shown = m_editor->toPlainText().split(QLatin1Char('\n'));
    // A marker's lines left as they were go back as they came, all of them: a remark that holds
    // line breaks spreads over several lines and must not lose its continuation on a save.
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> unheld;
    std::vector<int> firstShownLine;
    for (qsizetype at = 0; at < shown.size();) {
        const std::size_t i = lines.size();
        // Maps each rebuilt line back to the editor line where it starts, for selecting it later.
        firstShownLine.push_back(static_cast<int>(at));
        // Once i passes the markers' count, as with lines the user added, every line is converted.
        if (i < m_shownBlocks.size() &&
            shown.mid(at, m_shownBlocks[i].size()) == m_shownBlocks[i]) {
            lines.push_back(m_sourceLines[i]);
            unheld.emplace_back();
            at += m_shownBlocks[i].size();
        } else {
            // unheld collects what the Shift-JIS conversion could not hold, for the loss check
            // below.
            Cp932Conversion typed = remarkFromUserText(shown[at].toStdString());
            lines.push_back(std::move(typed.bytes));
            unheld.push_back(std::move(typed.unheld));
            ++at;
        }
    }
    // Nothing is stored before the user has agreed to what it would lose.
    const BulkLosses losses = bulkRemarkLosses(m_editing.markers(), lines, unheld);
    // On refusal nothing is stored and the editor line holding the first loss is selected.
    if (!confirmBulkLosses(m_editing.ui, losses)) {
        selectLine(firstShownLine[static_cast<std::size_t>(losses.firstLine)]);
        return;
    }
    const BulkStoreResult result = storeBulkRemarks(m_editing.markers(), lines);
    // One history step for the whole save, and only when something was stored.
    if (result.changed) {
        m_changed = true;
        m_editing.changed(RepaintRegion::RemarkPart, std::string(stepname::kBulkRemarks));
    }
    // A negative wrongLine means every tag matched, and the dialog closes.
    if (result.wrongLine < 0) {
        accept();
        return;
    }
    // A wrongLine past the rebuilt lines selects past the last editor line, which selectLine
    // treats as the text's end: with 3 editor lines, wrongLine 5 gives selectLine(3), no block is
    // found, and the cursor goes to the end.
    selectLine(result.wrongLine < static_cast<int>(firstShownLine.size())
                   ? firstShownLine[static_cast<std::size_t>(result.wrongLine)]
                   : static_cast<int>(shown.size()));
    showMessage(m_editing.ui, msg::BulkTagMismatch, bulkRemarkTag(result.wrongLine) + "\n",
                BoxStyle::Information);
}

// Selects a whole block with its line break. The last block has no next block, so it is selected
// to its end: length counts the block separator, hence the -1.
void BulkRemarksDialog::selectLine(int line) {
    QTextDocument* document = m_editor->document();
    QTextCursor cursor(document);
    const QTextBlock block = document->findBlockByNumber(line);
    if (block.isValid()) {
        cursor.setPosition(block.position());
        const QTextBlock next = block.next();
        cursor.setPosition(next.isValid() ? next.position() : block.position() + block.length() - 1,
                           QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    m_editor->setFocus();
}

} // namespace byzel
