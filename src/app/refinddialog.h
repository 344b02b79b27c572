#pragma once

#include "core/markers/markerrecord.h"
#include "core/refind/refind.h"

#include <QDialog>

#include <span>

class QLabel;
class QPushButton;
class QTableView;

namespace byzel {

class RefoundListModel;

// The markers found again in a changed dump file: where each was and where it is now. The user
// takes every found marker, only the checked ones, or none.
class RefindDialog : public QDialog {
    Q_OBJECT
public:
    // accepted holds the first check marks and receives the user's choice when the dialog is
    // accepted; it is left alone on cancel.
    RefindDialog(std::span<const MarkerRecord> markers, std::span<const RefoundMarker> results,
                 std::span<bool> accepted, QWidget* parent = nullptr);

    [[nodiscard]] RefoundListModel* model() const { return m_model; }
    [[nodiscard]] QTableView* list() const { return m_list; }
    [[nodiscard]] QLabel* summary() const { return m_summary; }
    [[nodiscard]] QPushButton* acceptAllButton() const { return m_acceptAll; }
    [[nodiscard]] QPushButton* acceptCheckedButton() const { return m_acceptChecked; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

private:
    void takeAll();
    void takeChecked();

    std::span<bool> m_accepted;
    RefoundListModel* m_model;
    QTableView* m_list;
    QLabel* m_summary;
    QPushButton* m_acceptAll;
    QPushButton* m_acceptChecked;
    QPushButton* m_cancel;
};

} // namespace byzel
