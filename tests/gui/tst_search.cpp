#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/settings/memorysettings.h"
#include "core/settings/settings.h"
#include "core/viewmodel/command.h"
#include "frame/commandtable.h"
#include "frame/mainwindow.h"
#include "frame/statusbar.h"
#include "scriptedui.h"
#include "search/binaryeditordialog.h"
#include "search/hexbox.h"
#include "search/searchreplacedialog.h"
#include "view/dumpview.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>

using namespace byzel;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The main window on a dump file, settings in memory and scripted answers.
struct Program {
    MemorySettingsStore settings;
    testing::ScriptedUi ui;
    QTemporaryDir folder;
    std::unique_ptr<ByzelApp> app;
    std::unique_ptr<MainWindow> frame;
    std::string path;

    explicit Program(const Bytes& bytes) {
        app = std::make_unique<ByzelApp>(settings, ui, folder.path());
        app->work().setMarkerFilePath(std::string(kUnnamedMarkerFile));
        frame = std::make_unique<MainWindow>(*app);
        frame->resize(900, 600);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("main window not exposed");
        path = folder.filePath("dump.bin").toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!app->workflow().openAsNewWork(path))
            qWarning("dump file not opened");
    }
    Bytes onDisk() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A control of a dialog by its id.
template <typename T = QWidget> T* in(const QDialog& dialog, int id) {
    auto* w = qobject_cast<T*>(dialog.findChild<QWidget*>(QStringLiteral("c%1").arg(id)));
    if (!w)
        qWarning("no control %d", id);
    return w;
}

void click(const QDialog& dialog, int id) {
    auto* b = in<QPushButton>(dialog, id);
    QVERIFY(b && b->isEnabled());
    b->click();
}

