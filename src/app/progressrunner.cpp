#include "app/progressrunner.h"

#include "core/ui/termination.h"

#include "app/progressdialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <new>

namespace byzel {
namespace {

constexpr int kSteps = 1000;
constexpr int kTickMs = 50;

} // namespace

bool ProgressRunner::run(QWidget* parent, const QString& label, const Pass& work) {
    std::atomic<bool> stopRequested = false;
    std::atomic<std::int64_t> done = 0;
    std::atomic<std::int64_t> total = 0;
    bool succeeded = false;

    // A termination signal stops the work as "中止" would, so that the program can end soon
    // and cleanly.
    const ProgressFn progress = [&](std::int64_t d, std::int64_t t) {
        done = d;
        total = t;
        return !stopRequested.load() && requestedTermination() == 0;
    };
    // An exception must not leave the worker: it would end the program.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            succeeded = work(progress);
        } catch (const std::bad_alloc&) {
            succeeded = false;
        }
    }));

    const std::unique_ptr<QProgressDialog> dialog =
        makeProgressDialog(label, parent, Qt::ApplicationModal);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, [&] { stopRequested = true; });

    QEventLoop loop;
    bool finished = false;
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The dialog starts busy, so that work that cannot tell how far it came (a sync, a backup)
    // does not look stuck at 0; the tick shows how far other work came.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const std::int64_t t = total;
        if (t <= 0)
            return;
        dialog->setMaximum(kSteps);
        dialog->setValue(static_cast<int>(done * kSteps / t));
    });
    tick.start(kTickMs);
    QTimer dialogDelay;
    dialogDelay.setSingleShot(true);
    QObject::connect(&dialogDelay, &QTimer::timeout, &loop, &QEventLoop::quit);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++s_running;
    thread->start();
    dialogDelay.start(kDialogDelayMs);
    // Loops of our own, never bare processEvents: a loop's level keeps the deletions asked for
    // by the handlers that started the work (a context menu closing as its item runs) until
    // those handlers have returned. Before the dialog shows nothing may start another command.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        dialog->reset();
        dialog->show();
        loop.exec();
    }
    thread->wait();
    --s_running;
    dialog->hide();
    QApplication::restoreOverrideCursor();
    return succeeded && !stopRequested && requestedTermination() == 0;
}

PassRunner ProgressRunner::runnerFor(QWidget* parent, const QString& label) {
    return [parent, label](const Pass& work) { return run(parent, label, work); };
}

} // namespace byzel
