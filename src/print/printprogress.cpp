/*
 * Makes a window-modal progress dialog on the first step and starts timing there; each step
 * updates its range and value, shows it once kDialogDelayMs has passed unless it was already
 * cancelled, and processes waiting events so the cancel button can be pressed.
 */
#include "print/printprogress.h"

#include "app/progressdialog.h"
#include "app/waitingevents.h"

#include <QProgressDialog>

#include <climits>

namespace byzel {

PrintProgress::PrintProgress(QWidget* owner, const QString& label)
    : m_owner(owner), m_label(label) {}

PrintProgress::~PrintProgress() = default;

bool PrintProgress::step(std::int64_t done, std::int64_t total) {
    if (!m_dialog) {
        m_dialog = makeProgressDialog(m_label, m_owner, Qt::WindowModal);
        m_clock.start();
    }
    // The shift only grows: a total of 2^33 needs shift 3, so done and total are then counted in
    // steps of 8.
    while ((total >> m_shift) > INT_MAX)
        ++m_shift;
    if (m_dialog->maximum() != static_cast<int>(total >> m_shift))
        m_dialog->setMaximum(static_cast<int>(total >> m_shift));
    m_dialog->setValue(static_cast<int>(done >> m_shift));
    if (!m_dialog->isVisible() && !m_dialog->wasCanceled() && m_clock.elapsed() >= kDialogDelayMs)
        m_dialog->show();
    handleWaitingEvents();
    return !m_dialog->wasCanceled();
}

ProgressFn PrintProgress::reporter() {
    return [this](std::int64_t done, std::int64_t total) { return step(done, total); };
}

bool PrintProgress::cancelled() const {
    return m_dialog && m_dialog->wasCanceled();
}

} // namespace byzel