// Replaces the box's text as the user would, key by key.
void type(const QDialog& dialog, int id, const QString& text) {
    auto* box = in<QLineEdit>(dialog, id);
    box->end(false);
    while (!box->text().isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Keys as the user types them: each to the widget that has the focus at the time.
void typeKeys(const QString& keys) {
    for (QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

QStringList boxTexts(const QDialog& dialog, int firstId, int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << in<HexBox>(dialog, firstId + i)->text();
    return texts;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void consoleStartsFromStoredBoxesAndTextFillsThem() {
        Program p(Bytes(64, 0));
        p.settings.writeText(section::Last, "8000", "4a");
        p.settings.writeText(section::Last, "8101", "FF");
        p.settings.writeText(section::Last, "Off10", "12");
        p.settings.writeInt(section::Last, "Endian", 2);
        SearchReplaceDialog console(*p.app, *p.frame->view());
        QCOMPARE(in<HexBox>(console, 8000)->text(), QString("4A"));
        QCOMPARE(in<HexBox>(console, 8101)->text(), QString("FF"));
        QCOMPARE(in<QLineEdit>(console, 1000)->text(), QString("12"));
        QVERIFY(in<QRadioButton>(console, 1012)->isChecked());
        QVERIFY(!in<QPushButton>(console, 1006)->isEnabled());
        QVERIFY(in<HexBox>(console, 8000)->alignment() & Qt::AlignHCenter);

        in<QLineEdit>(console, 326)->setText("ABCDEFGHIJKLMNOP");
        QCOMPARE(in<HexBox>(console, 8011)->text(), QString("4C"));
        in<QLineEdit>(console, 326)->setText("あ");
        QCOMPARE(in<HexBox>(console, 8000)->text(), QString("82"));
        QCOMPARE(in<HexBox>(console, 8001)->text(), QString("A0"));
        QCOMPARE(in<HexBox>(console, 8002)->text(), QString());
        type(console, 8200, "ab");
        QCOMPARE(in<HexBox>(console, 8200)->text(), QString("AB"));
        click(console, 1013);
        QCOMPARE(in<HexBox>(console, 8201)->text(), QString("A0"));
        QCOMPARE(in<HexBox>(console, 8200)->text(), QString("82"));
        click(console, 1009);
        QCOMPARE(in<HexBox>(console, 8200)->text(), QString());

        in<QRadioButton>(console, 1011)->setChecked(true);
        console.reject();
        QCOMPARE(p.settings.readInt(section::Last, "Endian"), 1);
    }

    void searchesBothWaysAndTheHitOutlivesTheConsole() {
        Program p(Bytes{0xAA, 0xAA, 0xAA});
        {
            SearchReplaceDialog console(*p.app, *p.frame->view());
            type(console, 8000, "AA");
            type(console, 8001, "AA");
            click(console, 1002);
            QCOMPARE(p.app->work().searchHit().start, 0);
            QVERIFY(in<QPushButton>(console, 1006)->isEnabled());
            click(console, 1002);
            QCOMPARE(p.app->work().searchHit().start, 1);
            click(console, 1001);
            click(console, 1001);
            QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::NotFound});
            QCOMPARE(p.app->work().searchHit().start, 0);
            QCOMPARE(p.settings.readText(section::Recent, "Search0"), std::string("AAAA"));
            p.app->view().referencePoint = 2;
            click(console, 1003);
            QCOMPARE(p.app->view().referencePoint, 0);
        }
        QCOMPARE(p.app->work().searchHit().length, 2);
        p.frame->updateCommands();
        QAction* clear = p.frame->commands().action(Command::ClearHit);
        QVERIFY(clear->isEnabled());
        clear->trigger();
        QVERIFY(!p.app->work().searchHit().exists());
    }

    void singleDigitQuestionAndItsFocus() {
        Program p(Bytes{0x0A, 0x41});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        type(console, 8000, "A");
        p.ui.answer(No);
        click(console, 1002);
        QVERIFY(!p.app->work().searchHit().exists());
        QVERIFY(in<HexBox>(console, 8000)->hasFocus());
        QCOMPARE(p.ui.shown().back().text, std::string("｢A｣ は ｢0A｣と\nみなしてもよろしいですか"));
        p.ui.answer(Yes);
        click(console, 1002);
        QCOMPARE(in<HexBox>(console, 8000)->text(), QString("0A"));
        QCOMPARE(p.app->work().searchHit().start, 0);
    }

    void offsetsInBothByteOrdersAndPastTheEnd() {
        Program p(Bytes(600, 1));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        in<QRadioButton>(console, 1011)->setChecked(true);
        type(console, 8100, "01");
        type(console, 8101, "02");
        QCOMPARE(in<QLabel>(console, 1036)->text(), QString("258"));
        in<QRadioButton>(console, 1012)->setChecked(true);
        QCOMPARE(in<QLabel>(console, 1036)->text(), QString("513"));
        p.app->view().referencePoint = 87;
        click(console, 1004);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});

        type(console, 1000, "300");
        QCOMPARE(in<QLabel>(console, 311)->text(), QString("2C01"));
        in<QRadioButton>(console, 1011)->setChecked(true);
        QCOMPARE(in<QLabel>(console, 311)->text(), QString("12C"));
        p.app->view().referencePoint = 299;
        click(console, 1010);
        QCOMPARE(p.app->work().searchHit().start, 599);
        QCOMPARE(p.app->work().searchHit().length, 1);
        QCOMPARE(p.settings.readText(section::Last, "Off10"), std::string("300"));
        QVERIFY(p.app->view().topRow > 0);

        type(console, 8102, "G");
        QCOMPARE(p.ui.shownIds().back(), msg::EnterHex);
    }

    void decimalOffsetsTakeEveryDigitOfA64BitDistance() {
        Program p(Bytes(600, 1));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        in<QRadioButton>(console, 1011)->setChecked(true);
        type(console, 1000, "4294967311");
        QCOMPARE(in<QLabel>(console, 311)->text(), QString("10000000F"));
        in<QRadioButton>(console, 1012)->setChecked(true);
        QCOMPARE(in<QLabel>(console, 311)->text(), QString("0F00000001"));

        // Nineteen digits are taken, a twentieth is not.
        type(console, 1000, "99999999999999999999");
        QCOMPARE(in<QLineEdit>(console, 1000)->text(), QString("9999999999999999999"));
        // Beyond the largest offset, so beyond the end of the file: refused, never wrapped.
        click(console, 1010);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});
        type(console, 1000, "9223372036854775807");
        p.app->view().referencePoint = 5;
        click(console, 1010);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds().size(), std::size_t{2});
    }

    void hexBoxesOfARowWorkAsOneFieldOfTwoDigitsEach() {
        Program p(Bytes{0x41, 0x42, 0x43});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        // Two digits, then on to the next box; Backspace at a box's start goes back.
        in<HexBox>(console, 8000)->setFocus();
        typeKeys("52494");
        QCOMPARE(boxTexts(console, 8000, 4), (QStringList{"52", "49", "4", ""}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(focusName(), QString("c8001"));

        // "RIFX" typed over box 7 of twenty full replacement boxes takes two boxes, as seen,
        // and the one that is no byte stops replace all before anything is written.
        QGuiApplication::clipboard()->setText(
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13");
        QTest::keyClick(in<HexBox>(console, 8200), Qt::Key_V, Qt::ControlModifier);
        in<HexBox>(console, 8206)->setFocus();
        in<HexBox>(console, 8206)->selectAll();
        typeKeys("RIFX");
        QCOMPARE(boxTexts(console, 8205, 4), (QStringList{"05", "RI", "FX", "08"}));
        click(console, 1007);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::EnterHex});
        QCOMPARE(p.onDisk(), (Bytes{0x41, 0x42, 0x43}));

        // Pasted bytes fill the boxes from the box on; what finds no box is named.
        QGuiApplication::clipboard()->setText("41424344\n4546");
        QTest::keyClick(in<HexBox>(console, 8009), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxTexts(console, 8008, 4), (QStringList{"", "41", "42", "43"}));
        QVERIFY(p.ui.shown().back().text.starts_with("｢44 45 46｣(3バイト)\nは"));
        // The same through the context menu, into the offset row, whose label follows.
        QGuiApplication::clipboard()->setText("01 02");
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste")))
                    a->trigger();
            menu->close();
        });
        HexBox* offsetBox = in<HexBox>(console, 8100);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    offsetBox->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(offsetBox, &menuEvent);
        QCOMPARE(boxTexts(console, 8100, 3), (QStringList{"01", "02", ""}));
        QCOMPARE(in<QLabel>(console, 1036)->text(), QString("258"));
    }

    void bytesPastedIntoALaterBoxAreWhatIsSearchedFor() {
        Program p(Bytes{0x41, 0x42, 0x43});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        QGuiApplication::clipboard()->setText("42 43");
        QTest::keyClick(in<HexBox>(console, 8002), Qt::Key_V, Qt::ControlModifier);
        click(console, 1002);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{});
        QCOMPARE(p.app->work().searchHit().start, 1);
        QCOMPARE(p.app->work().searchHit().length, 2);
        // The offset row reads the same way, and its label says so.
        QGuiApplication::clipboard()->setText("02");
        QTest::keyClick(in<HexBox>(console, 8102), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(in<QLabel>(console, 1036)->text(), QString("2"));
    }

    void textThatShiftJisCannotHoldIsNamedOnce() {
        Program p(Bytes(16, 0));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        // "—" (U+2014) is the JIS dash, 81 5C; Korean and the euro sign are not in Shift-JIS.
        in<QLineEdit>(console, 326)->setText("A한B€—");
        QCOMPARE(boxTexts(console, 8000, 5), (QStringList{"41", "42", "81", "5C", ""}));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::UnheldLeftOut});
        // Typing on does not say it again; a new such character does.
        in<QLineEdit>(console, 326)->setText("A한B€—x");
        QCOMPARE(p.ui.shown().size(), 1u);
        in<QLineEdit>(console, 326)->setText("A한B€—x😀");
        QCOMPARE(p.ui.shown().size(), 2u);
    }

    void recentMenuFillsTheBoxes() {
        Program p(Bytes(16, 0));
        p.settings.writeText(section::Recent, "Search1", "414243");
        // Bytes that are no text show as their digits alone; "&" is no shortcut.
        p.settings.writeText(section::Recent, "Search2", "EEEE");
        p.settings.writeText(section::Recent, "Search3", "0D0A");
        p.settings.writeText(section::Recent, "Search4", "412641");
        SearchReplaceDialog console(*p.app, *p.frame->view());
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                items << a->text();
            menu->actions().front()->trigger();
            menu->close();
        });
        click(console, 314);
        QCOMPARE(items, (QStringList{"414243(ABC)", "EEEE", "0D0A", "412641(A&&A)"}));
        QCOMPARE(in<HexBox>(console, 8002)->text(), QString("43"));
        QCOMPARE(in<HexBox>(console, 8003)->text(), QString());
    }

    void statusBarFollowsTheReferencePointTheDialogsMove() {
        Bytes bytes(0x100, 0);
        bytes[0x92] = 0x64;
        Program p(bytes);
        auto* status = qobject_cast<StatusBar*>(p.frame->statusBar());
        QVERIFY(status);
        {
            SearchReplaceDialog console(*p.app, *p.frame->view());
            type(console, 8000, "64");
            click(console, 1002);
            QCOMPARE(p.app->work().searchHit().start, 0x92);
            // A button's key clicks it a moment later, after the last key event.
            in<QPushButton>(console, 1003)->animateClick();
            QTRY_COMPARE(status->paneText(1), QString("10行"));
            QCOMPARE(status->paneText(2), QString("3列"));
        }
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        in<QPushButton>(editor, 1003)->animateClick();
        QTRY_COMPARE(status->paneText(2), QString("2列"));
    }

    void consoleAndStatusBarReachPastFourGibibytes() {
        Program p(Bytes(16, 0));
        const QString big = p.folder.filePath("big.bin");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize((qint64{1} << 32) + 16));
        file.close();
        QVERIFY(p.app->workflow().openAsNewWork(big.toStdString()));
        auto* status = qobject_cast<StatusBar*>(p.frame->statusBar());
        QVERIFY(status);
        const ViewState& vs = p.app->view();

        SearchReplaceDialog console(*p.app, *p.frame->view());
        type(console, 1000, "4294967312");
        click(console, 1010);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});
        type(console, 1000, "4294967311");
        click(console, 1010);
        QCOMPARE(p.app->work().searchHit().start, Offset{0x10000000F});
        // The last page, whose last data row holds the hit.
        QCOMPARE(vs.topRow, (Row{1} << 28) + 2 - vs.visibleRows);
        click(console, 1003);
        QCOMPARE(vs.referencePoint, Offset{0x10000000F});
        QTRY_COMPARE(status->paneText(3), QString("10000000F (4294967311)"));
        QCOMPARE(status->paneText(1), QString("268435457行"));
        // The address pane asks for room for all of it (the bar gives it as far as the window
        // has room beside the other panes).
        for (const QLabel* pane : status->findChildren<QLabel*>())
            if (pane->text() == status->paneText(3))
                QVERIFY(pane->sizeHint().width() >
                        pane->fontMetrics().horizontalAdvance(pane->text()));
    }

    void replaceButtonsRewriteTheDumpFile() {
        Program p(Bytes{0xAA, 0xAA, 0xAA, 0x07});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        type(console, 8000, "AA");
        type(console, 8001, "AA");
        type(console, 8200, "BB");
        p.ui.answer(No);
        click(console, 1007);
        QCOMPARE(p.onDisk(), (Bytes{0xAA, 0xAA, 0xAA, 0x07}));
        QCOMPARE(p.settings.readText(section::Recent, "Replace0"), std::string("BB"));
        click(console, 1007);
        QCOMPARE(p.onDisk(), (Bytes{0xBB, 0xAA, 0x07}));
        QVERIFY(p.app->work().modified());
        QCOMPARE(p.app->work().dump().size(), 3);

        // The hit's bytes are the pattern once; the second time they are not.
        type(console, 8001, "");
        click(console, 1002);
        QCOMPARE(p.app->work().searchHit().start, 1);
        type(console, 8200, "CC");
        click(console, 1006);
        QCOMPARE(p.onDisk(), (Bytes{0xBB, 0xCC, 0x07}));
        click(console, 1006);
        QCOMPARE(p.ui.shownIds().back(), msg::HitDiffersFromPattern);
    }

    void longWorkShowsAProgressDialogThatCancels() {
        QWidget owner;
        const PassRunner runner = ProgressRunner::runnerFor(&owner, "working");
        bool dialogSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) {
                    dialogSeen = true;
                    auto* cancel = d->findChild<QPushButton*>();
                    QVERIFY(cancel && cancel->text() == QString("中止"));
                    cancel->click();
                }
        });
        poll.start(50);
        bool stopped = false;
        (void)runner([&](const ProgressFn& progress) {
            for (std::int64_t i = 0; progress(i % 100, 100); ++i)
                QThread::msleep(5);
            stopped = true;
            return true;
        });
        QVERIFY(dialogSeen);
        QVERIFY(stopped);

        // Short work ends without any dialog.
        dialogSeen = false;
        (void)runner([](const ProgressFn& progress) { return progress(1, 1); });
        QVERIFY(!dialogSeen);
    }

    void editorShowsTheReferenceRow() {
        Bytes bytes(0x30 + 5);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        Program p(bytes);
        p.app->view().referencePoint = 0x25;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        QCOMPARE(in<QLabel>(editor, 1002)->text(), QString("00000020"));
        QCOMPARE(in<QLabel>(editor, 4505)->text(), QString("■"));
        QCOMPARE(in<QLabel>(editor, 4504)->text(), QString("□"));
        QCOMPARE(in<HexBox>(editor, 4400)->text(), QString("20"));
        QVERIFY(!in<QPushButton>(editor, 1)->isEnabled());

        // 0x35 is past the last byte: no move down.
        click(editor, 1024);
        QCOMPARE(in<QLabel>(editor, 1002)->text(), QString("00000020"));
        click(editor, 1003);
        click(editor, 1003);
        QCOMPARE(p.app->view().referencePoint, 0x23);
        QCOMPARE(in<QLabel>(editor, 4503)->text(), QString("■"));
        click(editor, 1024);
        QCOMPARE(in<QLabel>(editor, 1002)->text(), QString("00000030"));
        QCOMPARE(p.app->view().referencePoint, 0x33);
        QVERIFY(in<HexBox>(editor, 4404)->isEnabled());
        QVERIFY(!in<HexBox>(editor, 4405)->isEnabled());
        click(editor, 1025);
        QCOMPARE(p.app->view().referencePoint, 0x34);
        click(editor, 1025);
        QCOMPARE(p.app->view().referencePoint, 0x34);
        click(editor, 1024);
        QCOMPARE(p.app->view().referencePoint, 0x34);
    }

    void editorTakesPastedBytesUpToTheRowsLastByte() {
        Program p(Bytes(0x25, 0x11));
        p.app->view().referencePoint = 0x21;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        QGuiApplication::clipboard()->setText("01 02 03");
        QTest::keyClick(in<HexBox>(editor, 4403), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxTexts(editor, 4403, 3), (QStringList{"01", "02", ""}));
        QCOMPARE(p.ui.shown().back().id, msg::PastedBytesLeftOver);
        QVERIFY(editor.changed());
    }

    void editorWritesTheRowInPlace() {
        Program p(Bytes(0x25, 0x11));
        p.app->view().referencePoint = 0x21;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        type(editor, 4401, "7");
        QVERIFY(in<QPushButton>(editor, 1)->isEnabled());
        // Left keeps the edit; writing it writes the single digit as 07.
        click(editor, 1003);
        click(editor, 1003);
        QCOMPARE(p.app->view().referencePoint, 0x20);
        QVERIFY(editor.changed());
        click(editor, 1);
        Bytes expected(0x25, 0x11);
        expected[0x21] = 0x07;
        QCOMPARE(p.onDisk(), expected);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskWriteRow});
        QVERIFY(p.app->work().modified());
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        // The write is a step of the history: Ctrl+Z writes the old row back, Ctrl+Y the new.
        p.frame->updateCommands();
        QCOMPARE(p.frame->commands().action(Command::Undo)->text(),
                 QString("元に戻す: 00000020 の行を Binary編集"));
        p.frame->activateWindow();
        QTest::keyClick(p.frame.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.onDisk(), Bytes(0x25, 0x11));
        QTest::keyClick(p.frame.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(p.onDisk(), expected);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskWriteRow});
    }

    void editorRefusesBoxesWithoutAByteAndDropsEditsOnMovesAnsweredNo() {
        Program p(Bytes(0x40, 0x11));
        p.app->view().referencePoint = 0x21;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        type(editor, 4402, "");
        click(editor, 1);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::EnterHex});
        QCOMPARE(p.onDisk(), Bytes(0x40, 0x11));

        type(editor, 4402, "55");
        p.ui.answer(No);
        click(editor, 1001);
        QCOMPARE(in<QLabel>(editor, 1002)->text(), QString("00000010"));
        QCOMPARE(p.app->view().referencePoint, 0x11);
        QVERIFY(!editor.changed());
        QCOMPARE(p.onDisk(), Bytes(0x40, 0x11));
        QCOMPARE(in<HexBox>(editor, 4402)->text(), QString("11"));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
