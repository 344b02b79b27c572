#include "tools/ksylayingcommand.h"

#include "app/tormelapp.h"
#include "core/structure/ksyfile.h"
#include "core/structure/ksylaying.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "tools/ksyoffsetdlg.h"
#include "tools/ksyreportdlg.h"
#include "view/tormelview.h"

#include <QFileInfo>

namespace byzel {
namespace {

void showRefusal(UiPort& ui, const std::string& path, const KsyRefusal& refusal) {
    ui.showMessageBox(msg::KsyRefused,
                      path + "\n" + std::string(stringText(msg::KsyRefused)) + "\n" +
                          refusal.reason,
                      BoxStyle::Error);
}

void showReport(UiPort& ui, const KsyWorkLaying& laying, QWidget* parent) {
    const std::string summary = ksyMergeSummary(laying.merge);
    if (laying.notes.empty()) {
        ui.showMessageBox(msg::KsyMarkersLaid, summary, BoxStyle::Information);
        return;
    }
    CKsyReportDlg report(QString::fromStdString(summary), laying.notes, parent);
    report.exec();
}

} // namespace

bool layMarkersFromDescription(CTormelApp& app, CTormelView& view, QWidget* parent) {
    Work& work = app.work();
    if (!work.isOpen())
        return false;
    UiPort& ui = app.ui();
    FileDialogRequest request;
    request.title = "構造定義ファイルを開く";
    request.filter = "Kaitai Struct (*.ksy)|*.ksy|すべてのファイル (*.*)|*.*||";
    const std::string path = ui.chooseOpenFile(request);
    if (path.empty())
        return false;
    const auto description = readDescriptionFile(path, ui);
    if (!description)
        return false;

    CKsyOffsetDlg ask(QFileInfo(QString::fromStdString(path)).fileName(), app.view().referencePoint,
                      work.dump().lastOffset(), parent);
    if (ask.exec() != QDialog::Accepted || !work.isOpen())
        return false;

    const auto laying = layDescriptionIntoWork(work, *description, ask.offset());
    if (const auto* refusal = std::get_if<KsyRefusal>(&laying)) {
        showRefusal(ui, path, *refusal);
        return false;
    }
    const auto& laid = std::get<KsyWorkLaying>(laying);
    if (laid.merge.laid > 0)
        view.RepaintDumpView(RepaintRegion::WholeView);
    showReport(ui, laid, parent);
    return laid.merge.laid > 0;
}

} // namespace byzel
