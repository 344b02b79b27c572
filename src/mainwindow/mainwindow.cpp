/*
 * Builds the main window around the dump view. It registers every command in one CommandTable and
 * hands those actions to the ribbon, status bar, marker menus and inspector dock, wiring their
 * signals to the application and its workflow. Command state is refreshed lazily: an
 * application-wide event filter and several signals call scheduleUpdate, which queues one
 * updateCommands per turn of the event loop. The filter also forwards stray wheel events to the
 * view and checks for a dump file changed outside the program whenever the window is activated.
 * Window placement comes from the settings at construction and is stored again only when a close
 * is accepted.
 */
#include "mainwindow/mainwindow.h"

#include "app/byzelapp.h"
#include "core/markers/stepnames.h"
#include "core/rewrite/rewritetakeback.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/markernumberbox.h"
#include "mainwindow/overviewcommands.h"
#include "mainwindow/ribbon.h"
#include "mainwindow/ribbonicons.h"
#include "mainwindow/statusbar.h"
#include "mainwindow/undocommands.h"
#include "markers/markercommands.h"
#include "print/printcommand.h"
#include "search/binaryeditordialog.h"
#include "search/searchreplacedialog.h"
#include "settings/aboutdialog.h"
#include "settings/manualwindow.h"
#include "settings/settingsdialog.h"
#include "tools/crcreportcommand.h"
#include "tools/documentinfodialog.h"
#include "tools/inspectorpanel.h"
#include "tools/ksylayingcommand.h"
#include "tools/markerfilecommands.h"
#include "tools/occurrencesdialog.h"
#include "view/dumpview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace byzel {
namespace {

QRect primaryScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 640 by 480 area stands in.
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

QRect primaryScreenAvailableGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to the full geometry, and through it to the same 640 by 480 area.
    return screen ? screen->availableGeometry() : primaryScreenGeometry();
}

// How long a notice stays in the status bar.
constexpr int kNoticeMs = 5000;

// Events after which a command's state may have changed.
bool mayChangeCommandState(QEvent::Type type) {
    // Presses and pointer moves are left out, so hovering or the start of a drag queues no update.
    switch (type) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

} // namespace

// The marker menus' entries for files from markers, the CRC report, the occurrence counter and
// markers laid from a description.
void MainWindow::connectMarkerTools() {
    m_markerTools.writeMarkersToFile = [this](const std::vector<int>& indexes) {
        createFileFromMarkers(m_app, indexes);
    };
    m_markerTools.showCrcReport = [this](Offset clicked) { reportCrc(m_app, clicked, this); };
    m_markerTools.showOccurrences = [this] { openOccurrencesDialog(m_app, this); };
    m_markerTools.layFromDescription = [this](Offset clicked) {
        // This path bypasses the action, so the command's enabled state is checked here by hand.
        if (!m_commands->action(Command::LayDescription)->isEnabled())
            return;
        // A negative offset means no byte was clicked, and the command runs without a position.
        layMarkersFromDescription(m_app, *m_view, this,
                                  clicked >= 0 ? std::optional(clicked) : std::nullopt);
    };
}

