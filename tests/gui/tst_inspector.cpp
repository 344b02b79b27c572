/*
 * Drives the inspector panel of the main window in GUI tests, each on a fresh Program whose dump
 * file holds byte i as i * 7 kept to one byte. The panel follows the view's reference point, or a
 * value check selection while there is one, and its table rows give typed readings of the bytes
 * there. Tests copy rows, lay them as markers and type values into them. They then check what
 * reaches the disk, the undo history, the messages the scripted UI records, and the settings that
 * bring the panel back shown or hidden and on the same side at the next start.
 */
#include "app/byzelapp.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "programrig.h"
#include "scriptedui.h"
#include "tools/inspectorpanel.h"
#include "view/dumpview.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

using namespace byzel;

namespace {

// The program's window on a dump file whose byte i is i * 7, with the inspector shown.
struct Program : testing::ProgramRig {
    // The default 64 bytes make four rows of 16, so offset 63 is the last byte.
    explicit Program(int size = 64)
        : ProgramRig(testing::ProgramStart()
                         .dump(testing::countingBytes(static_cast<std::size_t>(size), 7))
                         .windowSize(1200, 700)) {
        // Shown from the ribbon, as the user does at first.
        panel()->toggleViewAction()->trigger();
    }
    // Found among the frame's children on each call, so it returns null if the frame has no such
    // panel.
    InspectorPanel* panel() const { return frame->findChild<InspectorPanel*>(); }
    // Column 1 holds the value text; row must name a row the table has.
    QString value(int row) const { return panel()->table()->item(row, 1)->text(); }
    // Reads the dump file back from disk, so tests compare what was really written; a file that
    // cannot be opened gives an empty array.
    QByteArray onDisk() const {
        QFile file(QString::fromStdString(dumpPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Rows of the fields the tests use, in the order the panel shows them.
constexpr int kU8 = 0;
// These must match the panel's row order, since every test reads and writes rows by these numbers.
constexpr int kU16Le = 2;
constexpr int kU32Le = 10;
constexpr int kU64Le = 14;
constexpr int kFileTimeLocal = 33;
constexpr int kFileTimeUtc = 34;

} // namespace

class TestInspector : public QObject {
    Q_OBJECT
private slots:
    // At reference point 0 the u8 is 0 and u16 LE reads bytes 00 07 as 7 * 256 = 1,792.
    void followsTheReferencePointAndTheValueCheckSelection() {
        Program p;
        InspectorPanel* panel = p.panel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->shownOffset(), 0);
        QCOMPARE(p.value(kU8), QStringLiteral("0"));
        QCOMPARE(p.value(kU16Le), QStringLiteral("1,792"));

        DumpView* view = p.frame->view();
        // Right moves one byte and Down one row of 16, so the panel follows 1 and then 17, whose
        // u8 is 17 * 7 = 119.
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(panel->shownOffset(), 1);
        QCOMPARE(p.value(kU8), QStringLiteral("7"));
        QCOMPARE(panel->findChild<QLabel*>("inspectorPlace")->text(),
                 QStringLiteral("アドレス 00000001"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(panel->shownOffset(), 17);
        QCOMPARE(p.value(kU8), QString::number(17 * 7));

        // While a value check selection is dragged it is read from its lowest byte.
        p.app->view().valueCheck = {40, 39, 38, -1, -1, -1};
        // Slots of -1 are empty; the lowest of 40, 39 and 38 is 38. Once every slot is -1 again,
        // the panel returns to the reference point 17.
        emit view->valueCheckChanged();
        QCOMPARE(panel->shownOffset(), 38);
        p.app->view().valueCheck = {-1, -1, -1, -1, -1, -1};
        emit view->valueCheckChanged();
        QCOMPARE(panel->shownOffset(), 17);

        // At the last byte only the one-byte rows are filled.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        // The reference point is set directly and the view's signal emitted by hand. 63 * 7 = 441
        // wraps to 185, and a u16 would need a byte past the end, so its row reads "-".
        p.app->view().referencePoint = 63;
        emit view->referencePointChanged(63);
        QCOMPARE(p.value(kU8), QString::number(63 * 7 % 256));
        QCOMPARE(p.value(kU16Le), QStringLiteral("-"));
    }

    // 4,096 bytes give the table a list to scroll under it; the table is shrunk to 200 pixels so
    // its rows overflow. One wheel notch down (-120) over its viewport must move its own scroll
    // bar while the list's top row stays 0.
    void theWheelScrollsTheRowsNotTheList() {
        Program p(4096);
        QTableWidget* table = p.panel()->table();
        table->resize(table->width(), 200);
        QWidget* rows = table->viewport();
        const QPoint at(10, 10);
        QWheelEvent wheel(at, rows->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &wheel);
        QVERIFY(table->verticalScrollBar()->value() > 0);
        QCOMPARE(p.app->view().topRow, 0);
    }

    void copiesARowAndLaysItAsAMarker() {
        Program p;
        InspectorPanel* panel = p.panel();
        // Bytes 00 07 0E 15 read little-endian give 21 * 2^24 + 14 * 2^16 + 7 * 2^8 = 353,240,832,
        // copied after the row's name.
        panel->table()->setCurrentCell(kU32Le, 1);
        panel->table()->setFocus();
        QTest::keyClick(panel->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("u32 LE = 353,240,832"));

        p.app->view().penColor = 0x00FF00;
        // The marker covers the four bytes the u32 row reads, offsets 0 to 3, in the pen colour,
        // with the copied text as its remark.
        panel->layMarker();
        MarkerTable& markers = p.app->work().markers();
        QCOMPARE(markers.count(), 1);
        QCOMPARE(markers[0].start, 0);
        QCOMPARE(markers[0].end, 3);
        QCOMPARE(markers[0].color, ColorRef{0x00FF00});
        QCOMPARE(QByteArray(markers[0].remarkText().data()), QByteArray("u32 LE = 353,240,832"));
        QVERIFY(p.app->work().modified());
        // Over a marker it is refused as the pen refuses it.
        panel->layMarker();
        QCOMPARE(markers.count(), 1);
        QCOMPARE(p.ui.shown().back().id, msg::MarkerOverlap);
        // Laying it is one step: undone, the work is as it was.
        QVERIFY(p.app->work().undo() != nullptr);
        QCOMPARE(markers.count(), 0);
        QVERIFY(!p.app->work().modified());
    }

    void writesATypedValueOrTellsWhyNot() {
        Program p;
        InspectorPanel* panel = p.panel();
        // Offset 15 is the last byte of the first row, so a u16 there spans bytes 15 and 16.
        p.app->view().referencePoint = 15;
        emit p.frame->view()->referencePointChanged(15);
        const QByteArray before = p.onDisk();

        // 70000 is past the u16 maximum of 65,535, so it is refused with its own message and the
        // disk is left as it was.
        QVERIFY(!panel->writeValue(kU16Le, QStringLiteral("70000")));
        QCOMPARE(p.ui.shown().back().id, msg::InspectOutOfRange);
        QCOMPARE(
            QString::fromStdString(p.ui.shown().back().text),
            QStringLiteral("u16 LE の「70000」は、この型の範囲を超えているため、書き込めません"));
        QCOMPARE(p.onDisk(), before);

        // Across the end of the first row: only those two bytes change, after the question,
        // which names the place, the type and the bytes before and after.
        QVERIFY(panel->writeValue(kU16Le, QStringLiteral("0x1234")));
        QCOMPARE(p.ui.shown().back().id, msg::AskWriteValue);
        QCOMPARE(QString::fromStdString(p.ui.shown().back().text),
                 QStringLiteral("アドレス 0000000F の u16 LE\n変更前: ｢69 70｣(2バイト)\n"
                                "変更後: ｢34 12｣(2バイト)\nこの値を書き込んでもよろしいですか"));
        // Before the write, 15 * 7 = 105 = 0x69 and 16 * 7 = 112 = 0x70. 0x1234 is written
        // little-endian as 34 12, and the row then reads it back as 4,660.
        QByteArray expected = before;
        expected[15] = 0x34;
        expected[16] = 0x12;
        QCOMPARE(p.onDisk(), expected);
        // The write leaves a file named dump_Back.bin beside the dump.
        QVERIFY(QFile::exists(p.folder.filePath("dump_Back.bin")));
        QCOMPARE(p.value(kU16Le), QStringLiteral("4,660"));

        // Typed into the table, the value is written once the editor has closed.
        p.ui.answer(No);
        // The next question is answered No. Setting the item's text only starts the write once the
        // editor has closed, hence QTRY. The write asks, leaves the disk alone, and the row goes
        // back to the byte on disk, 0x34 = 52.
        panel->table()->item(kU8, 1)->setText(QStringLiteral("9"));
        QTRY_COMPARE(p.ui.shown().back().id, msg::AskWriteValue);
        QCOMPARE(p.onDisk(), expected);
        QTRY_COMPARE(p.value(kU8), QStringLiteral("52"));
    }

    void aWrittenValueIsAStepOfTheUndoHistory() {
        Program p;
        InspectorPanel* panel = p.panel();
        const QByteArray before = p.onDisk();
        // A marker is laid first from the u8 row, so the history holds two steps: the marker, then
        // the write.
        panel->table()->setCurrentCell(kU8, 1);
        panel->layMarker();
        // Decimal 4660 is 0x1234, so bytes 0 and 1 become 34 12.
        QVERIFY(panel->writeValue(kU16Le, QStringLiteral("4660")));
        const QByteArray written = p.onDisk();
        QCOMPARE(written.left(2), QByteArray("\x34\x12", 2));
        // Commands are refreshed by hand so the Undo action's text names the last step.
        p.frame->updateCommands();
        QAction* undo = p.frame->commands().action(Command::Undo);
        QCOMPARE(undo->text(), QStringLiteral("元に戻す: 00000000 に u16 LE を書込み"));

        // Right after the write, Ctrl+Z takes back the write, not the marker before it.
        p.frame->activateWindow();
        // The window is activated so the shortcuts reach it. After undo, bytes 00 07 read 1,792
        // again. Redo brings back the written bytes, and two more undos take back both the write
        // and the marker.
        QTest::keyClick(p.frame.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.onDisk(), before);
        QCOMPARE(p.app->work().markers().count(), 1);
        QCOMPARE(p.value(kU16Le), QStringLiteral("1,792"));
        QTest::keyClick(p.frame.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(p.onDisk(), written);
        QTest::keyClick(p.frame.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(p.frame.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.app->work().markers().count(), 0);
        QCOMPARE(p.onDisk(), before);
    }

    // A backup already holding "older" and a dump made read-only for owner and group: the write
    // must fail before touching anything. The only message is DumpFileReadOnly, with no question
    // before it, the backup keeps its content and no other file appears.
    void aReadOnlyFileIsRefusedWithItsName() {
        Program p;
        const QString older = p.folder.filePath("dump_Back.bin");
        QFile backup(older);
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write("older");
        backup.close();
        QVERIFY(QFile::setPermissions(QString::fromStdString(p.dumpPath),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QByteArray before = p.onDisk();
        QVERIFY(!p.panel()->writeValue(kU8, QStringLiteral("9")));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::DumpFileReadOnly});
        QVERIFY(
            QString::fromStdString(p.ui.shown().back().text)
                .startsWith(QString::fromStdString(p.dumpPath) + "\nこのファイルは読み取り専用"));
        QCOMPARE(p.onDisk(), before);
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), QByteArray("older"));
        QCOMPARE(QDir(p.folder.path()).entryList(QDir::Files),
                 QStringList({"dump.bin", "dump_Back.bin"}));
    }

    void timesShowWholeAtTheFirstWidth() {
        // A FILETIME with a fraction of a second, the longest time the rows show.
        Program p;
        InspectorPanel* panel = p.panel();
        // Written as u64 LE at offset 0, these are the eight bytes both FILETIME rows read.
        QVERIFY(panel->writeValue(kU64Le, QStringLiteral("133485408001234567")));
        QTableWidget* table = panel->table();
        // Lets the table lay out its cells after the write before they are measured.
        QCoreApplication::processEvents();
        for (const int row : {kFileTimeLocal, kFileTimeUtc}) {
            const QString text = p.value(row);
            QVERIFY2(text.contains('.'), qPrintable(text));
            const QRect cell = table->visualItemRect(table->item(row, 1));
            // The text must fit in the cell less the focus frame margin, plus one pixel, on each
            // side. The cell must also end inside the viewport, so no scrolling is needed to see
            // it.
            const int margin =
                2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
            QVERIFY2(table->fontMetrics().horizontalAdvance(text) + margin <= cell.width(),
                     qPrintable(text));
            QVERIFY(cell.right() <= table->viewport()->width());
        }
    }

    void shownOrHiddenAsTheUserLeftIt() {
        MemorySettingsStore kept;
        // Starts the program on the given settings with its own UI and folder, as a new start
        // would, and returns whether the panel was shown. It reports with qWarning because QVERIFY
        // returns without a value, which a lambda returning bool cannot do.
        const auto startWith = [](MemorySettingsStore& settings) {
            testing::ScriptedUi ui;
            QTemporaryDir folder;
            ByzelApp app(settings, ui, folder.path());
            MainWindow frame(app);
            frame.show();
            auto* panel = frame.findChild<InspectorPanel*>();
            const bool shown = panel->isVisible();
            if (shown != panel->toggleViewAction()->isChecked())
                qWarning("toggle out of step");
            // The user flips it; the next start shows it so.
            panel->toggleViewAction()->trigger();
            if (panel->isVisible() == shown)
                qWarning("toggle did nothing");
            return shown;
        };
        // Empty settings start it hidden, and each flip is stored at once. The first start stores
        // 1; the second starts shown and stores 0; the third starts hidden again.
        QVERIFY(!startWith(kept));
        QCOMPARE(kept.readInt("Last", "Inspector"), 1);
        QVERIFY(startWith(kept));
        QCOMPARE(kept.readInt("Last", "Inspector"), 0);
        QVERIFY(!startWith(kept));

        // Moved to the left of the list, it comes back there.
        {
            Program p;
            // Docking it on the left stores the side at once. A second app and window built on the
            // same settings place the panel on the left.
            p.frame->addDockWidget(Qt::LeftDockWidgetArea, p.panel());
            QCOMPARE(p.settings.readInt("Last", "InspectorSide"), int(Qt::LeftDockWidgetArea));
            testing::ScriptedUi ui;
            ByzelApp app(p.settings, ui, p.folder.path());
            MainWindow frame(app);
            QCOMPARE(frame.dockWidgetArea(frame.findChild<InspectorPanel*>()),
                     Qt::LeftDockWidgetArea);
        }

        // Closed by its own button, it stays closed too.
        Program p;
        QVERIFY(p.panel()->isVisible());
        QCOMPARE(p.settings.readInt("Last", "Inspector"), 1);
        // Closing the dock by itself unchecks its toggle action, and the stored state follows to
        // 0.
        QVERIFY(p.panel()->close());
        QVERIFY(!p.panel()->toggleViewAction()->isChecked());
        QCOMPARE(p.settings.readInt("Last", "Inspector"), 0);
    }
};

QTEST_MAIN(TestInspector)
#include "tst_inspector.moc"
