/*
 * A dock panel that lists the bytes at one place of the dump, read as each inspect field's type,
 * and writes a typed value back. refresh picks the place, asks inspectAt for rows and fills the
 * value column; it runs on construction and whenever the reference point, the value check slots or
 * the work change. Editing a writable value cell reaches writeValue through itemChanged and a
 * deferred call, after which refresh shows what the file holds. addInspectorPanel docks the panel
 * and keeps its side and visibility in the Last settings section.
 */
#include "tools/inspectorpanel.h"

#include "app/dumpediting.h"
#include "app/progressrunner.h"
#include "core/markers/stepnames.h"
#include "core/rewrite/dumprewriter.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/tools/inspectmarker.h"
#include "core/tools/inspectvalue.h"
#include "view/dumpview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {
namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

InspectorPanel::InspectorPanel(DumpEditing& editing, DumpView& view, QWidget* parent)
    : QDockWidget(tr("データ インスペクタ"), parent), m_editing(editing), m_view(view),
      m_place(new QLabel), m_table(new QTableWidget) {
    setObjectName(QStringLiteral("inspectorPanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    m_place->setObjectName(QStringLiteral("inspectorPlace"));
    layout->addWidget(m_place);

    // The table has one row per inspect field in the order inspectFields gives them; refresh and
    // the menu index m_rows by these same row numbers.
    const std::span<const InspectField> fields = inspectFields();
    m_table->setObjectName(QStringLiteral("inspectorTable"));
    m_table->setColumnCount(2);
    m_table->setRowCount(static_cast<int>(fields.size()));
    m_table->setHorizontalHeaderLabels({tr("型"), tr("値")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const InspectField& field = fields[static_cast<std::size_t>(r)];
        auto* name = new QTableWidgetItem(fromUtf8(field.name()));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(r, 0, name);
        auto* value = new QTableWidgetItem;
        // Only writable fields get an editable value cell; names are never editable.
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                        (field.writable() ? Qt::ItemIsEditable : Qt::NoItemFlags));
        if (field.writable())
            name->setToolTip(tr("値をダブルクリックして入力すると、基準点に書き込みます"));
        m_table->setItem(r, 1, value);
    }
    // Room for every integer and for times in full, with a FILETIME's fraction of a second and
    // the zone; longer texts (text rows, times thousands of years away) show whole in their
    // tool tip.
    m_table->resizeColumnToContents(0);
    // The widths of sample texts for the widest integer and times, plus 16 pixels of padding; the
    // minimum width also counts the name column, a scroll bar and both frames.
    int valueWidth = 0;
    for (const QString& widest : {QStringLiteral("18,446,744,073,709,551,615"),
                                  QStringLiteral("2000-12-31 23:59:59.9999999 +09:00"),
                                  QStringLiteral("2000-12-31 23:59:59 (invalid)")})
        valueWidth = std::max(valueWidth, m_table->fontMetrics().horizontalAdvance(widest));
    valueWidth += 16;
    m_table->setMinimumWidth(m_table->columnWidth(0) + valueWidth +
                             m_table->verticalScrollBar()->sizeHint().width() +
                             2 * m_table->frameWidth());
    layout->addWidget(m_table);
    setWidget(content);

    auto* copy = new QAction(tr("コピー(&C)"), m_table);
    copy->setObjectName(QStringLiteral("inspectorCopy"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the table or a child of it has focus; adding the action to the
    // table also puts it in the context menu, which takes the table's actions.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &InspectorPanel::copyRow);
    m_table->addAction(copy);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &InspectorPanel::showMenu);
    connect(m_table, &QTableWidget::itemChanged, this, &InspectorPanel::valueEdited);

    connect(&view, &DumpView::referencePointChanged, this, &InspectorPanel::refresh);
    connect(&view, &DumpView::valueCheckChanged, this, &InspectorPanel::refresh);
    editing.followWorkChanges(this, [this] { refresh(); });
    refresh();
}

Offset InspectorPanel::placeShown() const {
    // The lowest set value check slot wins, negative slots being unset; example: slots -1, 0x40
    // and 0x10 give 0x10. With none set, the reference point is shown.
    Offset lowest = -1;
    for (Offset slot : m_editing.view().valueCheck)
        if (slot >= 0 && (lowest < 0 || slot < lowest))
            lowest = slot;
    return lowest >= 0 ? lowest : m_editing.view().referencePoint;
}

void InspectorPanel::refresh() {
    const Work& work = m_editing.work();
    m_offset = work.isOpen() ? placeShown() : -1;
    // Without an open work the rows come from inspectBytes over no bytes.
    m_rows = m_offset >= 0 ? inspectAt(work.dump(), m_offset) : inspectBytes({}, true);
    // The place is written as eight upper-case hex digits: offset 0x1A2B shows as アドレス 00001A2B.
    m_place->setText(m_offset >= 0 ? tr("アドレス %1")
                                         .arg(QString::asprintf(
                                             "%08llX", static_cast<unsigned long long>(m_offset)))
                                   : QString());
    // m_filling makes valueEdited ignore the itemChanged signals these setText calls send; only
    // texts that differ are set, so unchanged cells send none.
    m_filling = true;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        QTableWidgetItem* item = m_table->item(static_cast<int>(r), 1);
        const QString text = fromUtf8(m_rows[r].value);
        if (item->text() != text) {
            item->setText(text);
            item->setToolTip(text);
        }
    }
    m_filling = false;
}

void InspectorPanel::copyRow() {
    const int r = m_table->currentRow();
    if (r < 0 || static_cast<std::size_t>(r) >= m_rows.size())
        return;
    QGuiApplication::clipboard()->setText(fromUtf8(inspectRowText(m_rows[std::size_t(r)])));
}

void InspectorPanel::layMarker() {
    const int r = m_table->currentRow();
    if (r < 0 || static_cast<std::size_t>(r) >= m_rows.size() || m_offset < 0)
        return;
    Work& work = m_editing.work();
    // A positive result is a message number shown to the user; a negative one ends silently, and
    // only 0 goes on to record the step.
    const int refused = layInspectMarker(work.markers(), m_offset, work.dump().lastOffset(),
                                         m_rows[std::size_t(r)], m_editing.view().penColor);
    if (refused > 0)
        showMessage(m_editing.ui(), refused);
    if (refused != 0)
        return;
    // The step name numbers the marker from 1, so the index found at the place is raised by one.
    const int index = work.markers().findAt(m_offset, work.dump().lastOffset());
    work.recordStep(stepname::layMarker(index + 1));
    m_view.repaintDumpView(RepaintRegion::WholeView);
}

bool InspectorPanel::writeValue(int row, const QString& text) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return false;
    const InspectRow& shown = m_rows[std::size_t(row)];
    // A read-only field, or a row with no bytes behind it, is never written.
    if (!shown.field.writable() || !shown.filled)
        return false;
    const std::string typed = text.toStdString();
    const InspectValueBytes value = encodeInspectValue(shown.field, typed);
    if (value.refusal != 0) {
        // The message names the field and quotes what was typed.
        showMessage(m_editing.ui(), value.refusal, shown.name + " の「" + typed + "」");
        return false;
    }
    // The runner carries the wait for a working copy still being made and the backup.
    DumpRewriter rewriter =
        m_editing.rewriter(ProgressRunner::runnerFor(this, tr("書き込んでいます...")));
    // The bytes go to the reference point; a failed write leaves the view without a repaint.
    if (!rewriter.writeAt(m_editing.view().referencePoint, value.bytes, shown.name))
        return false;
    m_view.repaintDumpView(RepaintRegion::WholeView);
    return true;
}

void InspectorPanel::valueEdited(QTableWidgetItem* item) {
    // Only the value column triggers a write, and not while refresh itself is filling cells.
    if (m_filling || item->column() != 1)
        return;
    // Row and text are copied now because the deferred call runs after the item may have changed
    // again.
    const int row = item->row();
    const QString text = item->text();
    // The editor has closed by the time the question comes up; the rows show what the file
    // holds afterwards, written or not.
    QTimer::singleShot(0, this, [this, row, text] {
        writeValue(row, text);
        refresh();
    });
}

void InspectorPanel::rememberShown(bool shown) {
    m_editing.settings().writeInt(section::Last, key::InspectorShown, shown ? 1 : 0);
}

void InspectorPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // A close the base class refused leaves the stored visibility untouched.
    if (event->isAccepted())
        rememberShown(false);
}

