/*
 * Builds and fills the occurrence dialog: a capacity combo, five kind radio buttons, the character
 * list, the byte code table with its total, and a histogram. Every count goes through runPass(),
 * which runs countOccurrences under ProgressRunner and returns the counter, or null when the count
 * was stopped or failed. countAll fills both tables from one pass; countCharacters refills only
 * the character list. Capacity and kind are written to the Last settings section as soon as they
 * change, and fillCharacterList reads the kind back from settings. fitToContents resizes after
 * each fill and only ever grows the dialog.
 */
#include "tools/occurrencesdialog.h"

#include "app/dumpediting.h"
#include "app/progressrunner.h"
#include "core/dumpfile/bytesource.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/text/sjis.h"
#include "core/tools/occurrences.h"
#include "core/ui/uiport.h"
#include "tools/bytehistogram.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {
namespace {

// Pixel width of each of the four list columns, and the least width of the count column.
constexpr int kColumnWidth = 70;
// Characters of a code table line with nine-character cells, and one to spare.
constexpr int kCodeTableLine = 5 + 16 * 9 + 1;

// Cells are selectable and enabled but have no editable flag.
QTableWidgetItem* centred(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString fromSjis(const std::string& bytes) {
    // The character's bytes are converted from CP932 to UTF-8 before they become a QString.
    return QString::fromStdString(cp932ToUtf8(bytes));
}

} // namespace

OccurrencesDialog::OccurrencesDialog(const ByteSource& source, SettingsStore& settings, UiPort& ui,
                                     QWidget* parent)
    : QDialog(parent), m_source(source), m_settings(settings), m_ui(ui),
      m_maxCombo(new QComboBox(this)), m_kinds(new QButtonGroup(this)),
      m_list(new QTableWidget(0, 4, this)), m_codeTable(new QPlainTextEdit(this)),
      m_total(new QLabel(this)), m_histogram(new ByteHistogram(this)),
      m_logarithmic(new QCheckBox(QStringLiteral("対数目盛(&L)"), this)),
      m_codeLineLength(kCodeTableLine) {
    setWindowTitle(QStringLiteral("出現回数"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // A fixed-pitch font, so padded counts and the code table's cells line up in columns.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_maxCombo->setObjectName("maxCombo");
    // The capacities are kept only as item text; capacity() parses the current item's text.
    for (const char* n : {"200", "500", "1000", "2000", "4000", "6000", "9000"})
        m_maxCombo->addItem(QString::fromLatin1(n));
    auto* refresh = new QPushButton(QStringLiteral("更新(&R)"), this);
    refresh->setObjectName("refreshButton");

    auto* kindBox = new QHBoxLayout;
    const char* kindNames[] = {"すべて(&0)", "全角(&1)", "半角(&2)", "半角英字(&3)", "漢字(&4)"};
    // Button ids 0 to 4 are the kind values stored in settings and passed to characterTable.
    for (int kind = 0; kind < 5; ++kind) {
        auto* radio = new QRadioButton(QString::fromUtf8(kindNames[kind]), this);
        radio->setObjectName(QStringLiteral("kindRadio%1").arg(kind));
        m_kinds->addButton(radio, kind);
        kindBox->addWidget(radio);
    }
    kindBox->addStretch();

    m_list->setObjectName("characterList");
    m_list->setHorizontalHeaderLabels({QStringLiteral("回数"), QStringLiteral("文字"),
                                       QStringLiteral("コード"), QStringLiteral("10進")});
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, kColumnWidth);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_codeTable->setObjectName("codeTable");
    m_codeTable->setReadOnly(true);
    m_codeTable->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_codeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_codeTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_total->setObjectName("totalBytes");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("max"), this));
    top->addWidget(m_maxCombo);
    top->addWidget(refresh);
    top->addStretch();
    auto* codeHead = new QHBoxLayout;
    codeHead->addWidget(new QLabel(QStringLiteral("2 コード出現回数"), this));
    codeHead->addWidget(m_total);
    codeHead->addStretch();

