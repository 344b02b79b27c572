/*
 * Builds the dump view's marker context menus and carries out their commands on the app's work.
 * showMenu builds the entries for the name it is given: "VIEW", "VIEW_MARKER" or "MARKER_NO". Each
 * entry reaches run through a queued connection, and the menu deletes itself when closed. run
 * dispatches to methods that check the marker index again, ask the user before destructive
 * changes, change the marker table, and report the change as a named history step through a
 * MarkerEditing built on the view's repaint. Optional tools are callbacks: entries for absent ones
 * are disabled, and run skips them too.
 */
#include "markers/markercommands.h"

#include "app/byzelapp.h"
#include "core/markers/remarktext.h"
#include "core/markers/stepnames.h"
#include "markers/bulkremarksdialog.h"
#include "markers/markerlistdialog.h"
#include "markers/markerpropertiesdialog.h"
#include "markers/movemarkersdialog.h"
#include "view/contextmenuplace.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include <numeric>

namespace byzel {
namespace {

// How long the wait cursor tells that a remark was copied.
constexpr int kCopyFeedbackMs = 100;

// Read once, when the menu is built: the paste entry stays as it was even if the clipboard changes
// while the menu is open.
bool clipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

} // namespace

MarkerCommands::MarkerCommands(ByzelApp& app, DumpView& view, const MarkerToolHooks& tools,
                               QWidget* dialogParent)
    : QObject(dialogParent), m_app(app), m_view(view), m_tools(tools),
      m_dialogParent(dialogParent) {}

// A fresh value each call; its repaint callback holds the view by pointer, so the view must
// outlive any dialog given it.
MarkerEditing MarkerCommands::editing() const {
    DumpView* view = &m_view;
    return {m_app.work(), m_app.ui(),
            [view](RepaintRegion region) { view->repaintDumpView(region); }};
}

// The index was captured when the menu was built, so it is checked again against the count at run
// time.
bool MarkerCommands::validMarker(int marker) const {
    return marker >= 0 && marker < m_app.work().markers().count();
}

QMenu* MarkerCommands::buildMenu(const QString& name, int marker, QPoint clickedPoint) {
    auto* menu = new QMenu(m_dialogParent);
    // Clearing and moving markers are enabled only in normal interaction mode.
    const bool normalMode = m_app.view().mode == InteractionMode::Normal;
    // marker and clickedPoint are captured by value, so the command uses the place the menu was
    // opened on, not where the pointer is later.
    auto add = [&](QMenu* into, MarkerMenuCommand id, const QString& text, bool enabled = true) {
        QAction* action = into->addAction(text);
        // A command runs once the menu has closed and its handlers have returned: several run
        // long work behind an event loop, which must not find the menu half way through them.
        connect(
            action, &QAction::triggered, this,
            [this, id, marker, clickedPoint] { run(id, marker, clickedPoint); },
            Qt::QueuedConnection);
        action->setData(static_cast<int>(id));
        action->setEnabled(enabled);
    };
    const QString referencePoint = tr("ここを基準点にする(&K)\tWClick");
    const QString crc = tr("基準点からここまでのCRCを表示(&R)");
    const QString recolor = tr("この色のマーカの色を全て変更(&A)");
    const QString penColor = tr("この色を現在のマーカ色にする(&S)");
    const QString clear = tr("このマーカをクリア(&C)");
    const QString move = tr("このマーカ以下を移動(&M)");
    const QString description = tr("構造定義からマーカを配置(&D)...");
    // A tool that is absent disables its entry; run checks the same callbacks again.
    const bool canLay = bool(m_tools.layFromDescription);
    if (name == QLatin1String("VIEW")) {
        add(menu, MarkerMenuCommand::SetReferencePoint, referencePoint);
        add(menu, MarkerMenuCommand::CrcToHere, crc, bool(m_tools.showCrcReport));
        menu->addSeparator();
        add(menu, MarkerMenuCommand::CountOccurrences, tr("出現回数表示(&A)"),
            bool(m_tools.showOccurrences));
        add(menu, MarkerMenuCommand::LayDescription, description, canLay);
    } else if (name == QLatin1String("VIEW_MARKER")) {
        add(menu, MarkerMenuCommand::SetReferencePoint, referencePoint);
        add(menu, MarkerMenuCommand::CrcToHere, crc, bool(m_tools.showCrcReport));
        menu->addSeparator();
        add(menu, MarkerMenuCommand::RecolorAll, recolor);
        add(menu, MarkerMenuCommand::TakePenColor, penColor);
        menu->addSeparator();
        add(menu, MarkerMenuCommand::ClearMarker, clear, normalMode);
        add(menu, MarkerMenuCommand::MoveMarkers, move, normalMode);
        menu->addSeparator();
        QMenu* files = menu->addMenu(tr("マーカからファイル作成(&F)"));
        const bool canWrite = bool(m_tools.writeMarkersToFile);
        add(files, MarkerMenuCommand::FileFromMarker, tr("このマーカのみのファイル作成(&F)"),
            canWrite);
        add(files, MarkerMenuCommand::FileFromAllMarkers,
            tr("すべてのマーカ部分でファイル作成(&Z)"), canWrite);
        add(menu, MarkerMenuCommand::LayDescription, description, canLay);
        menu->addSeparator();
        add(menu, MarkerMenuCommand::Properties, tr("このマーカのプロパティ(&Q)"));
    } else if (name == QLatin1String("MARKER_NO")) {
        add(menu, MarkerMenuCommand::MarkerToTop, tr("このマーカを最上段に表示(&F)"));
        add(menu, MarkerMenuCommand::RecolorAll, recolor);
        add(menu, MarkerMenuCommand::TakePenColor, penColor);
        menu->addSeparator();
        add(menu, MarkerMenuCommand::ClearMarker, clear, normalMode);
        add(menu, MarkerMenuCommand::MoveMarkers, move, normalMode);
        menu->addSeparator();
        add(menu, MarkerMenuCommand::CopyRemark, tr("このマーカの説明文をコピー(&T)"));
        add(menu, MarkerMenuCommand::PasteRemark, tr("貼り付け(&P)"), clipboardHasText());
        menu->addSeparator();
        add(menu, MarkerMenuCommand::Properties, tr("このマーカのプロパティ(&Q)\tWClick"));
    }
    // History actions set by the owner end every menu, after a separator.
    if (!m_historyActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_historyActions);
    }
    return menu;
}

