/*
 * Runs description-driven marker laying from the file chooser to the final report. It picks a .ksy
 * file through the UI port, reads it, asks for the start offset, then lays the description in a
 * pass run by a progress runner. A pass that stops at a mismatch may be run again with
 * pastMismatch set once the user agrees. A refusal is shown with its reason and a cancel ends
 * quietly. Otherwise the laying is applied to the work, the view is repainted when markers were
 * laid, and the merge summary is shown in a message box or, when there are notes, in
 * KsyReportDialog.
 */
#include "tools/ksylayingcommand.h"

#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/structure/ksyfile.h"
#include "core/structure/ksylaying.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "tools/ksyoffsetdialog.h"
#include "tools/ksyreportdialog.h"
#include "view/dumpview.h"

#include <QFileInfo>

namespace byzel {
namespace {

void showRefusal(UiPort& ui, const std::string& path, const KsyRefusal& refusal) {
    ui.showMessageBox(msg::KsyRefused,
                      path + "\n" + std::string(stringText(msg::KsyRefused)) + "\n" +
                          refusal.reason.japanese,
                      BoxStyle::Error);
}

void showReport(UiPort& ui, const KsyWorkLaying& laying, QWidget* parent) {
    const std::string summary = ksyMergeSummary(laying.merge);
    // With no notes a plain message box is enough; notes go to the scrollable report dialog
    // instead.
    if (laying.notes.empty()) {
        ui.showMessageBox(msg::KsyMarkersLaid, summary, BoxStyle::Information);
        return;
    }
    std::vector<std::string> notes;
    for (const KsyText& note : laying.notes)
        notes.push_back(note.japanese);
    KsyReportDialog report(QString::fromStdString(summary), notes, parent);
    report.exec();
}

// Whether to lay on past the field where the file stopped matching the description.
bool askPastMismatch(UiPort& ui, const KsyText& mismatch) {
    return ui.showMessageBox(msg::KsyAskPastMismatch,
                             mismatch.japanese + "\n\n" +
                                 std::string(stringText(msg::KsyAskPastMismatch)),
                             BoxStyle::YesNo) == Yes;
}

} // namespace

bool layMarkersFromDescription(ByzelApp& app, DumpView& view, QWidget* parent,
                               std::optional<Offset> start) {
    Work& work = app.work();
    // Nothing is asked while no file is open.
    if (!work.isOpen())
        return false;
    UiPort& ui = app.ui();
    FileDialogRequest request;
    request.title = "構造定義ファイルを開く";
    request.filter = "Kaitai Struct (*.ksy)|*.ksy|すべてのファイル (*.*)|*.*||";
    const std::string path = ui.chooseOpenFile(request);
    // An empty path means the file chooser was cancelled.
    if (path.empty())
        return false;
    const auto description = readDescriptionFile(path, ui);
    // An unreadable description ends the command here with false.
    if (!description)
        return false;

    // The dialog starts at the given start, else at the view's reference point, and refuses
    // offsets past the dump's last offset.
    KsyOffsetDialog ask(QFileInfo(QString::fromStdString(path)).fileName(),
                        start.value_or(app.view().referencePoint), work.dump().lastOffset(),
                        parent);
    // The file can be closed while the dialog is modal, so openness is checked again before the
    // dump is used.
    if (ask.exec() != QDialog::Accepted || !work.isOpen())
        return false;

    const PassRunner runner =
        ProgressRunner::runnerFor(parent, QStringLiteral("構造定義からマーカを配置しています..."));
    KsyLayOptions options;
    auto laid = layKsyDescriptionAsPass(runner, *description, work.dump(), ask.offset(), options);
    // Only a laying that stopped at a mismatch prompts; on Yes the whole pass runs again from the
    // same offset and replaces the first result.
    if (const auto* laying = std::get_if<KsyLaying>(&laid);
        laying && laying->mismatch && askPastMismatch(ui, *laying->mismatch)) {
        options.pastMismatch = true;
        laid = layKsyDescriptionAsPass(runner, *description, work.dump(), ask.offset(), options);
    }
    if (const auto* refusal = std::get_if<KsyRefusal>(&laid)) {
        showRefusal(ui, path, *refusal);
        return false;
    }
    // A cancelled pass, or a file closed during the pass, lays nothing.
    if (std::holds_alternative<KsyCancelled>(laid) || !work.isOpen())
        return false;
    // Refusal and cancel have returned above; std::get throws if laid holds any other alternative
    // than KsyLaying.
    const KsyWorkLaying applied = applyKsyLaying(work, std::move(std::get<KsyLaying>(laid)));
    if (applied.merge.laid > 0)
        view.repaintDumpView(RepaintRegion::WholeView);
    showReport(ui, applied, parent);
    // The report is shown even when nothing was laid, but the result is true only when at least
    // one marker was laid.
    return applied.merge.laid > 0;
}

} // namespace byzel