    m_logarithmic->setObjectName("logarithmicScale");
    auto* histogramHead = new QHBoxLayout;
    histogramHead->addWidget(new QLabel(QStringLiteral("3 バイト値の分布"), this));
    histogramHead->addWidget(m_logarithmic);
    histogramHead->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(kindBox, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("1 文字出現回数"), this), 2, 0);
    grid->addLayout(codeHead, 2, 1);
    // The list spans rows 3 to 5 of column 0, beside the code table, the histogram heading and the
    // histogram.
    grid->addWidget(m_list, 3, 0, 3, 1);
    grid->addWidget(m_codeTable, 3, 1);
    grid->addLayout(histogramHead, 4, 1);
    grid->addWidget(m_histogram, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // The stored capacity is selected with signals blocked, so this does not write the setting
    // back.
    selectStoredCapacity();
    // button() gives null for a stored id outside 0 to 4, and then no kind is checked.
    if (QAbstractButton* radio =
            m_kinds->button(m_settings.readInt(section::Last, key::OccurrenceType)))
        radio->setChecked(true);

    // A new capacity or kind is only stored here; the list changes at the next refresh.
    connect(m_maxCombo, &QComboBox::currentIndexChanged, this,
            [this] { m_settings.writeInt(section::Last, key::OccurrenceCapacity, capacity()); });
    connect(m_kinds, &QButtonGroup::idClicked, this,
            [this](int kind) { m_settings.writeInt(section::Last, key::OccurrenceType, kind); });
    connect(refresh, &QPushButton::clicked, this, [this] { countCharacters(); });
    connect(m_logarithmic, &QCheckBox::toggled, m_histogram, &ByteHistogram::setLogarithmic);

    // Rows are the font's height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    fitToContents();
}

OccurrencesDialog::~OccurrencesDialog() = default;

void OccurrencesDialog::selectStoredCapacity() {
    const QString stored =
        QString::number(m_settings.readInt(section::Last, key::OccurrenceCapacity));
    int index = 0;
    for (int i = 0; i < m_maxCombo->count(); ++i)
        if (m_maxCombo->itemText(i).startsWith(stored)) {
            index = i;
            break;
        }
    const QSignalBlocker quiet(m_maxCombo);
    m_maxCombo->setCurrentIndex(index);
}

int OccurrencesDialog::capacity() const {
    // Parses the item text, so "4000" gives 4000.
    return m_maxCombo->currentText().toInt();
}

std::unique_ptr<OccurrenceCounter> OccurrencesDialog::runPass() {
    std::unique_ptr<OccurrenceCounter> counts;
    bool stopped = false;
    // While the dialog is not yet shown, as in countAll before exec, the progress dialog is
    // parented to the dialog's parent.
    const bool finished = ProgressRunner::run(
        isVisible() ? this : parentWidget(), QStringLiteral("出現回数を数えています..."),
        [&](const ProgressFn& progress) {
            auto result = countOccurrences(m_source, [&](std::int64_t done, std::int64_t total) {
                // Records whether the user stopped the count, so a stop is told apart from a read
                // failure.
                stopped = !progress(done, total);
                return !stopped;
            });
            if (result)
                counts = std::make_unique<OccurrenceCounter>(std::move(*result));
            return counts != nullptr;
        });
    // Only a failure that was not a stop shows the read error.
    if (!counts && !stopped)
        showMessage(m_ui, msg::ReadFailed, {}, BoxStyle::Error);
    // A counter is dropped when the runner reports the pass as unfinished.
    return finished ? std::move(counts) : nullptr;
}

bool OccurrencesDialog::countAll() {
    const auto counts = runPass();
    if (!counts)
        return false;
    fillCharacterList(*counts);
    fillCodeTable(*counts);
    return true;
}

bool OccurrencesDialog::countCharacters() {
    const auto counts = runPass();
    if (!counts)
        return false;
    fillCharacterList(*counts);
    return true;
}

