/*
 * Builds the dialog that reviews refound markers: a summary line of outcome counts, a read-only
 * table over RefoundListModel, and three buttons. The model takes the accepted span as its first
 * check marks. The two accept buttons write the choice back into that same span row by row and
 * then accept; cancel rejects and leaves the span as it was. Column widths are measured from the
 * model's texts before the dialog is sized, so that it opens wide enough for every column, up to
 * the screen width.
 */
#include "app/refinddialog.h"

#include "app/refoundlistmodel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace byzel {
namespace {

// Each number is read at its outcome's index, as outcomeCounts fills the array, so the sentence
// order does not depend on the enum order.
QString summaryText(const std::array<int, 4>& counts) {
    auto count = [&counts](RefindOutcome outcome) {
        return QString::number(counts[static_cast<std::size_t>(outcome)]);
    };
    return QStringLiteral("元の位置 %1 個、移動 %2 個、変更あり %3 個、見つからず %4 個")
        .arg(count(RefindOutcome::AtOldPlace), count(RefindOutcome::Moved),
             count(RefindOutcome::Changed), count(RefindOutcome::NotFound));
}

// Columns as wide as what they hold, far into a large file too; the remark column takes what
// is left of a wide enough dialog.
std::array<int, RefoundListModel::ColumnCount>
columnWidths(const RefoundListModel& model, const QFontMetrics& cells, const QFontMetrics& header) {
    // Only the number and remark columns keep these fixed pixel widths; the three zeros are
    // replaced by measured widths below.
    std::array<int, RefoundListModel::ColumnCount> widths = {60, 220, 0, 0, 0};
    // Every measured column gets three average character widths of room beyond its widest text.
    const int padding = 3 * cells.averageCharWidth();
    for (const int column : {RefoundListModel::OldRangeColumn, RefoundListModel::OutcomeColumn,
                             RefoundListModel::NewRangeColumn}) {
        int widest = header.horizontalAdvance(
            model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        // Every row is measured, so the cost grows with the row count. The widest of the header
        // and all cells sets the width.
        for (int row = 0; row < model.rowCount(); ++row)
            widest = std::max(widest,
                              cells.horizontalAdvance(model.index(row, column).data().toString()));
        widths[std::size_t(column)] = widest + padding;
    }
    return widths;
}

} // namespace

RefindDialog::RefindDialog(std::span<const MarkerRecord> markers,
                           std::span<const RefoundMarker> results, std::span<bool> accepted,
                           QWidget* parent)
    : QDialog(parent), m_accepted(accepted),
      m_model(new RefoundListModel(markers, results, accepted, this)), m_list(new QTableView(this)),
      m_summary(new QLabel(this)), m_acceptAll(new QPushButton(tr("すべて採用(&A)"), this)),
      m_acceptChecked(new QPushButton(tr("チェックしたものを採用(&K)"), this)),
      m_cancel(new QPushButton(tr("キャンセル"), this)) {
    setWindowTitle(tr("マーカの再検出"));
    setSizeGripEnabled(true);

    m_summary->setText(summaryText(m_model->outcomeCounts()));

    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Every row the same height, so thousands of rows lay out without measuring each.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's line height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->horizontalHeader()->setHighlightSections(false);
    const auto widths =
        columnWidths(*m_model, m_list->fontMetrics(), m_list->horizontalHeader()->fontMetrics());
    for (int c = 0; c < RefoundListModel::ColumnCount; ++c)
        m_list->setColumnWidth(c, widths[std::size_t(c)]);
    // A double click anywhere in a row flips its check mark. setChecked ignores rows that cannot
    // be checked, so a not-found row stays unchecked.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_model->setChecked(index.row(), !m_model->isChecked(index.row()));
    });

    // Enter takes only the checked rows.
    m_acceptChecked->setDefault(true);
    connect(m_acceptAll, &QPushButton::clicked, this, &RefindDialog::takeAll);
    connect(m_acceptChecked, &QPushButton::clicked, this, &RefindDialog::takeChecked);
    connect(m_cancel, &QPushButton::clicked, this, &RefindDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_acceptAll);
    buttons->addWidget(m_acceptChecked);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // The start width is both frame edges, the vertical scroll bar and the left margin counted for
    // both sides; the column widths are added next.
    int width = m_list->frameWidth() * 2 + m_list->verticalScrollBar()->sizeHint().width() +
                2 * layout->contentsMargins().left();
    for (int w : widths)
        width += w;
    // Wider than the screen, the list scrolls instead.
    if (const QScreen* shown = screen())
        width = std::min(width, shown->availableGeometry().width());
    // The height starts at 420, and the size grip lets the user change both sizes.
    resize(width, 420);
}

void RefindDialog::takeAll() {
    // Only rows present in both the model and the span are written, so a shorter span is never
    // overrun.
    const int rows = std::min(m_model->rowCount(), int(m_accepted.size()));
    for (int row = 0; row < rows; ++row)
        m_accepted[std::size_t(row)] = m_model->isCheckable(row);
    accept();
}

void RefindDialog::takeChecked() {
    const int rows = std::min(m_model->rowCount(), int(m_accepted.size()));
    // Check marks come from the model, which setChecked and setData keep false on rows that cannot
    // be checked.
    for (int row = 0; row < rows; ++row)
        m_accepted[std::size_t(row)] = m_model->isChecked(row);
    accept();
}

} // namespace byzel
