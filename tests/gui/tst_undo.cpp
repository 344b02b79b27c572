/*
 * Undo and redo tests run against a shown main window over a 0x10000-byte dump of 'A'. Each test
 * compares snapshots from markerFileImage before and after a step is taken back or laid again.
 * Markers are set up either as if just loaded, which leaves no history, or through the frame's
 * commands, dialogs and mouse actions, which record steps. quickAccessButton finds the undo and
 * redo buttons so their enabled state and tooltips can be checked.
 */
#include "app/byzelapp.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "markers/bulkremarksdialog.h"
#include "markers/markercommands.h"
#include "markers/markerpropertiesdialog.h"
#include "programrig.h"
#include "view/dumpview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using namespace byzel;

namespace {

constexpr int kDumpSize = 0x10000;

// The program's frame on an unnamed work over a dump file of kDumpSize bytes.
struct Program : testing::ProgramRig {
    Program()
        : ProgramRig(testing::ProgramStart()
                         .dump(std::string(kDumpSize, 'A'))
                         .fontSize(11)
                         .noWindow()
                         .windowSize(1000, 700)) {
        // Shown and active so that key presses and mouse actions reach the frame. A window that
        // never becomes active only produces a warning.
        show();
        if (!QTest::qWaitForWindowActive(frame.get()))
            qWarning("main window not active");
    }
    // Markers as a marker file just opened holds them: nothing to undo yet.
    void loadMarkers(int count, Offset spacing = 16) {
        // Marker i covers i * spacing to i * spacing + 3. With spacing 16 that is 0–3, 16–19 and
        // so on.
        std::vector<std::pair<Offset, Offset>> ranges;
        for (int i = 0; i < count; ++i)
            ranges.emplace_back(i * spacing, i * spacing + 3);
        ProgramRig::loadMarkers(ranges, 0xB0B0FF);
    }
    QToolButton* quickAccessButton(Command id) {
        // Checks both the command id in the action's data and the parent named "quickAccessBar",
        // so the same command's button elsewhere is not returned. Returns null when there is none.
        for (auto* button : frame->findChildren<QToolButton*>())
            if (button->defaultAction() &&
                button->defaultAction()->data().toInt() == static_cast<int>(id) &&
                button->parentWidget()->objectName() == QLatin1String("quickAccessBar"))
                return button;
        return nullptr;
    }
};

} // namespace

