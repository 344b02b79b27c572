#pragma once

#include "core/base/types.h"
#include "core/search/hextext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace byzel {

class DumpEditing;
class DumpView;
class HexBox;

// The binary editor: the 16 bytes of the reference point's row, overwritten in the dump file
// itself, in place, after a question and a backup. The reference point moves with the dialog's
// buttons and the view follows.
class BinaryEditorDialog : public QDialog {
    Q_OBJECT
public:
    BinaryEditorDialog(DumpEditing& editing, DumpView& view, QWidget* parent = nullptr);

    // The buttons and the row's address, each known by an object name of the same word.
    enum class Control { Write, Cancel, RowAddress, Up, Down, Left, Right, ToTop };

    [[nodiscard]] QWidget* control(Control control) const;
    // The box of the row's byte at column 0 to 15, and the mark below it that shows the
    // reference point's column.
    [[nodiscard]] HexBox* byteBox(int column) const;
    [[nodiscard]] QLabel* mark(int column) const;
    [[nodiscard]] bool changed() const { return m_changed; }

private:
    void loadRow();
    void showMarks();
    void boxEdited(int column);
    void setChanged(bool changed);
    // Writes the row after asking; false when not written.
    bool writeRow();
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void referenceRowToTop();

    DumpEditing& m_editing;
    DumpView& m_view;
    Offset m_reference;
    int m_byteCount = 0;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace byzel
