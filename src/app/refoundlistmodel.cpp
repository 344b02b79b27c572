/*
 * Supplies the rows of the refind review table. The constructor copies each result, with the
 * remark and old range of its marker, into a Row. It also fixes the first check marks and picks
 * one hexadecimal width for every range from the largest offset seen. data turns a Row into
 * display text, a check state on the number column, and alignment. setData and setChecked are the
 * only ways a mark changes, and both go through isCheckable, so rows of markers that were not
 * found stay unchecked. outcomeCounts feeds the dialog's summary line.
 */
#include "app/refoundlistmodel.h"

#include "core/base/listingcolumns.h"
#include "core/markers/remarktext.h"
#include "core/text/thousands.h"

#include <algorithm>

namespace byzel {
namespace {

QString grouped(std::int64_t value) {
    return QString::fromStdString(groupThousands(std::to_string(value)));
}

QString shiftText(std::int64_t shift) {
    // Only a positive shift gets "+"; a negative one already carries "-" from std::to_string. So
    // 16 reads "+16 バイト移動" and -16 reads "-16 バイト移動".
    return (shift > 0 ? QStringLiteral("+") : QString()) + grouped(shift) +
           QStringLiteral(" バイト移動");
}

// Digits enough for the largest offset, and never fewer than the dump list shows.
int digitsFor(Offset largest) {
    int digits = kNarrowAddressDigits;
    // At n digits the offset is shifted right by 4n bits, and any remainder means it needs one
    // more digit. With 8 digits, 0x100000000 >> 32 is 1, so it gets nine. The count stops at
    // kMaxAddressDigits, which a negative offset reaches once cast to unsigned.
    while (digits < kMaxAddressDigits && (static_cast<std::uint64_t>(largest) >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

QString hexOffset(Offset offset, int digits) {
    // A damaged record may hold a negative offset: it keeps its sign.
    const QString hex = QStringLiteral("%1").arg(offset < 0 ? 0 - static_cast<std::uint64_t>(offset)
                                                            : static_cast<std::uint64_t>(offset),
                                                 digits, 16, QLatin1Char('0'));
    return (offset < 0 ? QStringLiteral("-") : QString()) + hex.toUpper();
}

} // namespace

QString outcomeText(const RefoundMarker& result) {
    switch (result.outcome) {
    case RefindOutcome::AtOldPlace:
        return QStringLiteral("元の位置");
    case RefindOutcome::Moved:
        return shiftText(result.shift);
    case RefindOutcome::Changed:
        // A changed marker with zero shift sits at its old place; otherwise the shift text is
        // wrapped in full-width brackets.
        return result.shift == 0
                   ? QStringLiteral("変更あり（元の位置）")
                   : QStringLiteral("変更あり（") + shiftText(result.shift) + QStringLiteral("）");
    case RefindOutcome::NotFound:
        break;
    }
    // NotFound, and any value outside the four cases, both read 見つからず.
    return QStringLiteral("見つからず");
}

RefoundListModel::RefoundListModel(std::span<const MarkerRecord> markers,
                                   std::span<const RefoundMarker> results,
                                   std::span<const bool> checked, QObject* parent)
    : QAbstractTableModel(parent) {
    m_rows.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RefoundMarker& result = results[i];
        Row row;
        // The shown number is the marker's one-based position in markers, not the row's position,
        // so a row keeps its marker's number however the results are ordered.
        row.number = static_cast<int>(result.index) + 1;
        row.result = result;
        // A result for a marker the list was not given keeps its place in the list, without
        // remark or old range to show.
        if (result.index < markers.size()) {
            const MarkerRecord& marker = markers[result.index];
            row.remark = QString::fromStdString(remarkToUtf8(marker.remarkText()));
            row.remark.replace(QLatin1Char('\n'), QLatin1Char(' '));
            row.oldStart = marker.start;
            row.oldEnd = marker.end;
        }
        m_rows.push_back(std::move(row));
        // This is set after push_back because isCheckable looks the row up in m_rows. A mark given
        // for a not-found row comes out false, and so does a mark missing because checked is
        // shorter.
        m_rows.back().checked = i < checked.size() && checked[i] && isCheckable(int(i));
    }
    // Rows without a marker keep old ends of 0, which never raise the largest offset.
    Offset largest = 0;
    for (const Row& row : m_rows)
        largest = std::max({largest, row.oldStart, row.oldEnd, row.result.start, row.result.end});
    m_digits = digitsFor(largest);
}

QString RefoundListModel::rangeText(Offset start, Offset end) const {
    return hexOffset(start, m_digits) + QStringLiteral(" - ") + hexOffset(end, m_digits);
}

int RefoundListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RefoundListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RefoundListModel::data(const QModelIndex& index, int role) const {
    // An index past the last row gives an empty value rather than reading outside m_rows.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            return QString::number(row.number);
        case RemarkColumn:
            return row.remark;
        case OldRangeColumn:
            return rangeText(row.oldStart, row.oldEnd);
        case OutcomeColumn:
            return outcomeText(row.result);
        case NewRangeColumn:
            // A not-found row leaves the new range cell blank.
            return row.result.outcome == RefindOutcome::NotFound
                       ? QVariant()
                       : QVariant(rangeText(row.result.start, row.result.end));
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == NumberColumn)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Ranges are right-aligned so that their fixed-width hex digits line up.
        return index.column() == OldRangeColumn || index.column() == NewRangeColumn
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool RefoundListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check-state change on the number column of a checkable row is taken; every other edit
    // is refused with false.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != NumberColumn ||
        !isCheckable(index.row()))
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant RefoundListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"No", "説明", "元の範囲（16進）", "結果",
                                         "新しい範囲（16進）"};
    // A section outside the five columns gives an empty value.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags RefoundListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A marker that was not found has nowhere to go: its row shows greyed out.
    if (!isCheckable(index.row()))
        return Qt::ItemIsSelectable;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NumberColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RefoundListModel::isCheckable(int row) const {
    return row >= 0 && row < rowCount() &&
           m_rows[std::size_t(row)].result.outcome != RefindOutcome::NotFound;
}

void RefoundListModel::setChecked(int row, bool checked) {
    // Returning early when nothing changes avoids a dataChanged signal for no change.
    if (!isCheckable(row) || isChecked(row) == checked)
        return;
    m_rows[std::size_t(row)].checked = checked;
    const QModelIndex cell = index(row, NumberColumn);
    // Only the number cell's check-state role is reported, so views repaint just the box.
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

std::array<int, 4> RefoundListModel::outcomeCounts() const {
    std::array<int, 4> counts{};
    for (const Row& row : m_rows)
        ++counts[static_cast<std::size_t>(row.result.outcome)];
    return counts;
}

} // namespace byzel