class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void ctrlZTakesBackAPenDragAndBothRedoKeysLayItAgain() {
        Program p;
        p.frame->commands().trigger(Command::PenRed);
        QWidget* viewport = p.view().viewport();
        // The drag from 0x12 to 0x25 lays one marker. Undo leaves the table empty and the work
        // unmodified again. Key_Y and Ctrl+Shift+Z each lay it back, giving the same image.
        QTest::mousePress(viewport, Qt::LeftButton, {}, p.cellCentre(0x12));
        QTest::mouseMove(viewport, p.cellCentre(0x25));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, p.cellCentre(0x25));
        QCOMPARE(p.work().markers().count(), 1);
        const auto laid = p.markerFileImage();
        QVERIFY(p.work().modified());

        p.key(Qt::Key_Z);
        QVERIFY(p.work().markers().empty());
        QVERIFY(!p.work().modified());
        p.key(Qt::Key_Y);
        QCOMPARE(p.markerFileImage(), laid);
        p.key(Qt::Key_Z);
        p.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.markerFileImage(), laid);

        // Mid-drag the table holds the half-laid marker: the keys leave it alone.
        QTest::mousePress(viewport, Qt::LeftButton, {}, p.cellCentre(0x40));
        p.key(Qt::Key_Z);
        QCOMPARE(p.work().markers().count(), 2);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, p.cellCentre(0x44));
        QCOMPARE(p.work().markers().count(), 2);
        p.key(Qt::Key_Z);
        QCOMPARE(p.markerFileImage(), laid);
    }

    void ctrlZAfterClearAllBringsEveryMarkerBackAndShowsTheFirst() {
        Program p;
        // 300 markers 0x100 bytes apart. Undo after Clear All restores them all and scrolls from
        // row 0x800 back to row 0, where the first marker is.
        p.loadMarkers(300, 0x100);
        const auto before = p.markerFileImage();
        p.frame->commands().trigger(Command::ClearAllMarkers);
        QVERIFY(p.work().markers().empty());
        p.view().scrollToRow(0x800);
        p.key(Qt::Key_Z);
        QCOMPARE(p.markerFileImage(), before);
        // Scrolled back to the first marker.
        QCOMPARE(p.app->view().topRow, 0);
        QVERIFY(!p.work().modified());

        // A step on the page leaves the page where it is; one off the page is brought into it.
        p.view().scrollToRow(0x10);
        p.work().markers().setColor(1, 0x00FF00);
        p.work().recordStep("colour");
        p.key(Qt::Key_Z);
        QCOMPARE(p.app->view().topRow, 0x10);
        p.work().markers().setColor(0x12, 0x00FF00);
        p.work().recordStep("colour");
        p.key(Qt::Key_Z);
        QCOMPARE(p.app->view().topRow, 0x120);
    }

    // One save of the bulk editor is one step: the Undo action names it and a single undo restores
    // all three remarks.
    void ctrlZAfterABulkSaveRestoresEveryRemark() {
        Program p;
        p.loadMarkers(3);
        const auto before = p.markerFileImage();
        MarkerEditing editing{p.work(), p.ui, {}};
        BulkRemarksDialog editor(editing);
        editor.editor()->setPlainText("[0001]one\n[0002]two\n[0003]three\n");
        editor.save();
        QCOMPARE(std::string(p.work().markers()[2].remarkText()), std::string("three"));
        p.frame->updateCommands();
        QCOMPARE(p.frame->commands().action(Command::Undo)->text(),
                 QString("元に戻す: 説明文の一括編集"));
        p.key(Qt::Key_Z);
        QCOMPARE(p.markerFileImage(), before);
    }

    // Each visit types a remark, then nudges the range, which gives two steps per visit. Four
    // undos therefore come back in reverse order: range, remark, range, remark. Marker index 1 is
    // named as marker 2.
    void typingARemarkIsOneStepPerVisitOfThePropertyDialog() {
        Program p;
        p.loadMarkers(2);
        MarkerEditing editing{p.work(), p.ui, {}};
        for (int visit = 0; visit < 2; ++visit) {
            MarkerPropertiesDialog dialog(editing, 1);
            dialog.remarkEdit()->moveCursor(QTextCursor::End);
            QTest::keyClicks(dialog.remarkEdit(), visit == 0 ? "abc" : "de");
            dialog.nudgeButton(MarkerNudge::EndLater)->click();
        }
        QCOMPARE(std::string(p.work().markers()[1].remarkText()), std::string("abcde"));
        const char* steps[] = {"マーカ 2 の範囲を変更", "マーカ 2 の説明を変更",
                               "マーカ 2 の範囲を変更", "マーカ 2 の説明を変更"};
        for (const char* step : steps) {
            QCOMPARE(p.work().history().undoName(), std::string(step));
            p.work().undo();
        }
        QVERIFY(!p.work().history().canUndo());
        QVERIFY(p.work().markers()[1].remarkText().empty());
    }

    // Both buttons start disabled, since loading creates no history. Pasting a remark into index
    // 11 adds the step named for marker 12, and after updateCommands the tooltips show it with its
    // key.
    void quickAccessButtonsNameTheirStepAndGreyWithoutOne() {
        Program p;
        p.loadMarkers(12);
        QToolButton* undo = p.quickAccessButton(Command::Undo);
        QToolButton* redo = p.quickAccessButton(Command::Redo);
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->toolTip(), QString("元に戻す (Ctrl+Z)"));

        QGuiApplication::clipboard()->setText(QStringLiteral("新しい説明"));
        p.frame->markerCommands().run(MarkerMenuCommand::PasteRemark, 11, {});
        p.frame->updateCommands();
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->toolTip(), QString("元に戻す: マーカ 12 の説明を変更 (Ctrl+Z)"));

        undo->click();
        p.frame->updateCommands();
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->toolTip(), QString("やり直し: マーカ 12 の説明を変更 (Ctrl+Y)"));

        // The view's context menu offers the same two commands.
        std::unique_ptr<QMenu> menu(p.frame->markerCommands().buildMenu("VIEW", -1, {}));
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.at(items.size() - 2)->data().toInt(), int(Command::Undo));
        QVERIFY(items.back()->isEnabled());
        QCOMPARE(items.back()->text(), QString("やり直し: マーカ 12 の説明を変更"));

        // Another work starts without a history.
        const std::string dumpPath = p.work().dump().path();
        // Opening the dump as a new work drops the history, so both buttons are disabled again.
        QVERIFY(p.app->workflow().openAsNewWork(dumpPath));
        p.frame->updateCommands();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