void MarkerCommands::showMenu(const QString& name, int marker, const QPoint& globalPos) {
    // The clicked point is read from the view now, when the menu opens, not when a command runs.
    QMenu* menu = buildMenu(name, marker, m_view.clickedPoint());
    // popup does not block; with the queued connections, run starts only after the menu's handlers
    // have returned, and the menu is deleted on close.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(contextMenuTopLeft(globalPos, menu->sizeHint()));
}

// The first cases need no marker; all the others return on an invalid index without emitting
// stateChanged. Every handled command, including one the user cancels inside, emits stateChanged
// at the end.
void MarkerCommands::run(MarkerMenuCommand command, int marker, QPoint clickedPoint) {
    switch (command) {
    case MarkerMenuCommand::SetReferencePoint:
        setReferencePoint(clickedPoint);
        break;
    case MarkerMenuCommand::CrcToHere:
        if (m_tools.showCrcReport)
            m_tools.showCrcReport(m_view.offsetAtPoint(clickedPoint));
        break;
    case MarkerMenuCommand::CountOccurrences:
        if (m_tools.showOccurrences)
            m_tools.showOccurrences();
        break;
    case MarkerMenuCommand::LayDescription:
        if (m_tools.layFromDescription)
            m_tools.layFromDescription(m_view.offsetAtPoint(clickedPoint));
        break;
    case MarkerMenuCommand::FileFromAllMarkers:
        // Needs at least one marker; with three markers, all is {0, 1, 2}.
        if (m_tools.writeMarkersToFile && !m_app.work().markers().empty()) {
            std::vector<int> all(static_cast<size_t>(m_app.work().markers().count()));
            std::iota(all.begin(), all.end(), 0);
            m_tools.writeMarkersToFile(all);
        }
        break;
    default:
        if (!validMarker(marker))
            return;
        switch (command) {
        case MarkerMenuCommand::RecolorAll:
            recolorAll(marker);
            break;
        case MarkerMenuCommand::TakePenColor:
            takePenColor(marker);
            break;
        case MarkerMenuCommand::ClearMarker:
            clearMarker(marker);
            break;
        case MarkerMenuCommand::MoveMarkers:
            openMoveDialog(marker);
            break;
        case MarkerMenuCommand::FileFromMarker:
            if (m_tools.writeMarkersToFile)
                m_tools.writeMarkersToFile({marker});
            break;
        case MarkerMenuCommand::Properties:
            openProperties(marker);
            break;
        case MarkerMenuCommand::MarkerToTop:
            m_view.scrollToMarker(marker);
            break;
        case MarkerMenuCommand::CopyRemark:
            copyRemark(marker);
            break;
        case MarkerMenuCommand::PasteRemark:
            pasteRemark(marker);
            break;
        // An unexpected command returns without emitting stateChanged.
        default:
            return;
        }
    }
    emit stateChanged();
}

