#pragma once

#include "markers/markerediting.h"
#include "markers/rangespinbox.h"

#include <QDialog>

class QLabel;
class QRadioButton;

namespace byzel {

// Shifts the markers from a given one to a chosen later one by the same number of bytes. The
// dialog stays open after a move so the user can move again; a refused move, and a number
// typed outside its field's range, say why in the dialog's own error line.
class MoveMarkersDialog : public QDialog {
    Q_OBJECT
public:
    MoveMarkersDialog(const MarkerEditing& editing, int first, QWidget* parent = nullptr);

    [[nodiscard]] RangeSpinBox* amountSpin() const { return m_amount; }
    [[nodiscard]] RangeSpinBox* lastSpin() const { return m_last; }
    [[nodiscard]] QRadioButton* backwardRadio() const { return m_backward; }
    [[nodiscard]] QRadioButton* forwardRadio() const { return m_forward; }
    [[nodiscard]] QString headingText() const;
    [[nodiscard]] QString rangeText() const;
    [[nodiscard]] QString lastMarkerText() const;
    [[nodiscard]] QString errorText() const;

    // "移動実行": moves the run when the neighbours and the file leave room for it.
    void move();

private:
    void showLastMarker(int number);
    // Why the numbers in the fields cannot be used; empty when they can.
    [[nodiscard]] QString numberRefusal() const;
    // Shows the reason while a field holds a number outside its range, and takes it away
    // once the numbers are usable again.
    void checkNumbers();

    MarkerEditing m_editing;
    int m_first;
    QLabel* m_heading;
    RangeSpinBox* m_amount;
    QRadioButton* m_backward;
    QRadioButton* m_forward;
    RangeSpinBox* m_last;
    QLabel* m_range;
    QLabel* m_lastMarker;
    QLabel* m_error;
    // The error line holds numberRefusal's text rather than a refused move's.
    bool m_showsNumberRefusal = false;
};

} // namespace byzel
