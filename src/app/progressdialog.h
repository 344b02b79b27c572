#pragma once

#include <QString>
#include <Qt>

#include <memory>

class QProgressDialog;
class QWidget;

namespace byzel {

// The progress dialog of long work: caption "Byzel", the label and a "中止" button, hidden
// until its owner shows it. Qt's own timer, which would show it by itself after a while, is
// off: a dialog that shows without being asked can come up after its work has ended, over the
// next question.
[[nodiscard]] std::unique_ptr<QProgressDialog>
makeProgressDialog(const QString& label, QWidget* parent, Qt::WindowModality modality);

} // namespace byzel
