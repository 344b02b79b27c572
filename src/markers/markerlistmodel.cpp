/*
 * Serves the marker table to a Qt item view as five columns, building each cell's text, colour,
 * tool tip and alignment on request from that row's MarkerRecord. The row count follows the
 * check-mark vector, which is sized from the table when the model is made and again after
 * removeChecked. Changes made to the table elsewhere do not change the row count until one of
 * those points. Each change to a check mark emits dataChanged for the number column's check state
 * only, so the views repaint just the boxes.
 */
#include "markers/markerlistmodel.h"

#include "core/markers/markerreach.h"
#include "core/markers/remarktext.h"
#include "core/text/thousands.h"

#include <QColor>

namespace byzel {
namespace {

// Decimal digits grouped by groupThousands, used for the start, end and byte columns.
QString grouped(std::int64_t value) {
    return QString::fromStdString(groupThousands(std::to_string(value)));
}

} // namespace

MarkerListModel::MarkerListModel(MarkerTable& markers, std::int64_t fileSize, QObject* parent)
    : QAbstractTableModel(parent), m_markers(markers), m_fileSize(fileSize),
      m_checked(static_cast<size_t>(markers.count()), false) {}

int MarkerListModel::rowCount(const QModelIndex& parent) const {
    // This is a flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_checked.size());
}

int MarkerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MarkerListModel::data(const QModelIndex& index, int role) const {
    // The count check keeps a row beyond a table that shrank after the model was sized from
    // indexing past the table's end.
    if (!index.isValid() || index.row() >= m_markers.count())
        return {};
    const MarkerRecord& r = m_markers[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            // Numbers are one-based: row 0 shows 1.
            return QString::number(index.row() + 1);
        case RemarkColumn: {
            // One cell per marker, whatever line breaks the remark holds.
            QString remark = QString::fromStdString(remarkToUtf8(r.remarkText()));
            remark.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return remark;
        }
        case StartColumn:
            return grouped(r.start);
        case EndColumn:
            return grouped(r.end);
        case BytesColumn:
            return grouped(r.byteCount());
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == NumberColumn)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // The start, end and bytes columns turn red whenever markerReach reports anything but
        // InFile. The number and remark columns keep their default colour.
        if (index.column() >= StartColumn && markerReach(r, m_fileSize) != MarkerReach::InFile)
            return QColor(Qt::red);
        return {};
    case Qt::ToolTipRole: {
        // Every column of the row gets the same tool tip. An empty text gives no tool tip at all.
        const std::string pastEnd = markerPastEndText(index.row(), r, m_fileSize);
        return pastEnd.empty() ? QVariant() : QString::fromStdString(pastEnd);
    }
    case Qt::TextAlignmentRole:
        return index.column() >= StartColumn ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool MarkerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != NumberColumn)
        return false;
    // Any value other than Qt::Checked, Qt::PartiallyChecked included, unchecks the row.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant MarkerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // Headers are left-aligned even over the right-aligned offset columns.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"No", "説明", "start", "end", "byte"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags MarkerListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NumberColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void MarkerListModel::setChecked(int row, bool checked) {
    // Out-of-range rows and writes that change nothing are ignored, so no needless dataChanged is
    // emitted.
    if (row < 0 || row >= rowCount() || isChecked(row) == checked)
        return;
    m_checked[static_cast<size_t>(row)] = checked;
    announceChecks(row, row);
}

void MarkerListModel::setAllChecked(bool checked) {
    std::fill(m_checked.begin(), m_checked.end(), checked);
    // One signal covers every row, including rows that were already in the new state. An empty
    // list emits nothing, since the last row would be -1.
    if (rowCount() > 0)
        announceChecks(0, rowCount() - 1);
}

void MarkerListModel::toggle(int row) {
    if (row >= 0 && row < rowCount())
        setChecked(row, !isChecked(row));
}

std::vector<int> MarkerListModel::checkedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < rowCount(); ++i)
        if (isChecked(i))
            rows.push_back(i);
    return rows;
}

void MarkerListModel::removeChecked() {
    const std::vector<int> rows = checkedRows();
    if (rows.empty())
        return;
    // A reset is used rather than row removals, because all remaining rows get new numbers and
    // lose their checks. For example, 5 markers with rows 1 and 3 checked leave 3 rows, numbered 1
    // to 3, all unchecked.
    beginResetModel();
    m_markers.removeWhere(rows);
    // The vector is resized from the table after the removal, so rowCount matches the table again.
    m_checked.assign(static_cast<size_t>(m_markers.count()), false);
    endResetModel();
}

void MarkerListModel::announceChecks(int firstRow, int lastRow) {
    emit dataChanged(index(firstRow, NumberColumn), index(lastRow, NumberColumn),
                     {Qt::CheckStateRole});
}

} // namespace byzel
