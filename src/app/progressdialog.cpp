#include "app/progressdialog.h"

#include <QProgressDialog>

#include <limits>

namespace byzel {

std::unique_ptr<QProgressDialog> makeProgressDialog(const QString& label, QWidget* parent,
                                                    Qt::WindowModality modality) {
    auto dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("中止"), 0, 0, parent);
    dialog->setWindowTitle(QStringLiteral("Byzel"));
    dialog->setWindowModality(modality);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Escape reaches the dialog as "中止" only while it is the active window; otherwise it
    // just rejects the dialog, which must stop the work too rather than hide it for good.
    QObject::connect(dialog.get(), &QDialog::rejected, dialog.get(), &QProgressDialog::canceled);
    // The timer starts with the dialog; a reset stops it, and it never runs out again.
    dialog->setMinimumDuration(std::numeric_limits<int>::max());
    dialog->reset();
    return dialog;
}

} // namespace byzel