// Nothing changes if the chooser is cancelled, returns the old colour, or the user answers no.
// Otherwise every marker of the old colour takes the new one as one step, with the whole view
// repainted.
void MarkerCommands::recolorAll(int marker) {
    if (!validMarker(marker))
        return;
    MarkerTable& markers = m_app.work().markers();
    const ColorRef old = markers[marker].color;
    const auto picked = m_app.ui().chooseColor(old);
    if (!picked || *picked == old)
        return;
    if (showMessage(m_app.ui(), msg::AskRecolorAll, {}, BoxStyle::YesNo) != Yes)
        return;
    markers.recolorAll(old, *picked);
    editing().changed(RepaintRegion::WholeView, std::string(stepname::kRecolorAll));
}

// Changes only the view's pen, so no history step is recorded.
void MarkerCommands::takePenColor(int marker) {
    if (!validMarker(marker))
        return;
    // Marker mode with the marker's colour; the cursor shows the mode as for the ribbon's pens.
    m_view.setPenColor(m_app.work().markers()[marker].color);
}

void MarkerCommands::clearMarker(int marker) {
    if (!validMarker(marker))
        return;
    if (showMessage(m_app.ui(), msg::AskClearMarker, {}, BoxStyle::YesNo) != Yes)
        return;
    m_app.work().markers().removeAt(marker);
    // Step names count markers from 1: index 0 is named as marker 1.
    editing().changed(RepaintRegion::WholeView, stepname::clearMarker(marker + 1));
}

void MarkerCommands::copyRemark(int marker) {
    if (!validMarker(marker))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // Remark bytes are turned into UTF-8 for the clipboard.
    clipboard->setText(
        QString::fromStdString(remarkToUtf8(m_app.work().markers()[marker].remarkText())));
    // The wait cursor shows for kCopyFeedbackMs as the only sign of the copy; each override is
    // paired with one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(kCopyFeedbackMs, [] { QApplication::restoreOverrideCursor(); });
}

void MarkerCommands::pasteRemark(int marker) {
    if (!validMarker(marker))
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.isEmpty())
        return;
    // A remark holds 239 bytes of Shift-JIS: what does not fit is named before it is lost.
    const Cp932Conversion pasted = remarkFromUserText(text.toStdString());
    // cut.kept is the count of bytes that fit, and substr keeps just those.
    const SjisCut cut = remarkCut(pasted.bytes);
    if (!confirmRemarkLoss(m_app.ui(), pasted, cut))
        return;
    const std::string remark = pasted.bytes.substr(0, cut.kept);
    MarkerTable& markers = m_app.work().markers();
    const std::string_view current = markers[marker].remarkText();
    // A remark already there is shown in the question, and a no keeps it.
    if (!current.empty()) {
        const std::string lead = "現在の説明文:" + remarkToUtf8(current) + "\n";
        if (showMessage(m_app.ui(), msg::AskOverwriteRemark, lead, BoxStyle::YesNo) != Yes)
            return;
    }
    // A false return records no history step.
    if (!markers.setRemark(marker, remark))
        return;
    editing().changed(RepaintRegion::RemarkPart, stepname::markerRemark(marker + 1));
}

void MarkerCommands::setReferencePoint(QPoint clickedPoint) {
    const Offset b = m_view.offsetAtPoint(clickedPoint);
    // A negative offset means the point is on no byte, and the reference point stays.
    if (b < 0)
        return;
    m_view.setReferencePoint(b, RepaintRegion::HexArea);
}

void MarkerCommands::openProperties(int marker) {
    if (!validMarker(marker))
        return;
    // The dialog is modal; stateChanged follows its close whatever the user did in it.
    MarkerPropertiesDialog dialog(editing(), marker, m_dialogParent);
    dialog.exec();
    emit stateChanged();
}

void MarkerCommands::openMoveDialog(int first) {
    if (!validMarker(first))
        return;
    MoveMarkersDialog dialog(editing(), first, m_dialogParent);
    dialog.exec();
    emit stateChanged();
}

void MarkerCommands::openManagementList() {
    // With no markers, neither the list nor the bulk editor opens and no signal is emitted.
    if (m_app.work().markers().empty())
        return;
    MarkerListDialog dialog(editing(), m_tools, m_dialogParent);
    dialog.exec();
    emit stateChanged();
}

void MarkerCommands::openBulkEditor() {
    if (m_app.work().markers().empty())
        return;
    BulkRemarksDialog dialog(editing(), m_dialogParent);
    dialog.exec();
    emit stateChanged();
}

} // namespace byzel
