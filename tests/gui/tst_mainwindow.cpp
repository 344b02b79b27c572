/*
 * Tests the main window as a whole: status bar, ribbon, commands, window placement, scrolling,
 * focus and drops. Each test builds a Program with the app, the scripted UI and settings held in
 * memory, with no window until show(). It then opens dump files whose byte i is i * 7, or sparse
 * files, and drives the frame by keys, mouse and wheel events and command triggers. Tests call
 * updateCommands after changing the work directly, so enabled and checked states match it.
 * Placement tests hand restorePlacement a screen size and available area, then read the stored
 * Last keys back.
 */
#include "app/byzelapp.h"
#include "copygate.h"
#include "core/dumpfile/workfolder.h"
#include "core/dumplist/dumplist.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "mainwindow/colorbutton.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/markernumberbox.h"
#include "mainwindow/ribbon.h"
#include "mainwindow/statusbar.h"
#include "mainwindow/valuebox.h"
#include "programrig.h"
#include "tools/inspectorpanel.h"
#include "view/dumpview.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace byzel;

namespace {

// The program without its window until show(), on no work until a dump file is opened.
struct Program : testing::ProgramRig {
    // seed writes settings that must be there before the program starts.
    explicit Program(const std::function<void(MemorySettingsStore&)>& seed = {})
        : ProgramRig(testing::ProgramStart().seed(seed).noWindow()) {}
    // Starts an unnamed work on a dump file of size bytes.
    void openDumpFile(int size) { QVERIFY(open(testing::countingBytes(size, 7))); }
    // The same on a sparse file of size bytes, which costs no disk space however large.
    void openSparseDumpFile(qint64 size) {
        // Resizing a new empty file extends it without writing its bytes.
        const QString path = folder.filePath("sparse.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size));
        file.close();
        // Opened straight through the workflow; commands are refreshed so those needing a work
        // become enabled.
        QVERIFY(app->workflow().openAsNewWork(path.toStdString()));
        frame->updateCommands();
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void statusBarFollowsTheWorkAndShowsTheViewsHints() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x100);
        // One marker appended directly, so after updateCommands pane 4 reads 1.
        p.app->work().markers().append(0x00, 0x0F, 0xACFFFF);
        frame.updateCommands();
        auto* status = qobject_cast<StatusBar*>(frame.statusBar());
        QVERIFY(status);
        QCOMPARE(status->paneText(4), QString("1"));
        const PixelRect cell = frame.view()->byteCellRect(0x05);
        // The pointer over byte 5, inside the marker 0..F, brings the marker hint; QTRY waits for
        // the move to be handled.
        QTest::mouseMove(frame.view()->viewport(), QPoint(cell.left + 4, cell.top + 4));
        QTRY_COMPARE(status->hint(), QString("マーカをクリックすると説明をポップアップ表示します"));
    }

    void hintsShowWholeAtTheFirstStartSize() {
        // The first-start size is taken before the window is shown: the status bar's wish must
        // not grow when it is.
        {
            Program q;
            MainWindow frame(*q.app);
            const int unshown = frame.statusBar()->sizeHint().width();
            frame.showAtStart();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.statusBar()->sizeHint().width(), unshown);
        }
        Program p;
        MainWindow& frame = p.show();
        // A 1280x900 screen is passed in, so the layout does not depend on the machine's screen.
        frame.restorePlacement(QSize(1280, 900), QRect(0, 0, 1280, 900));
        p.openDumpFile(0x1000);
        for (int i = 0; i < 4; ++i)
            p.app->work().markers().append(i * 0x10, i * 0x10 + 3, 0xACFFFF);
        frame.view()->repaint();
        QTest::qWait(10);
        auto* hintPane = frame.statusBar()->findChild<QLabel*>("hintPane");
        QVERIFY(hintPane);
        DumpView* view = frame.view();
        const PixelRect cell = view->byteCellRect(0x01);
        const int line = view->metrics().lineHeight;
        const int cw = view->metrics().charWidth;
        // Three places on the third row, 2.5 line heights down: a byte cell, the marker number
        // column and the remark column. Each must bring a hint the pane shows without cutting it.
        const QPoint places[] = {{cell.left + 4, cell.top + 4},
                                 {(kNumberCellColumn + 2) * cw, 2 * line + line / 2},
                                 {(kRemarkTextColumn + 4) * cw, 2 * line + line / 2}};
        for (QPoint at : places) {
            QTest::mouseMove(view->viewport(), at);
            QTRY_VERIFY(!hintPane->text().isEmpty());
            QVERIFY2(hintPane->contentsRect().width() >=
                         hintPane->fontMetrics().horizontalAdvance(hintPane->text()),
                     qPrintable(hintPane->text()));
        }
    }