void InspectorPanel::showMenu(const QPoint& pos) {
    // Clicks below the last row give -1 and show no menu; the clicked row is made current so that
    // copy and the marker act on it.
    const int r = m_table->rowAt(pos.y());
    if (r < 0)
        return;
    m_table->setCurrentCell(r, 1);
    const InspectRow& row = m_rows[std::size_t(r)];
    QMenu menu(this);
    menu.addActions(m_table->actions());
    QAction* mark = menu.addAction(tr("マーカを設定(&M)"), this, &InspectorPanel::layMarker);
    // A marker needs filled bytes of nonzero size.
    mark->setEnabled(row.filled && row.size > 0);
    if (row.field.writable()) {
        // The editor's result arrives through itemChanged and valueEdited, as a double-click edit
        // does.
        QAction* edit = menu.addAction(tr("値を書き込む(&W)..."), this,
                                       [this, r] { m_table->editItem(m_table->item(r, 1)); });
        edit->setEnabled(row.filled);
    }
    menu.exec(m_table->viewport()->mapToGlobal(pos));
}

InspectorPanel* addInspectorPanel(DumpEditing& editing, DumpView& view, QMainWindow& window) {
    auto* panel = new InspectorPanel(editing, view, &window);
    // On the side the user last put it.
    SettingsStore& settings = editing.settings();
    // The side is stored as the Qt::DockWidgetArea value; anything other than left, including
    // nothing stored, puts the panel on the right.
    const bool left = settings.readInt(section::Last, key::InspectorSide) == Qt::LeftDockWidgetArea;
    window.addDockWidget(left ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, panel);
    QObject::connect(panel, &QDockWidget::dockLocationChanged, panel,
                     [store = &settings](Qt::DockWidgetArea area) {
                         // Floating or other areas are not stored, so the last left or right side
                         // is kept.
                         if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
                             store->writeInt(section::Last, key::InspectorSide, area);
                     });
    QAction* toggle = panel->toggleViewAction();
    toggle->setIcon(window.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    toggle->setToolTip(panel->tr("データ インスペクタ\n"
                                 "基準点からのバイトを、整数・浮動小数点数・日時・文字列として"
                                 "読んだ値を表示します"));
    panel->setVisible(settings.readInt(section::Last, key::InspectorShown) != 0);
    // The user's choices only: the panel is also hidden when the window goes away.
    QObject::connect(toggle, &QAction::triggered, panel, &InspectorPanel::rememberShown);
    // Shown beside the list, it takes its room from the screen rather than from the listing,
    // as far as the screen has room.
    QObject::connect(toggle, &QAction::triggered, panel, [panel, &window](bool shown) {
        if (!shown || panel->isFloating() || window.isMaximized() || window.isFullScreen() ||
            !window.screen())
            return;
        const QRect screen = window.screen()->availableGeometry();
        // Example: with 200 pixels free to the right of the window and a 300-pixel panel hint, the
        // window grows by 200; with no room it stays as it is.
        const int room = screen.right() - window.frameGeometry().right();
        const int wanted = panel->sizeHint().width();
        if (room > 0)
            window.resize(window.width() + std::min(room, wanted), window.height());
    });
    return panel;
}

} // namespace byzel
