/*
 * Builds the marker management dialog: a read-only table over a MarkerListModel, a context menu of
 * check, clear and write commands, and toggling of a row's check mark by double-click. The check
 * marks live in the model, and run turns each menu choice into calls on it. ClearChecked is the
 * one command here that removes markers: it asks first, then records one undoable step through
 * MarkerEditing::changed. WriteChecked passes the checked row numbers to the tools'
 * writeMarkersToFile hook and is greyed when that hook is empty.
 */
#include "markers/markerlistdialog.h"

#include "core/markers/stepnames.h"
#include "markers/markerlistmodel.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {

// The model gets the dump's size so it can tell which markers lie past the end. The model, the
// list and the menu are children of the dialog and are destroyed with it.
MarkerListDialog::MarkerListDialog(const MarkerEditing& editing, const MarkerToolHooks& tools,
                                   QWidget* parent)
    : QDialog(parent), m_editing(editing), m_tools(tools),
      m_model(new MarkerListModel(editing.markers(), editing.work.dump().size(), this)),
      m_list(new QTableView(this)), m_menu(new QMenu(this)) {
    setWindowTitle(tr("マーカ管理"));
    setSizeGripEnabled(true);

    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setSortingEnabled(false);
    m_list->verticalHeader()->hide();
    // Every row the same height, so thousands of rows lay out without measuring each.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels of padding. With the Fixed mode, this one value
    // serves every row.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->horizontalHeader()->setHighlightSections(false);
    // Starting widths in model column order: number, remark, start, end, bytes. The loop below
    // reads ColumnCount entries, so the array must hold that many.
    const int widths[] = {60, 300, 80, 80, 60};
    for (int c = 0; c < MarkerListModel::ColumnCount; ++c)
        m_list->setColumnWidth(c, widths[c]);
    // Widening runs after the defaults are set, because it only grows a column from its current
    // width and never shrinks it.
    widenNumberColumns();
    // The selection stays visible while the context menu or another window has the focus.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_list->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The width fits all default column widths plus both frame edges and the vertical scroll bar.
    // Extra width that widenNumberColumns added is not counted.
    int width = m_list->frameWidth() * 2 + m_list->verticalScrollBar()->sizeHint().width();
    for (int w : widths)
        width += w;
    resize(width, 420);

    const std::pair<Command, QString> items[] = {
        {CheckAll, tr("全てのマーカにチェック(&C)")},
        {UncheckAll, tr("全てのマーカのチェックを解除(&U)")},
        {CheckSelected, tr("選択されたマーカをチェック(&S)")},
        {UncheckSelected, tr("選択されたマーカのチェックを解除(&W)")},
        {ClearChecked, tr("チェックされたマーカをクリア(&D)")},
        {WriteChecked, tr("チェックされたマーカでファイル作成(&F)")},
    };
    for (const auto& [command, text] : items) {
        QAction* action = m_menu->addAction(text);
        // As in the view's menus: the command runs once the menu has closed.
        connect(
            action, &QAction::triggered, this, [this, c = command] { run(c); },
            Qt::QueuedConnection);
        // Each action carries its command's number as data, so an action taken from contextMenu()
        // can be matched to its Command.
        action->setData(int(command));
        // Only WriteChecked depends on the hook. writeChecked checks the hook again before calling
        // it.
        if (command == WriteChecked)
            action->setEnabled(bool(m_tools.writeMarkersToFile));
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point is in viewport coordinates, so it is mapped from the viewport, not from
    // the table, to place the popup at the cursor.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(m_list->viewport()->mapToGlobal(p)); });
    // A double-click on any cell of a row toggles that row, not only a click on the number column.
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { m_model->toggle(index.row()); });
}

void MarkerListDialog::widenNumberColumns() {
    // Offsets past 2 GiB carry more digits than the columns' usual widths hold.
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int c :
         {MarkerListModel::StartColumn, MarkerListModel::EndColumn, MarkerListModel::BytesColumn}) {
        // Each column takes the widest grouped text plus two average characters of margin and
        // never goes below its current width. Every row is measured, so the cost grows with the
        // marker count.
        int widest = m_list->columnWidth(c);
        for (int row = 0; row < m_model->rowCount(); ++row)
            widest = std::max(widest,
                              metrics.horizontalAdvance(m_model->index(row, c).data().toString()) +
                                  2 * metrics.averageCharWidth());
        m_list->setColumnWidth(c, widest);
    }
}

void MarkerListDialog::run(Command command) {
    switch (command) {
    case CheckAll:
        m_model->setAllChecked(true);
        break;
    case UncheckAll:
        m_model->setAllChecked(false);
        break;
    case CheckSelected:
        setSelectedChecked(true);
        break;
    case UncheckSelected:
        setSelectedChecked(false);
        break;
    case ClearChecked:
        clearChecked();
        break;
    case WriteChecked:
        writeChecked();
        break;
    }
}

void MarkerListDialog::setSelectedChecked(bool checked) {
    // With SelectRows behaviour, selectedRows gives one index per fully selected row.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        m_model->setChecked(index.row(), checked);
}

void MarkerListDialog::clearChecked() {
    const auto rows = m_model->checkedRows();
    if (rows.empty())
        return;
    // The count leads the message: for example, 3 checked rows give "3個の". It is taken before the
    // removal, which resets every check mark.
    const std::string lead = std::to_string(rows.size()) + "個の";
    // Any answer other than Yes leaves the markers and the check marks as they are.
    if (showMessage(m_editing.ui, msg::AskClearMarker, lead, BoxStyle::YesNo) != Yes)
        return;
    m_model->removeChecked();
    // The whole view is repainted, and one step named for the count is recorded, however many
    // markers went.
    m_editing.changed(RepaintRegion::WholeView,
                      stepname::clearMarkers(static_cast<int>(rows.size())));
}

void MarkerListDialog::writeChecked() {
    const auto rows = m_model->checkedRows();
    if (rows.empty() || !m_tools.writeMarkersToFile)
        return;
    // Row numbers go out in ascending order and are marker indices, because row i is marker i. The
    // check marks stay set, and no undo step is recorded here.
    m_tools.writeMarkersToFile(rows);
}

} // namespace byzel
