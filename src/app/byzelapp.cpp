/*
 * Wires the application object together. The constructor turns the work's title changes into
 * titleChanged and workChanged signals, gives the workflow a pass runner that shows progress over
 * the active window, and moves the end of a background dump copy onto this object's thread.
 * settleDumpCopy then waits until no progress pass runs before the workflow takes the copy over.
 */
#include "app/byzelapp.h"

#include "app/progressrunner.h"

#include <QApplication>
#include <QTimer>

namespace byzel {

// An empty programFolder falls back to the folder of the running program.
ByzelApp::ByzelApp(SettingsStore& settings, UiPort& ui, QString programFolder, QObject* parent)
    : QObject(parent), m_settings(settings), m_ui(ui),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : programFolder),
      m_workflow(m_work, m_view, m_viewLink, m_ui, m_settings, m_recentFiles,
                 m_programFolder.toStdString()) {
    m_work.setTitleListener([this](const std::string& title) {
        emit titleChanged(QString::fromStdString(title));
        emit workChanged();
    });
    m_workflow.setPassRunner([](std::string_view label, const Pass& pass) {
        return ProgressRunner::run(QApplication::activeWindow(),
                                   QString::fromUtf8(label.data(), qsizetype(label.size())), pass);
    });
    // The copy ends on its own thread; the work is only ever touched on ours.
    m_work.dump().setCopyEndedListener([this] {
        // Queued, so settleDumpCopy runs later on this object's thread, not on the copy's.
        QMetaObject::invokeMethod(this, &ByzelApp::settleDumpCopy, Qt::QueuedConnection);
    });
}

void ByzelApp::settleDumpCopy() {
    constexpr int kRetryMs = 100;
    // A running pass may still read the dump file, so the check repeats every 100 ms until that
    // pass ends.
    if (ProgressRunner::isRunning()) {
        QTimer::singleShot(kRetryMs, this, &ByzelApp::settleDumpCopy);
        return;
    }
    m_workflow.settleDumpCopy();
}

bool ByzelApp::finishDumpCopy(QWidget* parent) {
    return m_workflow.finishDumpCopy(
        ProgressRunner::runnerFor(parent, QStringLiteral("ファイルを読み込んでいます...")));
}

DumpRewriter ByzelApp::rewriter(PassRunner runner) {
    return DumpRewriter(m_work, m_workflow, m_ui, m_workFolder, std::move(runner));
}

void ByzelApp::followWorkChanges(QObject* receiver, std::function<void()> react) {
    connect(this, &ByzelApp::workChanged, receiver, std::move(react));
}

ByzelApp::~ByzelApp() {
    // Stops a copy still running before anything it might tell goes.
    m_work.dump().close();
    m_printSettings.saveMargins(m_settings);
}

} // namespace byzel