MainWindow::MainWindow(ByzelApp& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_view(new DumpView(app, this)),
      m_commands(new CommandTable(this)),
      m_markerCommands(new MarkerCommands(app, *m_view, m_markerTools, this)) {
    // The table is filled before anything below takes actions from it; action() gives nullptr for
    // an id that was never added.
    addCommands();
    m_overview = new OverviewCommands(app, *m_view, *m_commands, *this);
    m_ribbon = new Ribbon(
        *m_commands, [this](ColorRef initial) { return m_app.ui().chooseColor(initial); }, this);
    setMenuWidget(m_ribbon);
    setCentralWidget(m_view);
    // Keys reach the view whenever the window is active: it handles the arrows itself.
    setFocusProxy(m_view);
    m_view->setFocus();
    m_status = new StatusBar(m_app, DumpView::hintTexts(), this);
    setStatusBar(m_status);
    m_overview->addProgressTo(*m_status);
    connect(m_view, &DumpView::hintChanged, m_status, &StatusBar::showHint);
    // An empty notice clears the status message; any other notice stays for kNoticeMs, 5 seconds.
    connect(m_view, &DumpView::noticed, m_status, [this](const QString& text) {
        if (text.isEmpty())
            m_status->clearMessage();
        else
            m_status->showMessage(text, kNoticeMs);
    });
    connect(m_view, &DumpView::referencePointChanged, this, &MainWindow::scheduleUpdate);
    connect(m_view, &DumpView::contextMenuRequested, m_markerCommands, &MarkerCommands::showMenu);
    connect(m_view, &DumpView::markerPropertiesRequested, m_markerCommands,
            &MarkerCommands::openProperties);
    connect(m_view, &DumpView::bulkEditorRequested, this,
            [this] { m_commands->trigger(Command::BulkRemarks); });
    connect(m_markerCommands, &MarkerCommands::stateChanged, this, &MainWindow::scheduleUpdate);
    m_markerCommands->setHistoryActions(m_commands->action(Command::Undo),
                                        m_commands->action(Command::Redo));
    connectMarkerTools();

    connect(m_ribbon->markerNumberBox(), &MarkerNumberBox::numberEntered, this,
            &MainWindow::limitMarkerNumber);
    // A picked colour runs PenOtherColor through trigger, so it takes effect only while that
    // command is enabled. The handler then reads the colour back from the button.
    connect(m_ribbon->colorButton(), &ColorButton::colorPicked, this,
            [this] { m_commands->trigger(Command::PenOtherColor); });
    connect(m_ribbon, &Ribbon::applicationMenuAboutToShow, this, [this] {
        // The recent list is rebuilt before the menu opens, so entries that are no longer marker
        // files have already dropped out.
        refreshRecentFiles();
        updateCommands();
        m_ribbon->showRecentFiles();
    });
    connect(&m_app, &ByzelApp::valuesShown, this,
            [this](const QString& big, const QString& little) {
                m_ribbon->bigEndianBox()->setValue(big);
                m_ribbon->littleEndianBox()->setValue(little);
            });
    connect(m_commands, &CommandTable::commandRun, this, &MainWindow::updateCommands);
    connect(&m_app, &ByzelApp::titleChanged, this, &QWidget::setWindowTitle);
    connect(&m_app, &ByzelApp::workChanged, this, &MainWindow::scheduleUpdate);
    // Filters events for every object in the application, dialogs and docks included; the
    // destructor removes it again.
    qApp->installEventFilter(this);

    m_inspector = addInspectorPanel(m_app, *m_view, *this);
    QAction* inspectorToggle = m_inspector->toggleViewAction();
    inspectorToggle->setToolTip(inspectorToggle->toolTip() +
                                tr("\nF6 キーで、キー入力の先をダンプリストとの間で切り替えます"));
    // The dock's own toggle goes into the ribbon; F6 is a separate action on the window so that it
    // works wherever focus is in the window.
    m_ribbon->addPanelToggle(inspectorToggle)->setObjectName(QStringLiteral("inspectorButton"));
    auto* inspectorKey = new QAction(this);
    inspectorKey->setObjectName(QStringLiteral("inspectorKey"));
    inspectorKey->setShortcut(QKeySequence(Qt::Key_F6));
    connect(inspectorKey, &QAction::triggered, this, &MainWindow::switchKeyboardPanel);
    addAction(inspectorKey);

    setWindowTitle(m_app.title());
    setAcceptDrops(true);
    // Placement is settled before the window is first shown; showAtStart then decides between
    // normal and maximized.
    restorePlacement(primaryScreenGeometry().size(), primaryScreenAvailableGeometry());
    refreshRecentFiles();
    updateCommands();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::showNote(const QString& text, const QString& tip) {
    m_status->showNote(text, tip);
}

void MainWindow::addCommands() {
    addFileCommands();
    addViewCommands();
    addModeCommands();
    addMarkerCommands();
    addUndoCommands(*m_commands, m_app, *m_view);
    // Every QAction below the window at this point gets its icon from the id stored in its data,
    // and is added to the window so its shortcut works while the window is active.
    for (QAction* action : findChildren<QAction*>()) {
        const auto id = static_cast<Command>(action->data().toInt());
        action->setIcon(commandIcon(id));
        addAction(action);
    }
}

void MainWindow::addFileCommands() {
    auto& workflow = m_app.workflow();
    CommandTable& c = *m_commands;
    c.add(Command::NewWork, tr("新規作成(&N)"), [&workflow] {
         workflow.newWork();
     })->setShortcut(QKeySequence::New);
    c.add(Command::OpenWork, tr("開く(&O)..."), [&workflow] {
         workflow.openWork();
     })->setShortcut(QKeySequence::Open);
    c.add(Command::SaveWork, tr("上書き保存(&S)"), [&workflow] {
        // canSave is checked again, since the action's enabled state is only as fresh as the last
        // updateCommands.
        if (workflow.canSave())
            workflow.saveWork();
    });
    c.add(Command::SaveWorkAs, tr("名前を付けて保存(&A)..."),
          [&workflow] { workflow.saveWorkAs(); });
    // Ctrl+S saves where "上書き保存" can, and asks for a name where the work has none yet.
    auto* saveKey = new QAction(this);
    saveKey->setObjectName(QStringLiteral("saveKey"));
    saveKey->setShortcut(QKeySequence::Save);
    connect(saveKey, &QAction::triggered, this, [this] {
        // States are brought up to date first, so the choice rests on the work as it is now: a
        // named, open work saves in place, anything else asks for a name.
        updateCommands();
        m_commands->trigger(m_commands->action(Command::SaveWork)->isEnabled()
                                ? Command::SaveWork
                                : Command::SaveWorkAs);
    });
    c.add(Command::Print, tr("印刷(&P)"), [this] {
         runPrintCommand(m_app, *m_view, this);
     })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    c.add(Command::Settings, tr("環境設定(&K)"), [this] { showSettings(m_app, *m_view, this); });
    c.add(Command::About, tr("バージョン情報(&A)"), [this] { showAbout(this); });
    c.add(Command::Exit, tr("バイゼルの終了(&X)"), [this] { close(); });
    // One command per recent slot, each holding its own index n; their texts and visibility are
    // set in refreshRecentFiles.
    for (int n = 0; n < kRecentFileCount; ++n)
        c.add(recentFileCommand(n), QString(), [&workflow, n] { workflow.openRecentFile(n); });
}

void MainWindow::addViewCommands() {
    CommandTable& c = *m_commands;
    c.add(Command::ToggleRibbon, tr("メニュー表示/非表示"), [this] {
         m_ribbon->toggleMinimized();
     })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    c.add(Command::Manual, tr("ヘルプ"),
          [this] { showManual(m_app.ui(), m_app.programFolder(), this); });
    c.add(Command::LinkedScrolling, tr("左右 連動"), [this] {
         // Only the switch: the remark column follows at the next scroll.
         auto& header = m_app.work().header();
         // Toggles the 0 or 1 stored in the header; recordStep makes it undoable and marks the
         // work modified.
         header.linkedScrolling = header.linkedScrollingOn() ? 0 : 1;
         m_app.work().recordStep(std::string(stepname::kLinkedScrolling));
     })->setCheckable(true);
    c.add(Command::LinkLines, tr("リンク 線表示"), [this] {
         auto& header = m_app.work().header();
         header.linkLines = header.linkLinesOn() ? 0 : 1;
         m_app.work().recordStep(std::string(stepname::kLinkLines));
         // Only this switch changes what is drawn now, so only it repaints.
         m_view->repaintDumpView(RepaintRegion::WholeView);
     })->setCheckable(true);
    c.add(Command::ReferencePointToTop, tr("基準点を最上段に表示"),
          [this] { m_view->scrollToRow(m_app.view().referencePoint / 16); });
    c.add(Command::ListTop, tr("リスト先頭"), [this] {
         m_view->scrollToRow(0);
     })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    c.add(Command::ListEnd, tr("リスト末尾"), [this] {
         // Scrolls so the last page fills the view: 100 rows with 30 visible gives top row 70.
         m_view->scrollToRow(m_app.work().dump().totalRows() - m_app.view().visibleRows);
     })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    c.add(Command::DocumentInfo, tr("文書情報"), [this] { openDocumentInfo(m_app, this); });
    c.add(Command::SearchReplace, tr("検索 置換"), [this] {
        SearchReplaceDialog console(m_app, *m_view, this);
        console.exec();
    });
    c.add(Command::HitToTop, tr("検索結果を最上段に表示(&T)"),
          [this] { m_view->scrollToRow(m_app.work().searchHit().start / 16); });
    c.add(Command::ClearHit, tr("検索結果をクリア(&C)"), [this] {
        // -1 is SearchHit's value for no hit, so exists() turns false; only the hex area is
        // redrawn.
        m_app.work().searchHit().start = -1;
        m_view->repaintDumpView(RepaintRegion::HexArea);
    });
}

void MainWindow::addModeCommands() {
    CommandTable& c = *m_commands;
    c.add(Command::BinaryEditor, tr("Binary 編集"), [this] {
        BinaryEditorDialog editor(m_app, *m_view, this);
        editor.exec();
    });
    for (Command id :
         {Command::PenYellow, Command::PenBlue, Command::PenRed, Command::PenGreen,
          Command::PenGray, Command::PenCyan, Command::PenMagenta, Command::PenSilver}) {
        const ColorRef color = *penColorOf(id);
        // The label is the first line of the command's tool tip; the colour is fixed per command
        // and captured when the command is added.
        c.add(id, commandToolTip(id).section(QLatin1Char('\n'), 0, 0), [this, color] {
             m_app.view().penColor = color;
             setMode(InteractionMode::Marker);
         })->setCheckable(true);
    }
    c.add(Command::PenOtherColor, tr("その他の色"), [this] {
         // Unlike the fixed pens, the colour is read from the ribbon button each time the command
         // runs.
         m_app.view().penColor = m_ribbon->colorButton()->color();
         setMode(InteractionMode::Marker);
     })->setCheckable(true);
    c.add(Command::NormalMode, tr("通常モード"), [this] {
         setMode(InteractionMode::Normal);
     })->setCheckable(true);
    c.add(Command::ModifyMode, tr("修正モード"), [this] {
         setMode(InteractionMode::Modify);
     })->setCheckable(true);
    c.add(Command::ValueCheckMode, tr("値確認モード"), [this] {
         setMode(InteractionMode::ValueCheck);
     })->setCheckable(true);
}

void MainWindow::addMarkerCommands() {
    CommandTable& c = *m_commands;
    c.add(Command::MarkerToTop, tr("最上段に表示"), [this] { showMarkerAtTop(); });
    c.add(Command::ClearAllMarkers, tr("全クリア"), [this] { clearAllMarkers(); });
    c.add(Command::MarkerList, tr("マーカ管理"),
          [this] { m_markerCommands->openManagementList(); });
    c.add(Command::BulkRemarks, tr("一括編集"), [this] { m_markerCommands->openBulkEditor(); });
    c.add(Command::LayDescription, tr("構造定義から マーカを配置"),
          [this] { layMarkersFromDescription(m_app, *m_view, this); });
    c.add(Command::RefindMarkers, tr("マーカを再検出"),
          [this] { m_app.workflow().refindFromFingerprint(); });
}

void MainWindow::switchKeyboardPanel() {
    // F6 toggles: with focus anywhere in the inspector it goes back to the view.
    if (m_inspector->isAncestorOf(QApplication::focusWidget())) {
        m_view->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (m_inspector->isHidden())
        m_inspector->toggleViewAction()->trigger();
    // On a row's value, so that F2 types over it and the arrows go from row to row.
    QTableWidget* table = m_inspector->table();
    // Column 1 is picked when no row is current, but only when the table has rows.
    if (table->currentRow() < 0 && table->rowCount() > 0)
        table->setCurrentCell(0, 1);
    // A floating dock is a window of its own and must be activated before its table can take
    // keyboard focus.
    if (m_inspector->isFloating())
        m_inspector->activateWindow();
    table->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::setMode(InteractionMode mode) {
    m_view->setInteractionMode(mode);
}

void MainWindow::limitMarkerNumber() {
    MarkerNumberBox* box = m_ribbon->markerNumberBox();
    // The typed text is rewritten to a number the current marker count allows.
    const std::string limited =
        limitedMarkerNumber(box->text().toStdString(), m_app.work().markers().count());
    box->setText(QString::fromStdString(limited));
}

void MainWindow::showMarkerAtTop() {
    const QString text = m_ribbon->markerNumberBox()->text();
    const int count = m_app.work().markers().count();
    if (!text.isEmpty() && count > 0) {
        // Clamped into 1..count and made zero-based: with 12 markers, "250" shows marker 12 and
        // "0" shows marker 1.
        const int n = std::clamp(markerNumberOf(text.toStdString()), 1, count);
        m_view->scrollToMarker(n - 1);
    }
    // Focus returns to the view even when nothing scrolled, so the arrow keys work again at once.
    m_view->setFocus();
}

void MainWindow::clearAllMarkers() {
    if (showMessage(m_app.ui(), msg::AskClearAllMarkers, {}, BoxStyle::YesNo) != Yes)
        return;
    // Cleared, repainted, then recorded, so undo brings the markers back as one step.
    m_app.work().markers().clear();
    m_view->repaintDumpView(RepaintRegion::WholeView);
    m_app.work().recordStep(std::string(stepname::kClearAll));
}

void MainWindow::refreshRecentFiles() {
    RecentFileList& recent = m_app.recentFiles();
    QStringList texts;
    // n advances only when the entry survived reading; when itemText has dropped one, the same n
    // is read again and now names the next entry.
    for (int n = 0; n < static_cast<int>(recent.entries().size());) {
        const std::size_t before = recent.entries().size();
        const QString text = QString::fromStdString(recent.itemText(n));
        // An entry that is not a marker file has just left the list.
        if (recent.entries().size() < before)
            continue;
        // "&1 " and then the file name, whose own "&" must not become a mnemonic.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        // Only the part after the first blank is escaped: "&1 a&b.mkg" becomes "&1 a&&b.mkg". Text
        // with no blank gives index -1, so all of it is escaped.
        texts << text.left(blank + 1) + text.mid(blank + 1).replace("&", "&&");
        ++n;
    }
    for (int n = 0; n < kRecentFileCount; ++n) {
        QAction* action = m_commands->action(recentFileCommand(n));
        // Slots beyond the list are hidden and emptied.
        action->setVisible(n < texts.size());
        action->setText(n < texts.size() ? texts[n] : QString());
    }
}

CommandContext MainWindow::commandContext() const {
    const Work& work = m_app.work();
    CommandContext c;
    c.fileOpen = work.isOpen();
    // The path is also required to be non-empty, since it is empty before the first document
    // action at start-up.
    c.named = !work.isUnnamed() && !work.markerFilePath().empty();
    c.markerCount = work.markers().count();
    c.mode = m_app.view().mode;
    c.penColor = m_app.view().penColor;
    c.searchHit = work.searchHit().exists();
    c.linkLines = work.header().linkLinesOn();
    c.linkedScrolling = work.header().linkedScrollingOn();
    c.canUndo = work.history().canUndo();
    c.canRedo = work.history().canRedo();
    c.rewriteBackup = work.isOpen() && hasRewriteBackup(work.dump().path());
    c.overviewShown = m_overview->shown();
    c.fingerprint = work.fingerprint().has_value();
    return c;
}

void MainWindow::updateCommands() {
    // The flag is cleared first, so a scheduleUpdate raised during the update queues another one.
    m_updatePending = false;
    m_commands->update(commandContext());
    nameUndoSteps(*m_commands, m_app);
    m_status->refresh();
}

void MainWindow::scheduleUpdate() {
    // Many events in one turn of the event loop share one update, which runs once the current
    // events are done.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, &MainWindow::updateCommands);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter consumes only wheel events it has forwarded; everything else passes on.
    if (mayChangeCommandState(event->type()))
        scheduleUpdate();
    // Coming back to the window is when a file another program changed meanwhile is noticed;
    // the message waits until the activation has been handled.
    if (event->type() == QEvent::WindowActivate && watched == this)
        QTimer::singleShot(0, this, [this] { m_app.workflow().reloadChangedDumpFile(); });
    if (event->type() == QEvent::Wheel &&
        forwardWheelToView(watched, *static_cast<QWheelEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::forwardWheelToView(QObject* receiver, const QWheelEvent& wheel) {
    // The wheel scrolls the list wherever the pointer is in the window; only the marker number
    // box keeps it for its own steps.
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Left alone: widgets in other windows such as dialogs, the view's own viewport and what lies
    // inside it, and spin boxes.
    if (!widget || widget->window() != this || widget == m_view->viewport() ||
        m_view->viewport()->isAncestorOf(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        return false;
    // A panel docked beside the list scrolls its own content.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QDockWidget*>(w))
            return false;
    // The copy carries the pointer position mapped into the viewport and keeps the global
    // position, deltas, buttons and phase.
    QWheelEvent forwarded(m_view->viewport()->mapFromGlobal(wheel.globalPosition()),
                          wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                          wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted());
    QApplication::sendEvent(m_view->viewport(), &forwarded);
    // Returning true drops the original event, so the widget under the pointer never sees it.
    return true;
}

void MainWindow::restorePlacement(const QSize& screen, const QRect& available) {
    WindowRect r;
    // A stored rectangle is fitted onto the current screen size; on first start the window's own
    // size hint is fitted into the available area.
    if (hasStoredWindowRect(m_app.settings())) {
        r = placeOnScreen(storedWindowRect(m_app.settings()), screen.width(), screen.height());
    } else {
        // The ribbon, the view and the status bar together say what they need.
        const QSize wanted = sizeHint();
        r = firstStartRect(wanted.width(), wanted.height(),
                           {available.x(), available.y(), available.width(), available.height()});
    }
    setGeometry(r.x, r.y, r.width, r.height);
}

void MainWindow::showAtStart() {
    if (storedZoomed(m_app.settings()))
        showMaximized();
    else
        show();
    // Not every window manager activates a new window (none does under a bare X server): ask
    // for it, so the arrow keys move the reference point before the first click.
    activateWindow();
    m_view->setFocus();
}

void MainWindow::savePlacement() {
    const bool zoomed = isMaximized();
    // While maximized the normal geometry is stored, so un-maximizing after the next start gives
    // back the earlier size.
    const QRect r = zoomed ? normalGeometry() : geometry();
    storeWindowPlacement(m_app.settings(), {r.x(), r.y(), r.width(), r.height()}, zoomed);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // When the user backs out, the close is ignored and the placement is not stored.
    if (!m_app.workflow().confirmExit()) {
        event->ignore();
        return;
    }
    savePlacement();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Accepted only when every URL is a local file; a mix with remote URLs is refused as a whole.
    const bool localFiles =
        !urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
    if (localFiles)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    // The questions a drop may ask come up after the drag has ended, so the program the files
    // came from is not kept waiting.
    QTimer::singleShot(0, this, [this, paths] {
        m_app.workflow().dropFiles(paths);
        // A drop may have opened a work or changed it, so the command states are refreshed right
        // after.
        updateCommands();
    });
}

} // namespace byzel
