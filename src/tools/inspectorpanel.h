#pragma once

#include "core/tools/inspect.h"

#include <QDockWidget>

#include <vector>

class QLabel;
class QMainWindow;
class QTableWidget;
class QTableWidgetItem;

namespace byzel {

class DumpEditing;
class DumpView;

// The data inspector: a panel beside the dump list that shows the bytes from the reference
// point (from the value check selection while one is dragged) read as every common type. It
// follows the view; a row's value can be copied, laid as a marker, or, for numbers, typed over
// to write it into the dump file through the binary editor's rewrite.
class InspectorPanel : public QDockWidget {
    Q_OBJECT
public:
    InspectorPanel(DumpEditing& editing, DumpView& view, QWidget* parent = nullptr);

    // Reads the bytes at the place shown and fills the rows.
    void refresh();
    // The place the rows were read from; -1 while no file is open.
    [[nodiscard]] Offset shownOffset() const { return m_offset; }
    [[nodiscard]] QTableWidget* table() const { return m_table; }

    // What the context menu and Ctrl+C do with the current row.
    void copyRow();
    void layMarker();
    // Writes text typed for the row at the reference point; false when refused or not written.
    bool writeValue(int row, const QString& text);
    // Keeps whether the user shows the panel for the next start.
    void rememberShown(bool shown);

protected:
    // Closed by its own button.
    void closeEvent(QCloseEvent* event) override;

private:
    [[nodiscard]] Offset placeShown() const;
    void valueEdited(QTableWidgetItem* item);
    void showMenu(const QPoint& pos);

    DumpEditing& m_editing;
    DumpView& m_view;
    QLabel* m_place;
    QTableWidget* m_table;
    std::vector<InspectRow> m_rows;
    Offset m_offset = -1;
    // Set while the rows are filled, so that only the user's edits count.
    bool m_filling = false;
};

// Puts the inspector beside the dump view of window, shown or hidden as the user left it. Its
// toggleViewAction() shows and hides it, and keeps the user's choice.
InspectorPanel* addInspectorPanel(DumpEditing& editing, DumpView& view, QMainWindow& window);

} // namespace byzel
