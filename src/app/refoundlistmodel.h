#pragma once

#include "core/markers/markerrecord.h"
#include "core/refind/refind.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <span>
#include <vector>

namespace byzel {

// The markers found again in a changed dump file, one row per marker with a check box for
// taking it. Markers not found cannot be checked.
class RefoundListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        RemarkColumn,
        OldRangeColumn,
        OutcomeColumn,
        NewRangeColumn,
        ColumnCount
    };

    // results[i] tells where the marker at results[i].index of markers went; checked gives the
    // first check marks, one per result.
    RefoundListModel(std::span<const MarkerRecord> markers, std::span<const RefoundMarker> results,
                     std::span<const bool> checked, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] bool isCheckable(int row) const;
    [[nodiscard]] bool isChecked(int row) const { return m_rows[std::size_t(row)].checked; }
    // Changes the check mark of a row that can be checked; others stay unchecked.
    void setChecked(int row, bool checked);

    // How many rows have each outcome, in RefindOutcome order.
    [[nodiscard]] std::array<int, 4> outcomeCounts() const;
    // A range as the list shows it: both ends in hexadecimal, with the digits of the largest
    // offset in the list (at least eight, as in the dump list).
    [[nodiscard]] QString rangeText(Offset start, Offset end) const;

private:
    struct Row {
        int number = 0;
        QString remark;
        Offset oldStart = 0;
        Offset oldEnd = 0;
        RefoundMarker result;
        bool checked = false;
    };
    std::vector<Row> m_rows;
    int m_digits = 8;
};

// What the list says of a result: "元の位置", "+n バイト移動", "変更あり（元の位置）",
// "変更あり（+n バイト移動）" or "見つからず".
[[nodiscard]] QString outcomeText(const RefoundMarker& result);

} // namespace byzel