    void statusBarShowsTheWorkingCopyGrowUntilItIsTaken() {
        Program p;
        MainWindow& frame = p.show();
        // Released first when the test ends, so the program's end can stop the copy.
        testing::CopyGate gate;
        // The gate paces the copy in 0x1000-byte chunks and holds it after the first. Until then
        // reads come from dump.bin, and 0x1000 of 0x10000 is 1/16 = 6.25%, shown as 6.
        p.app->work().dump().setCopyPacing(gate.pacing(0x1000), 1);
        p.openDumpFile(0x10000);
        gate.waitUntilHeld();
        const DumpFile& dump = p.app->work().dump();
        QCOMPARE(dump.readingPath(), p.folder.filePath("dump.bin").toStdString());
        auto* status = qobject_cast<StatusBar*>(frame.statusBar());
        QTRY_VERIFY(status->copyProgressShown());
        QTRY_COMPARE(status->copyPercent(), 6);
        // Released, the copy finishes, the progress goes away and reads come from the working copy
        // in the work folder. Byte 0xFFFF is 0xFFFF * 7 kept to a byte: 255 * 7 = 1785, and 1785
        // mod 256 = 249.
        gate.release();
        QTRY_VERIFY(!status->copyProgressShown());
        QVERIFY(!dump.copyPending());
        QCOMPARE(dump.readingPath(), p.app->workFolder().filePath(kWorkingCopyName));
        std::array<std::uint8_t, 16> row{};
        QCOMPARE(dump.readAt(0xFFF0, row), 16);
        QCOMPARE(row[15], std::uint8_t(0xFFFF * 7));
    }

    void aNoteOnASaveOutlastsHintsAndCommandPromptsAndShowsWhole() {
        Program p;
        MainWindow& frame = p.show();
        frame.restorePlacement(QSize(1280, 900), QRect(0, 0, 1280, 900));
        auto* status = qobject_cast<StatusBar*>(frame.statusBar());
        // A number put before the message text, long enough to test that the pane shows it whole.
        const QString note =
            QString::fromUtf8("5000" + std::string(stringText(msg::MarkersOlderReadersMiss)));
        frame.showNote(note, QStringLiteral("tip"));
        QCOMPARE(status->note(), note);
        // The pointer over the list, then over a command of the ribbon and off it again.
        status->showHint(QStringLiteral("hint"));
        // A status tip with text and then an empty one, as hovering a ribbon command and leaving
        // it sends; neither may replace the note.
        for (const QString& prompt : {QStringLiteral("prompt"), QString()}) {
            QStatusTipEvent tip(prompt);
            QApplication::sendEvent(&frame, &tip);
        }
        QCOMPARE(status->note(), note);
        QTest::qWait(10);
        auto* pane = status->findChild<QLabel*>("notePane");
        QVERIFY(pane->contentsRect().width() >= pane->fontMetrics().horizontalAdvance(note));
        QCOMPARE(pane->toolTip(), QStringLiteral("tip"));
    }

