#pragma once

#include "core/base/types.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace byzel {

// Asks where in the dump file the description's first field lies: a hexadecimal offset. An
// offset the file does not reach is refused in the dialog's own error line, so the user can
// correct it there.
class KsyOffsetDialog : public QDialog {
    Q_OBJECT
public:
    KsyOffsetDialog(const QString& descriptionName, Offset initial, Offset lastOffset,
                    QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* offsetBox() const { return m_offset; }
    [[nodiscard]] QString errorText() const;
    // The offset accepted; valid once the dialog was accepted.
    [[nodiscard]] Offset offset() const { return m_accepted; }

    void accept() override;

private:
    Offset m_lastOffset;
    Offset m_accepted = 0;
    QLineEdit* m_offset;
    QLabel* m_error;
};

} // namespace byzel
