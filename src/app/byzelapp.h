#pragma once

#include "app/dumpediting.h"
#include "app/printsource.h"
#include "core/dumpfile/workfolder.h"
#include "core/settings/printsettings.h"
#include "core/settings/settings.h"
#include "core/ui/uiport.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "core/workflow/workview.h"

#include <QObject>
#include <QString>

namespace byzel {

// The application object: owns the open work and hands the settings store and the dialogs
// port to everything else; each window gets the part it works on. Window-independent so tests
// can build it headless.
class ByzelApp : public QObject, public DocumentEditing, public PrintSource {
    Q_OBJECT
public:
    // programFolder holds the program and its "SampleData" folder; empty for the folder of the
    // running program.
    ByzelApp(SettingsStore& settings, UiPort& ui, QString programFolder = {},
             QObject* parent = nullptr);
    // Keeps the print margins for the next run.
    ~ByzelApp() override;

    [[nodiscard]] Work& work() override { return m_work; }
    [[nodiscard]] const Work& work() const { return m_work; }
    [[nodiscard]] ViewState& view() override { return m_view; }
    [[nodiscard]] const ViewState& view() const { return m_view; }
    [[nodiscard]] SettingsStore& settings() override { return m_settings; }
    [[nodiscard]] UiPort& ui() override { return m_ui; }
    [[nodiscard]] PrintSettings& printSettings() override { return m_printSettings; }
    [[nodiscard]] RecentFileList& recentFiles() { return m_recentFiles; }
    [[nodiscard]] DocumentWorkflow& workflow() override { return m_workflow; }
    [[nodiscard]] WorkFolder& workFolder() { return m_workFolder; }
    // The folder of the program, where its "SampleData" folder and its manual lie.
    [[nodiscard]] const QString& programFolder() const { return m_programFolder; }
    // The view that shows the work; the workflow reaches it from now on.
    void attachView(WorkView* view) { m_viewLink.target = view; }
    void detachView(WorkView* view) {
        if (m_viewLink.target == view)
            m_viewLink.target = nullptr;
    }

    [[nodiscard]] QString title() const { return QString::fromStdString(m_work.title()); }

    [[nodiscard]] bool finishDumpCopy(QWidget* parent) override;
    [[nodiscard]] DumpRewriter rewriter(PassRunner runner) override;
    void followWorkChanges(QObject* receiver, std::function<void()> react) override;

    // Value check's numbers for the ribbon's "Big..." and "Little" boxes.
    void showValues(const QString& bigEndian, const QString& littleEndian) {
        emit valuesShown(bigEndian, littleEndian);
    }

signals:
    void titleChanged(const QString& title);
    // The work changed: a file was opened or closed, markers or names changed, the title was
    // rewritten. Whatever shows facts about the work follows this, not the user's input.
    void workChanged();
    void valuesShown(const QString& bigEndian, const QString& littleEndian);

private:
    // Takes over a background copy that ended, once no pass reads the dump file any more.
    void settleDumpCopy();

    // Passes the workflow's requests on to the attached view, if any.
    // Every request means the work changed, so each one is announced too.
    struct ViewLink : WorkView {
        explicit ViewLink(ByzelApp& owner) : app(owner) {}
        void layOut() override {
            if (target)
                target->layOut();
            emit app.workChanged();
        }
        void repaint() override {
            if (target)
                target->repaint();
            emit app.workChanged();
        }
        void hidePopup() override {
            if (target)
                target->hidePopup();
        }
        ByzelApp& app;
        WorkView* target = nullptr;
    };

    SettingsStore& m_settings;
    UiPort& m_ui;
    QString m_programFolder;
    WorkFolder m_workFolder;
    Work m_work{m_workFolder};
    ViewState m_view;
    PrintSettings m_printSettings = PrintSettings::load(m_settings);
    RecentFileList m_recentFiles{m_settings};
    ViewLink m_viewLink{*this};
    DocumentWorkflow m_workflow;
};

} // namespace byzel