    void aBigSparseFileIsReadWhereItLiesAndWatched() {
        Program p;
        MainWindow& frame = p.show();
        const std::string path = p.folder.filePath("big.bin").toStdString();
        // One byte, then resized to 16 GiB, so most of the file is never written. It is read where
        // it lies, with no working copy pending.
        std::ofstream(path, std::ios::binary).put('B');
        std::filesystem::resize_file(path, std::uintmax_t{16} << 30);
        QVERIFY(p.app->workflow().openAsNewWork(path));
        frame.view()->repaint();
        const DumpFile& dump = p.app->work().dump();
        QCOMPARE(dump.readingPath(), path);
        QVERIFY(!dump.copyPending());
        // Grown to 17 GiB. Activating the window shows DumpFileChanged, and the dump takes the new
        // size.
        std::filesystem::resize_file(path, std::uintmax_t{17} << 30);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&frame, &activate);
        QTRY_VERIFY(p.ui.wasShown(msg::DumpFileChanged));
        QCOMPARE(dump.size(), std::int64_t{17} << 30);
        // Removed at the end of the test.
        std::filesystem::remove(path);
    }

    void wheelOverTheStatusBarScrollsTheList() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x10000);
        QWidget* bar = frame.statusBar();
        // A wheel notch down over the status bar goes to the list, whose top row leaves 0.
        const QPoint inside(10, bar->height() / 2);
        QWheelEvent wheel(inside, bar->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        QVERIFY(p.app->view().topRow > 0);
    }

    void keysReachTheViewBeforeAnyClick() {
        Program p;
        // Shown with showAtStart, with no click anywhere. After openAsNewWork the focus must
        // already be on the view, so the first key press moves the reference point from 0 to 1.
        MainWindow frame(*p.app);
        frame.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const std::string path = p.folder.filePath("dump.bin").toStdString();
        std::ofstream(path, std::ios::binary) << std::string(0x100, 'x');
        QVERIFY(p.app->workflow().openAsNewWork(path));
        QCOMPARE(QApplication::focusWidget(), frame.view());
        // Sent to the window handle, not a widget, so the key goes wherever focus is.
        QTest::keyClick(frame.windowHandle(), Qt::Key_Right);
        QCOMPARE(p.app->view().referencePoint, 1);
    }

    void firstStartShowsTheWholeRibbonListingAndStatusBar() {
        Program p;
        MainWindow& frame = p.show();
        // A 1920x1080 screen whose available area starts at y = 24.
        frame.restorePlacement(QSize(1920, 1080), QRect(0, 24, 1920, 1056));
        QTest::qWait(10);
        QVERIFY(frame.width() >= frame.ribbon().sizeHint().width());
        p.openDumpFile(0x1000);
        // The remark column's heading fits beside the vertical scroll bar.
        QVERIFY(!frame.view()->horizontalScrollBar()->isVisible());
        QVERIFY(frame.view()->viewport()->width() >
                int(kFullHeader.size()) * frame.view()->metrics().charWidth);
        // Every fact pane of the status bar has its full width.
        for (auto* pane : frame.statusBar()->findChildren<QLabel*>())
            QVERIFY(pane->width() >= pane->sizeHint().width());

        // A small screen bounds it; a stored placement is used as it was.
        Program q;
        MainWindow small(*q.app);
        // With an 800x570 available area and nothing stored, the window fills it. Once SX is
        // stored as 700, the stored placement is used and the window is 700x480 at 0,0.
        small.restorePlacement(QSize(800, 600), QRect(0, 0, 800, 570));
        QCOMPARE(small.geometry(), QRect(0, 0, 800, 570));
        q.settings.writeInt("Last", "SX", 700);
        small.restorePlacement(QSize(800, 600), QRect(0, 0, 800, 570));
        QCOMPARE(small.geometry(), QRect(0, 0, 700, 480));
    }

    void storedPositionIsPulledBackOntoTheScreen() {
        Program p;
        // A stored x of 1800 with width 640 would end at 2440, past 1920, so x is pulled back to
        // 1920 - 640 = 1280; y 40 already fits.
        p.settings.writeInt("Last", "PX", 1800);
        p.settings.writeInt("Last", "PY", 40);
        MainWindow frame(*p.app);
        frame.restorePlacement(QSize(1920, 1080), QRect(0, 0, 1920, 1080));
        QCOMPARE(frame.geometry(), QRect(1280, 40, 640, 480));
    }

    void placementIsSavedAtCloseAlsoWhileMaximised() {
        Program p;
        MainWindow& frame = p.show();
        frame.setGeometry(100, 80, 700, 500);
        QTest::qWait(10);
        // Maximised after a normal geometry is set. Closing stores Zoomed 1 with the normal
        // geometry 100,80,700,500, not the maximised one.
        frame.showMaximized();
        QTRY_VERIFY(frame.isMaximized());
        QVERIFY(frame.close());
        QCOMPARE(p.settings.readInt("Last", "Zoomed"), 1);
        QCOMPARE(p.settings.readInt("Last", "PX"), 100);
        QCOMPARE(p.settings.readInt("Last", "PY"), 80);
        QCOMPARE(p.settings.readInt("Last", "SX"), 700);
        QCOMPARE(p.settings.readInt("Last", "SY"), 500);

        Program q;
        MainWindow& normal = q.show();
        normal.setGeometry(30, 20, 800, 550);
        QTest::qWait(10);
        // Exit stores the placement too, with Zoomed 0 and the width 800.
        q.command(Command::Exit)->trigger();
        QVERIFY(!normal.isVisible());
        QCOMPARE(q.settings.readInt("Last", "Zoomed"), 0);
        QCOMPARE(q.settings.readInt("Last", "SX"), 800);
    }

    void closingAModifiedWorkAsksAndCancelKeepsTheWindow() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(256);
        p.app->work().markers().append(0x10, 0x1F, 0xB0B0FF);
        // Marked modified directly so closing asks AskSaveUnnamed. Cancel refuses the close, keeps
        // the window and stores no placement, so Zoomed reads 0; No then lets the window close.
        p.app->work().setModified(true);
        p.ui.answer(Cancel);
        QVERIFY(!frame.close());
        QVERIFY(frame.isVisible());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskSaveUnnamed});
        QVERIFY(!p.settings.readInt("Last", "Zoomed"));
        p.ui.answer(No);
        QVERIFY(frame.close());
    }

    void withoutAFilePensAndModifyModeAreDisabled() {
        Program p;
        MainWindow& frame = p.show();
        // Pens, modify mode, list end and save are disabled with no work, and so is the colour
        // button; Normal and ValueCheck modes stay usable.
        for (Command id :
             {Command::PenYellow, Command::PenBlue, Command::PenRed, Command::PenGreen,
              Command::PenGray, Command::PenCyan, Command::PenMagenta, Command::PenSilver,
              Command::PenOtherColor, Command::ModifyMode, Command::ListEnd, Command::SaveWork})
            QVERIFY2(!p.command(id)->isEnabled(),
                     qPrintable(QString::number(static_cast<int>(id))));
        QVERIFY(!frame.ribbon().colorButton()->isEnabled());
        QVERIFY(p.command(Command::NormalMode)->isEnabled());
        QVERIFY(p.command(Command::NormalMode)->isChecked());
        QVERIFY(p.command(Command::ValueCheckMode)->isEnabled());
        p.run(Command::ValueCheckMode);
        QCOMPARE(p.app->view().mode, InteractionMode::ValueCheck);
        QVERIFY(p.command(Command::ValueCheckMode)->isChecked());
        QVERIFY(!p.command(Command::NormalMode)->isChecked());
    }

    void markerModeDisablesClearAll() {
        Program p;
        p.show();
        p.openDumpFile(4096);
        p.app->work().markers().append(0x10, 0x1F, 0xB0B0FF);
        p.frame->updateCommands();
        QVERIFY(p.command(Command::ClearAllMarkers)->isEnabled());
        // The green pen enters marker mode with colour 0xAAFFAA. It disables clear-all, the marker
        // list and bulk remarks, until Normal mode enables them again.
        p.run(Command::PenGreen);
        QCOMPARE(p.app->view().mode, InteractionMode::Marker);
        QCOMPARE(p.app->view().penColor, 0xAAFFAAu);
        for (Command id : {Command::ClearAllMarkers, Command::MarkerList, Command::BulkRemarks})
            QVERIFY2(!p.command(id)->isEnabled(),
                     qPrintable(QString::number(static_cast<int>(id))));
        QVERIFY(p.command(Command::PenGreen)->isChecked());
        p.run(Command::NormalMode);
        QVERIFY(p.command(Command::ClearAllMarkers)->isEnabled());
        QVERIFY(!p.command(Command::PenGreen)->isChecked());
    }

    void clearAllMarkersAsksFirst() {
        Program p;
        p.show();
        p.openDumpFile(4096);
        p.app->work().markers().append(0x10, 0x1F, 0xB0B0FF);
        p.app->work().markers().append(0x30, 0x3F, 0xB0B0FF);
        // As a marker file just opened holds them.
        p.app->work().startHistory();
        p.frame->updateCommands();
        // No keeps both markers and the work unmodified. Yes clears them and marks the work
        // modified, and with no markers left ClearAll is disabled; each run asked
        // AskClearAllMarkers.
        p.ui.answer(No);
        p.run(Command::ClearAllMarkers);
        QCOMPARE(p.app->work().markers().count(), 2);
        QVERIFY(!p.app->work().modified());
        p.ui.answer(Yes);
        p.run(Command::ClearAllMarkers);
        QCOMPARE(p.ui.shownIds(),
                 (std::vector<int>{msg::AskClearAllMarkers, msg::AskClearAllMarkers}));
        QCOMPARE(p.app->work().markers().count(), 0);
        QVERIFY(p.app->work().modified());
        QVERIFY(!p.command(Command::ClearAllMarkers)->isEnabled());
    }

    void paletteColourOfAPenChecksThatPen() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(4096);
        ColorButton* button = frame.ribbon().colorButton();
        QVERIFY(button->isEnabled());
        // The button starts at 0x0000FF, and each palette cell is named after its colour.
        QCOMPARE(button->color(), 0x0000FFu);
        auto* redCell = button->palette()->findChild<QToolButton*>("palette-b0b0ff");
        QVERIFY(redCell);
        redCell->click();
        QCOMPARE(p.app->view().mode, InteractionMode::Marker);
        QCOMPARE(p.app->view().penColor, 0xB0B0FFu);
        QVERIFY(p.command(Command::PenRed)->isChecked());
        QVERIFY(!p.command(Command::PenOtherColor)->isChecked());

        // A colour of no pen checks the colour button; the chooser's colour is used too.
        p.ui.chooseColorAnswer(0x123456u);
        QAction* other = button->palette()->actions().last();
        other->trigger();
        QCOMPARE(p.app->view().penColor, 0x123456u);
        QVERIFY(p.command(Command::PenOtherColor)->isChecked());
        QVERIFY(!p.command(Command::PenRed)->isChecked());
        // Cancelling the chooser changes nothing.
        other->trigger();
        QCOMPARE(button->color(), 0x123456u);
    }

    void markerNumberBoxIsLimitedToTheMarkers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown");
        // Enter clamps typed numbers into 1..12, the count of markers. Stepping stops at either
        // end and moves by one within them, and -3 stepped up lands on 1.
        QTest::newRow("zero, Enter") << "0" << 0 << "1";
        QTest::newRow("negative, Enter") << "-3" << 0 << "1";
        QTest::newRow("beyond the markers, Enter") << "9999" << 0 << "12";
        QTest::newRow("spin down from 1") << "1" << -1 << "1";
        QTest::newRow("spin up from 12") << "12" << 1 << "12";
        QTest::newRow("spin up from -3") << "-3" << 1 << "1";
        QTest::newRow("spin within") << "5" << 1 << "6";
    }

    void markerNumberBoxIsLimitedToTheMarkers() {
        QFETCH(QString, typed);
        QFETCH(int, step);
        QFETCH(QString, shown);
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x10000);
        for (int i = 0; i < 12; ++i)
            p.app->work().markers().append(0x100 * i, 0x100 * i + 3, 0xACFFFF);
        MarkerNumberBox* box = frame.ribbon().markerNumberBox();
        // Whether set by Enter or stepBy, the clamp must not scroll the list.
        box->setText(typed);
        if (step == 0)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->stepBy(step);
        QCOMPARE(box->text(), shown);
        // Limiting the number scrolls nothing.
        QCOMPARE(p.app->view().topRow, 0);
    }

    void showMarkerAtTopScrollsToItsRow() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x10000);
        // Marker 12 starts at 0x100 * 11 + 0x20 = 0xB20, row 0xB2. "40" clamps to 12 and keeps
        // that row; "0" clamps to marker 1 at 0x20, row 2.
        for (int i = 0; i < 12; ++i)
            p.app->work().markers().append(0x100 * i + 0x20, 0x100 * i + 0x23, 0xACFFFF);
        p.frame->updateCommands();
        frame.ribbon().markerNumberBox()->setText("12");
        p.run(Command::MarkerToTop);
        QCOMPARE(p.app->view().topRow, (0x100 * 11 + 0x20) / 16);
        frame.ribbon().markerNumberBox()->setText("40");
        p.run(Command::MarkerToTop);
        QCOMPARE(p.app->view().topRow, (0x100 * 11 + 0x20) / 16);
        frame.ribbon().markerNumberBox()->setText("0");
        p.run(Command::MarkerToTop);
        QCOMPARE(p.app->view().topRow, 2);
    }

    void jumpCommandsAndTheThumbReachTheLastRowOfFilesPastTwoGibibytes() {
        Program p;
        p.show();
        // Sizes of 2^31, 2^32 + 16 and 2^40 bytes. For 2^31 the rows run from 0 to 2^27 - 1, plus
        // the empty row a multiple of 16 has, so Ctrl+End puts row 2^27 + 1 - visibleRows at the
        // top.
        for (const qint64 size : {qint64{1} << 31, (qint64{1} << 32) + 16, qint64{1} << 40}) {
            p.openSparseDumpFile(size);
            const ViewState& vs = p.app->view();
            QScrollBar* bar = p.frame->view()->verticalScrollBar();
            const Row lastRow = (size - 1) / 16;
            QTest::keyClick(p.frame.get(), Qt::Key_End, Qt::ControlModifier);
            // The last page, ending with the empty row a multiple of 16 bytes has.
            QCOMPARE(vs.topRow, size / 16 + 1 - vs.visibleRows);
            QVERIFY(vs.topRow <= lastRow);
            QCOMPARE(bar->value(), bar->maximum());
            QTest::keyClick(p.frame.get(), Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(vs.topRow, 0);
            QCOMPARE(bar->value(), 0);

            // Dragging the thumb to the end and back.
            bar->setSliderPosition(bar->maximum());
            // The thumb at its maximum maps to scaledRange, whose page reaches the last row. Half
            // way lands between a third and two thirds of the rows.
            QCOMPARE(vs.topRow, p.frame->view()->scaledRange());
            QVERIFY(vs.topRow + vs.visibleRows > lastRow);
            bar->setSliderPosition(bar->maximum() / 2);
            QVERIFY(vs.topRow > lastRow / 3 && vs.topRow < lastRow * 2 / 3);
            bar->setSliderPosition(0);
            QCOMPARE(vs.topRow, 0);
        }
    }

    void jumpCommandsScrollWithinTheList() {
        Program p;
        p.show();
        // 100 bytes fit on one page, so List End leaves the top row at 0.
        p.openDumpFile(100);
        p.run(Command::ListEnd);
        QCOMPARE(p.app->view().topRow, 0);

        // 0x10000 bytes fill 0x1000 rows plus the empty one, 0x1001 in all. Reference point 0x345
        // sits on row 0x34.
        p.openDumpFile(0x10000);
        QVERIFY(p.app->view().visibleRows > 0);
        QTest::keyClick(p.frame.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(p.app->view().topRow, 0x1001 - p.app->view().visibleRows);
        QTest::keyClick(p.frame.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(p.app->view().topRow, 0);
        p.app->view().referencePoint = 0x345;
        p.run(Command::ReferencePointToTop);
        QCOMPARE(p.app->view().topRow, 0x34);
    }

    void searchHitCommandsFollowTheHit() {
        Program p;
        p.show();
        p.openDumpFile(0x10000);
        QVERIFY(!p.command(Command::ClearHit)->isEnabled());
        // A hit set directly at 0x800 enables the hit commands after updateCommands. HitToTop puts
        // row 0x800 / 16 = 0x80 at the top, and ClearHit sets start to -1 and disables them.
        p.app->work().searchHit() = {0x800, 4};
        p.frame->updateCommands();
        p.run(Command::HitToTop);
        QCOMPARE(p.app->view().topRow, 0x80);
        p.run(Command::ClearHit);
        QCOMPARE(p.app->work().searchHit().start, -1);
        QVERIFY(!p.command(Command::HitToTop)->isEnabled());
    }

    void switchesToggleTheHeader() {
        Program p;
        p.show();
        p.openDumpFile(4096);
        // Linked scrolling is disabled until the work has a marker.
        QVERIFY(!p.command(Command::LinkedScrolling)->isEnabled());
        p.app->work().markers().append(0x10, 0x1F, 0xB0B0FF);
        p.frame->updateCommands();
        p.run(Command::LinkedScrolling);
        QVERIFY(p.app->work().header().linkedScrollingOn());
        QVERIFY(p.command(Command::LinkedScrolling)->isChecked());
        // The link line switch shows in the view's picture.
        DumpView* view = p.frame->view();
        const CellMetrics& m = view->metrics();
        // A pixel at column 76 on the third row, shifted by the horizontal scroll position. It has
        // the line colour while link lines are on and is white once they are off.
        const QPoint lineStart(76 * m.charWidth - view->horizontalPosition(),
                               2 * m.lineHeight + m.lineHeight / 2);
        p.run(Command::LinkLines);
        QCOMPARE(view->viewport()->grab().toImage().pixelColor(lineStart),
                 QColor(0xCD, 0x7E, 0x7E));
        p.run(Command::LinkLines);
        QVERIFY(!p.app->work().header().linkLinesOn());
        QVERIFY(!p.command(Command::LinkLines)->isChecked());
        QCOMPARE(view->viewport()->grab().toImage().pixelColor(lineStart), QColor(Qt::white));
    }

    void valueCheckNumbersStayInTheRibbonBoxes() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x100);
        p.run(Command::ValueCheckMode);
        DumpView* view = frame.view();
        auto cellOf = [view](Offset b) {
            const PixelRect r = view->byteCellRect(b);
            return QPoint(r.left + r.width() / 2, r.top + 2);
        };
        // Bytes 0x70 and 0x77.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cellOf(0x10));
        // Offsets 0x10 and 0x11 hold 0x70 and 0x77.
        QTest::mouseMove(view->viewport(), cellOf(0x11));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cellOf(0x11));
        // Big-endian 0x7077 = 28,791, and little-endian 0x7770 = 30,576.
        QCOMPARE(frame.ribbon().bigEndianBox()->text(), QString("28,791"));
        QCOMPARE(frame.ribbon().littleEndianBox()->text(), QString("30,576"));
        // A click on one byte and leaving the mode keep them.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellOf(0x20));
        // After a one-byte click and the switch back to Normal mode, the boxes still show the
        // pair.
        p.run(Command::NormalMode);
        QCOMPARE(frame.ribbon().bigEndianBox()->text(), QString("28,791"));
        QCOMPARE(frame.ribbon().littleEndianBox()->text(), QString("30,576"));
    }

    void contextMenuOpensCentredOnTheClick() {
        Program p;
        MainWindow& frame = p.show();
        p.openDumpFile(0x100);
        DumpView* view = frame.view();
        const PixelRect cell = view->byteCellRect(0x28);
        // A right click at the middle of byte 0x28's cell. The menu's horizontal centre is within
        // one pixel of the click, and its top is at the click's y.
        const QPoint onByte((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, onByte);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QPoint click = view->viewport()->mapToGlobal(onByte);
        QVERIFY(menu->geometry().left() < click.x());
        QVERIFY(qAbs(menu->geometry().center().x() - click.x()) <= 1);
        QCOMPARE(menu->geometry().top(), click.y());
        menu->close();
    }

    void valueBoxesShowTheLargestNumberWholeOrSayItIsCut() {
        Program p;
        MainWindow& frame = p.show();
        // 281,474,976,710,655 is 2^48 - 1.
        const QString largest("281,474,976,710,655");
        p.app->showValues(largest, largest);
        // At the first-start size there is room for it: the text does not scroll between its
        // ends (a line edit scrolls as it paints).
        frame.restorePlacement(QSize(1280, 900), QRect(0, 0, 1280, 900));
        QTest::qWait(10);
        for (ValueBox* box : {frame.ribbon().bigEndianBox(), frame.ribbon().littleEndianBox()}) {
            QCOMPARE(box->text(), largest);
            // Painting first lets the box settle its scroll before the cursor rectangle is asked
            // for.
            const auto cursorX = [box] {
                box->grab();
                return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            };
            box->end(false);
            const int end = cursorX();
            box->home(false);
            const int start = cursorX();
            // The cursor's x at the end and at the start differ by the full text width, less one
            // pixel, only when no scrolling hides part of it. The tip then does not repeat the
            // number.
            QVERIFY2(end - start >= box->fontMetrics().horizontalAdvance(largest) - 1,
                     qPrintable(QString("%1 of %2").arg(end - start).arg(box->width())));
            QVERIFY(!box->toolTip().contains(largest));
        }
        // Squeezed by a small window, a box shows the last digits after an ellipsis and the
        // whole number in its tip.
        frame.resize(945, 400);
        QTest::qWait(10);
        ValueBox* box = frame.ribbon().bigEndianBox();
        // At 945 wide the box is too narrow, so the text starts with U+2026 and ends with the last
        // digits. value() still gives the whole number, which the tip's last line holds.
        QVERIFY(box->text().startsWith(QChar(0x2026)));
        QVERIFY(box->text().endsWith("710,655"));
        QCOMPARE(box->value(), largest);
        QVERIFY(box->toolTip().endsWith("\n" + largest));
    }

    void ribbonShowsItsPanelsAndMinimises() {
        Program p;
        MainWindow& frame = p.show();
        Ribbon& ribbon = frame.ribbon();
        QStringList captions;
        for (RibbonPanel* panel : ribbon.panels())
            captions << panel->caption();
        QCOMPARE(captions, (QStringList{"表示", "編集", "マーカ"}));
        QCOMPARE(ribbon.tabBar()->tabText(0), QString("ホーム   WClick , Ctrl+F1"));
        QCOMPARE(ribbon.applicationButton()->text(), QString("ファイル"));
        QCOMPARE(p.command(Command::PenRed)->toolTip(),
                 QString("赤色ペン\nマーカペンの色を赤色にします"));
        QCOMPARE(p.command(Command::SaveWork)->toolTip(),
                 QString("上書き保存\n現在作業中のマーカファイルを\n上書きして保存します"));
        QVERIFY(ribbon.bigEndianBox()->isReadOnly());
        // Wide enough for every panel with its value boxes whole.
        frame.resize(1000, 600);
        QTest::qWait(10);
        p.app->showValues("305,419,896", "2,018,915,346");
        QCOMPARE(ribbon.littleEndianBox()->text(), QString("2,018,915,346"));

        QVERIFY(ribbon.category()->isVisible());
        // Ctrl+F1 hides the category and leaves the tab bar; a double click on the tab shows it
        // again.
        QTest::keyClick(&frame, Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(!ribbon.category()->isVisible());
        QVERIFY(ribbon.tabBar()->isVisible());
        const QRect tab = ribbon.tabBar()->tabRect(0);
        QTest::mouseDClick(ribbon.tabBar(), Qt::LeftButton, {}, tab.center());
        QVERIFY(ribbon.category()->isVisible());
    }

    void recentFileListDropsEntriesThatAreNotMarkerFiles() {
        Program p([](MemorySettingsStore& s) {
            // A & in a name is doubled in the menu text. data.bin is dropped as not a marker file,
            // leaving two entries. c.mkg does not exist, so running it asks, and Yes removes it,
            // leaving one.
            s.writeText("Recent File List", "File1", "/w/a&b.mkg");
            s.writeText("Recent File List", "File2", "/w/data.bin");
            s.writeText("Recent File List", "File3", "/w/c.mkg");
        });
        MainWindow& frame = p.show();
        emit frame.ribbon().applicationMenu()->aboutToShow();
        QCOMPARE(p.command(Command::RecentFileFirst)->text(), QString("&1 a&&b.mkg"));
        QCOMPARE(p.command(recentFileCommand(1))->text(), QString("&2 c.mkg"));
        QVERIFY(!p.command(recentFileCommand(2))->isVisible());
        QCOMPARE(p.app->recentFiles().entries().size(), 2u);
        // An entry whose file is gone offers to remove it.
        p.ui.answer(Yes);
        p.run(recentFileCommand(1));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskRemoveRecent});
        QCOMPARE(p.app->recentFiles().entries().size(), 1u);
    }

    void fileKeysNewOpenAndSaveWork() {
        Program p;
        MainWindow& frame = p.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        p.openDumpFile(0x100);
        const auto titles = [&p] {
            QStringList asked;
            for (const FileDialogRequest& request : p.ui.fileRequests())
                asked << QString::fromStdString(request.title);
            return asked;
        };
        // Each chooser comes up (and is cancelled here).
        QTest::keyClick(frame.view(), Qt::Key_N, Qt::ControlModifier);
        // With no file queued each chooser is cancelled; Ctrl+S on a work never saved asks for a
        // name.
        QTest::keyClick(frame.view(), Qt::Key_O, Qt::ControlModifier);
        // A work never saved is given a name first.
        QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(titles(), (QStringList{"ダンプリストを表示するファイルを指定",
                                        "マーカファイルを指定", "マーカを保存するファイルを指定"}));
        const QString saved = p.folder.filePath("work.mkg");
        // With a file queued the save names the work, making four requests. The later Ctrl+S on
        // the named, modified work saves with no further chooser, so the count stays four.
        p.ui.chooseFile(saved.toStdString());
        QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(p.app->work().markerFilePath(), saved.toStdString());

        // A named one is saved over, without a question.
        p.app->work().markers().append(1, 2, 0);
        p.app->work().setModified(true);
        QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!p.app->work().modified());
        QCOMPARE(titles().size(), 4);
        QVERIFY(QFileInfo(saved).size() > 276);
    }

    void f6TakesTheKeyboardToTheInspectorAndBack() {
        Program p;
        MainWindow& frame = p.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        p.openDumpFile(0x100);
        auto* inspector = frame.findChild<InspectorPanel*>();
        QVERIFY(inspector->isHidden());
        QVERIFY(frame.findChild<QToolButton*>("inspectorButton")->toolTip().contains("F6"));
        frame.view()->setFocus();

        // Hidden, it is shown first; the keys then move through its rows.
        QTest::keyClick(frame.view(), Qt::Key_F6);
        // F6 shows the hidden inspector and gives focus to its table at row 0. Down moves the
        // table row, not the reference point, and F6 again returns focus to the view.
        QVERIFY(!inspector->isHidden());
        QCOMPARE(QApplication::focusWidget(), inspector->table());
        QCOMPARE(inspector->table()->currentRow(), 0);
        QTest::keyClick(inspector->table(), Qt::Key_Down);
        QCOMPARE(inspector->table()->currentRow(), 1);
        QCOMPARE(p.app->view().referencePoint, 0);

        QTest::keyClick(inspector->table(), Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), frame.view());
        QTest::keyClick(frame.view(), Qt::Key_Right);
        QCOMPARE(p.app->view().referencePoint, 1);
    }

    void droppedFilesGoToTheWorkflow() {
        Program p;
        MainWindow& frame = p.show();
        QMimeData twoFiles;
        // Two local files: the drag is accepted, and the drop shows DropOneFile.
        twoFiles.setUrls({QUrl::fromLocalFile("/tmp/a.bin"), QUrl::fromLocalFile("/tmp/b.bin")});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &twoFiles, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &twoFiles, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &drop);
        QTRY_VERIFY(p.ui.wasShown(msg::DropOneFile));

        QMimeData web;
        // A URL that is not a local file is refused at drag enter.
        web.setUrls({QUrl("https://example.org/a.bin")});
        QDragEnterEvent remote(QPoint(50, 50), Qt::CopyAction, &web, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &remote);
        QVERIFY(!remote.isAccepted());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