void OccurrencesDialog::fillCharacterList(const OccurrenceCounter& counts) {
    // Old rows are cleared first, so a failure in filling leaves an empty list.
    m_list->setRowCount(0);
    const CharacterTable table =
        characterTable(counts, m_settings.readInt(section::Last, key::OccurrenceType), capacity());
    // A full table is reported, and the rows that fit are still listed.
    if (table.full)
        showMessage(m_ui, msg::CharTableFull, {}, BoxStyle::Information);
    m_list->setRowCount(static_cast<int>(table.rows.size()));
    // Counts padded to one width, so that centred in their cells they line up on the right.
    const int width = countWidth(table);
    // The count column is widened before fitToContents, so the list's fixed width includes it.
    widenCountColumn(width);
    fitToContents();
    int row = 0;
    for (const CharacterRow& r : table.rows) {
        m_list->setItem(row, 0, centred(QString::fromStdString(countText(r.count, width))));
        m_list->setItem(row, 1, centred(fromSjis(characterBytes(r.code))));
        m_list->setItem(row, 2, centred(QString::fromStdString(codeText(r.code))));
        m_list->setItem(row, 3, centred(QString::fromStdString(decimalText(r.code))));
        ++row;
    }
    // The first row is selected and focused only when at least one row was listed.
    if (row > 0) {
        m_list->selectRow(0);
        m_list->setFocus();
    }
}

void OccurrencesDialog::widenCountColumn(int digits) {
    // A digit's room on either side, so that neighbouring cells never touch.
    const int needed = m_list->fontMetrics().horizontalAdvance(QString(digits + 2, QChar('0')));
    m_list->setColumnWidth(0, std::max(kColumnWidth, needed));
}

void OccurrencesDialog::fillCodeTable(const OccurrenceCounter& counts) {
    // CRLF becomes LF, so each line ends in a single '\n' and indexOf('\n') gives the line's
    // length.
    const QString text =
        QString::fromStdString(codeTableText(counts.byteCounts())).replace("\r\n", "\n");
    m_codeTable->setPlainText(text);
    m_total->setText(QString::fromStdString(totalText(counts.totalBytes())));
    m_histogram->setCounts(counts.byteCounts());
    // Cells widen for large counts; the lines are all as long as the first, and one
    // character is to spare.
    m_codeLineLength = static_cast<int>(text.indexOf('\n')) + 1;
    fitToContents();
}

void OccurrencesDialog::fitToContents() {
    int columns = 0;
    for (int c = 0; c < m_list->columnCount(); ++c)
        columns += m_list->columnWidth(c);
    // The list is fixed to the sum of its column widths plus a vertical scroll bar and both
    // frames, so every column shows without horizontal scrolling.
    m_list->setFixedWidth(columns + m_list->verticalScrollBar()->sizeHint().width() +
                          2 * m_list->frameWidth());

    // The code table is polished first, so its font is the one in force when it is measured.
    m_codeTable->ensurePolished();
    const QFontMetrics metrics(m_codeTable->font());
    const int frames = 2 * m_codeTable->frameWidth() +
                       2 * static_cast<int>(m_codeTable->document()->documentMargin()) +
                       m_codeTable->verticalScrollBar()->sizeHint().width();
    const int whole = metrics.horizontalAdvance(QString(m_codeLineLength, QChar('0'))) + frames;
    m_codeTable->setMinimumWidth(whole);
    // Room for 18 lines of the table, plus the frames and margins.
    m_codeTable->setMinimumHeight(metrics.lineSpacing() * 18 + frames);
    // Beyond the screen's room the table scrolls instead.
    const int excess = sizeHint().width() - screen()->availableGeometry().width();
    if (excess > 0)
        m_codeTable->setMinimumWidth(std::max(whole - excess, whole / 2));

    // Minimum size and size are only expanded, so refilling never shrinks the dialog.
    setMinimumSize(minimumSize().expandedTo(sizeHint()));
    resize(size().expandedTo(minimumSize()));
}

void openOccurrencesDialog(DumpEditing& editing, QWidget* parent) {
    // No dialog opens while no file is open or when finishDumpCopy returns false.
    if (!editing.work().isOpen() || !editing.finishDumpCopy(parent))
        return;
    OccurrencesDialog dialog(editing.work().dump(), editing.settings(), editing.ui(), parent);
    // The count runs before exec so the dialog opens filled; a stopped count still opens it, with
    // empty tables.
    dialog.countAll();
    dialog.exec();
}

} // namespace byzel
