/*
 * Drives the search-and-replace console and the binary editor on a main window opened over a dump
 * file. The tests check what the boxes show, what goes into the settings, what is written to the
 * file and which messages are raised. Program wraps the test rig so each test starts from given
 * bytes and can read the file back. The rig's ui records the ids and texts of shown messages and
 * is told how to answer questions. The helpers reach controls through each dialog's Control enum,
 * click only enabled buttons and type key by key, so focus moves between hex boxes as it does for
 * a user.
 */
#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/search/hexboxrow.h"
#include "core/settings/settings.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "programrig.h"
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
#include <QtTest>

#include <fstream>

using namespace byzel;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The main window on a dump file of these bytes.
struct Program : testing::ProgramRig {
    // Writes the bytes as the dump file the rig opens; the iterator-range string carries every
    // byte, zeros included.
    explicit Program(const Bytes& bytes)
        : ProgramRig(testing::ProgramStart().dump(std::string(bytes.begin(), bytes.end()))) {}
    // Reads the whole dump file back in binary mode, so tests compare what was written to disk
    // rather than the work in memory.
    Bytes onDisk() const {
        std::ifstream in(dumpPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

using Console = SearchReplaceDialog::Control;
using Editor = BinaryEditorDialog::Control;

// A control of the console or of the binary editor.
template <typename T = QWidget, typename Dialog>
T* in(const Dialog& dialog, typename Dialog::Control control) {
    // qobject_cast yields null when the control is missing or of another type. The warning names
    // the enum value, so a failure can be traced to the control that was asked for.
    auto* w = qobject_cast<T*>(dialog.control(control));
    if (!w)
        qWarning("no control %d", static_cast<int>(control));
    return w;
}

template <typename Dialog> void click(const Dialog& dialog, typename Dialog::Control control) {
    auto* b = in<QPushButton>(dialog, control);
    // QVERIFY fails the test but returns only from this helper, so the calling test goes on after
    // a failed click.
    QVERIFY(b && b->isEnabled());
    b->click();
}

// Replaces the box's text as the user would, key by key.
void type(QLineEdit* box, const QString& text) {
    // Puts the cursor at the end without selecting, then deletes backwards one key at a time. An
    // empty box gets no key before the new text is typed.
    box->end(false);
    while (!box->text().isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Keys as the user types them: each to the widget that has the focus at the time.
void typeKeys(const QString& keys) {
    // Sending each character on its own lets a full box pass focus to the next one, and the
    // following character goes there.
    for (QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// Yields an empty name when nothing has focus, so a comparison fails plainly instead of
// dereferencing null.
QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Collects the texts of count boxes of one row, starting at box first, so a run of boxes can be
// compared at once.
QStringList boxTexts(const SearchReplaceDialog& console, int rowId, int first, int count) {
    QStringList texts;
    for (int i = first; i < first + count; ++i)
        texts << console.rowBox(rowId, i)->text();
    return texts;
}

// Does the same for the editor's byte boxes, which form a single row.
QStringList boxTexts(const BinaryEditorDialog& editor, int first, int count) {
    QStringList texts;
    for (int i = first; i < first + count; ++i)
        texts << editor.byteBox(i)->text();
    return texts;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void consoleStartsFromStoredBoxesAndTextFillsThem() {
        Program p(Bytes(64, 0));
        // Stored values fill the console: the lowercase 4a shows as 4A, and an Endian of 2 selects
        // little endian. Rejecting after choosing big endian still stores 1.
        p.settings.writeText(section::Last, "8000", "4a");
        p.settings.writeText(section::Last, "8101", "FF");
        p.settings.writeText(section::Last, "Off10", "12");
        p.settings.writeInt(section::Last, "Endian", 2);
        SearchReplaceDialog console(*p.app, *p.frame->view());
        QCOMPARE(console.rowBox(kSearchRowId, 0)->text(), QString("4A"));
        QCOMPARE(console.rowBox(kOffsetRowId, 1)->text(), QString("FF"));
        QCOMPARE(in<QLineEdit>(console, Console::DecimalOffset)->text(), QString("12"));
        QVERIFY(in<QRadioButton>(console, Console::LittleEndian)->isChecked());
        QVERIFY(!in<QPushButton>(console, Console::ReplaceCurrent)->isEnabled());
        QVERIFY(console.rowBox(kSearchRowId, 0)->alignment() & Qt::AlignHCenter);

        // Text fills the search boxes one byte per box, so the twelfth character, L, lands in box
        // 11 as 4C.
        in<QLineEdit>(console, Console::SearchText)->setText("ABCDEFGHIJKLMNOP");
        QCOMPARE(console.rowBox(kSearchRowId, 11)->text(), QString("4C"));
        // あ becomes the two bytes 82 A0, and the shorter text empties the boxes after them.
        in<QLineEdit>(console, Console::SearchText)->setText("あ");
        QCOMPARE(console.rowBox(kSearchRowId, 0)->text(), QString("82"));
        QCOMPARE(console.rowBox(kSearchRowId, 1)->text(), QString("A0"));
        QCOMPARE(console.rowBox(kSearchRowId, 2)->text(), QString());
        // Typed digits are shown in uppercase.
        type(console.rowBox(kReplaceRowId, 0), "ab");
        QCOMPARE(console.rowBox(kReplaceRowId, 0)->text(), QString("AB"));
        // Copy-to-replace takes over the search boxes' bytes in place of what the replace row
        // held, and clear-replace empties that row.
        click(console, Console::CopyToReplace);
        QCOMPARE(console.rowBox(kReplaceRowId, 1)->text(), QString("A0"));
        QCOMPARE(console.rowBox(kReplaceRowId, 0)->text(), QString("82"));
        click(console, Console::ClearReplace);
        QCOMPARE(console.rowBox(kReplaceRowId, 0)->text(), QString());

        in<QRadioButton>(console, Console::BigEndian)->setChecked(true);
        console.reject();
        QCOMPARE(p.settings.readInt(section::Last, "Endian"), 1);
    }

    void searchesBothWaysAndTheHitOutlivesTheConsole() {
        // Three AA bytes hold the two-byte pattern at 0 and again at 1. Searching down finds both,
        // so matches may overlap.
        Program p(Bytes{0xAA, 0xAA, 0xAA});
        {
            SearchReplaceDialog console(*p.app, *p.frame->view());
            type(console.rowBox(kSearchRowId, 0), "AA");
            type(console.rowBox(kSearchRowId, 1), "AA");
            click(console, Console::SearchDown);
            QCOMPARE(p.app->work().searchHit().start, 0);
            QVERIFY(in<QPushButton>(console, Console::ReplaceCurrent)->isEnabled());
            click(console, Console::SearchDown);
            QCOMPARE(p.app->work().searchHit().start, 1);
            // From 1, the first search up reaches 0 and the second finds nothing. That raises a
            // single not-found message and keeps the hit at 0.
            click(console, Console::SearchUp);
            click(console, Console::SearchUp);
            QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::NotFound});
            QCOMPARE(p.app->work().searchHit().start, 0);
            // The searched pattern is kept in the recent list as its hex digits.
            QCOMPARE(p.settings.readText(section::Recent, "Search0"), std::string("AAAA"));
            // Hit-to-reference moves the reference point from 2 to the hit's start, 0.
            p.app->view().referencePoint = 2;
            click(console, Console::HitToReference);
            QCOMPARE(p.app->view().referencePoint, 0);
        }
        // After the console is destroyed, the hit stays in the work with its two-byte length, and
        // the main window's clear-hit command removes it.
        QCOMPARE(p.app->work().searchHit().length, 2);
        // updateCommands refreshes the actions' enabled state from the current work before that
        // state is checked.
        p.frame->updateCommands();
        QAction* clear = p.frame->commands().action(Command::ClearHit);
        QVERIFY(clear->isEnabled());
        clear->trigger();
        QVERIFY(!p.app->work().searchHit().exists());
    }

    void singleDigitQuestionAndItsFocus() {
        // 0A sits at offset 0 and 41 at offset 1, so a hit at 0 shows the single digit A was read
        // as 0A.
        Program p(Bytes{0x0A, 0x41});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        type(console.rowBox(kSearchRowId, 0), "A");
        // Answering No to the single-digit question stops the search and puts focus back in the
        // box. Answering Yes rewrites the box as 0A and searches.
        p.ui.answer(No);
        click(console, Console::SearchDown);
        QVERIFY(!p.app->work().searchHit().exists());
        QVERIFY(console.rowBox(kSearchRowId, 0)->hasFocus());
        QCOMPARE(p.ui.shown().back().text, std::string("｢A｣ は ｢0A｣と\nみなしてもよろしいですか"));
        p.ui.answer(Yes);
        click(console, Console::SearchDown);
        QCOMPARE(console.rowBox(kSearchRowId, 0)->text(), QString("0A"));
        QCOMPARE(p.app->work().searchHit().start, 0);
    }

    void offsetsInBothByteOrdersAndPastTheEnd() {
        // All 600 bytes are 01, and the offsets entered here are counted from the reference point.
        Program p(Bytes(600, 1));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        in<QRadioButton>(console, Console::BigEndian)->setChecked(true);
        // The boxes 01 02 read as 0x0102 = 258 in big endian and as 0x0201 = 513 in little endian.
        type(console.rowBox(kOffsetRowId, 0), "01");
        type(console.rowBox(kOffsetRowId, 1), "02");
        QCOMPARE(in<QLabel>(console, Console::OffsetValue)->text(), QString("258"));
        in<QRadioButton>(console, Console::LittleEndian)->setChecked(true);
        QCOMPARE(in<QLabel>(console, Console::OffsetValue)->text(), QString("513"));
        // 87 + 513 = 600 is one past the last byte, 599, so the jump is refused with a past-end
        // message and no hit.
        p.app->view().referencePoint = 87;
        click(console, Console::GotoHex);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});

        // 300 is 0x12C. Little endian shows its bytes as 2C01, and big endian shows the digits
        // without a leading zero.
        type(in<QLineEdit>(console, Console::DecimalOffset), "300");
        QCOMPARE(in<QLabel>(console, Console::OffsetBytes)->text(), QString("2C01"));
        in<QRadioButton>(console, Console::BigEndian)->setChecked(true);
        QCOMPARE(in<QLabel>(console, Console::OffsetBytes)->text(), QString("12C"));
        // 299 + 300 lands on the last byte, 599. The hit is one byte long, the decimal text is
        // stored, and the view scrolls down to show it.
        p.app->view().referencePoint = 299;
        click(console, Console::GotoDecimal);
        QCOMPARE(p.app->work().searchHit().start, 599);
        QCOMPARE(p.app->work().searchHit().length, 1);
        QCOMPARE(p.settings.readText(section::Last, "Off10"), std::string("300"));
        QVERIFY(p.app->view().topRow > 0);

        // A non-hex character in a box raises the enter-hex message at once.
        type(console.rowBox(kOffsetRowId, 2), "G");
        QCOMPARE(p.ui.shownIds().back(), msg::EnterHex);
    }

    void decimalOffsetsTakeEveryDigitOfA64BitDistance() {
        Program p(Bytes(600, 1));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        in<QRadioButton>(console, Console::BigEndian)->setChecked(true);
        // 4294967311 is 0x10000000F, which needs a fifth byte. Big endian shows nine digits, and
        // little endian shows the five bytes 0F 00 00 00 01.
        type(in<QLineEdit>(console, Console::DecimalOffset), "4294967311");
        QCOMPARE(in<QLabel>(console, Console::OffsetBytes)->text(), QString("10000000F"));
        in<QRadioButton>(console, Console::LittleEndian)->setChecked(true);
        QCOMPARE(in<QLabel>(console, Console::OffsetBytes)->text(), QString("0F00000001"));

        // Nineteen digits are taken, a twentieth is not.
        type(in<QLineEdit>(console, Console::DecimalOffset), "99999999999999999999");
        QCOMPARE(in<QLineEdit>(console, Console::DecimalOffset)->text(),
                 QString("9999999999999999999"));
        // Beyond the largest offset, so beyond the end of the file: refused, never wrapped.
        click(console, Console::GotoDecimal);
        // 9999999999999999999 is above the largest signed 64-bit value, 9223372036854775807, so it
        // is refused as past the end.
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});
        // 5 plus 9223372036854775807 lies beyond the signed 64-bit range. That jump is refused
        // too, giving a second message and no hit.
        type(in<QLineEdit>(console, Console::DecimalOffset), "9223372036854775807");
        p.app->view().referencePoint = 5;
        click(console, Console::GotoDecimal);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds().size(), std::size_t{2});
    }

    void hexBoxesOfARowWorkAsOneFieldOfTwoDigitsEach() {
        Program p(Bytes{0x41, 0x42, 0x43});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        // Two digits, then on to the next box; Backspace at a box's start goes back.
        console.rowBox(kSearchRowId, 0)->setFocus();
        // Five keys fill 52 and 49, then put 4 in box 2. The first Backspace deletes the 4, and
        // the second, at the start of the now empty box, moves focus back to box 1.
        typeKeys("52494");
        QCOMPARE(boxTexts(console, kSearchRowId, 0, 4), (QStringList{"52", "49", "4", ""}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(focusName(), QString("searchBox1"));

        // "RIFX" typed over box 7 of twenty full replacement boxes takes two boxes, as seen,
        // and the one that is no byte stops replace all before anything is written.
        QGuiApplication::clipboard()->setText(
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13");
        // Ctrl+V in box 0 spreads the twenty pasted bytes over boxes 0 to 19, filling the row.
        QTest::keyClick(console.rowBox(kReplaceRowId, 0), Qt::Key_V, Qt::ControlModifier);
        console.rowBox(kReplaceRowId, 6)->setFocus();
        // With box 6 selected, RI takes the place of 06, and after the focus moves on, FX takes
        // the place of 07 in box 7.
        console.rowBox(kReplaceRowId, 6)->selectAll();
        typeKeys("RIFX");
        QCOMPARE(boxTexts(console, kReplaceRowId, 5, 4), (QStringList{"05", "RI", "FX", "08"}));
        // Replace-all checks the boxes before writing. The box that holds no byte raises
        // enter-hex, and the file keeps its three bytes.
        click(console, Console::ReplaceAll);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::EnterHex});
        QCOMPARE(p.onDisk(), (Bytes{0x41, 0x42, 0x43}));

        // Pasted bytes fill the boxes from the box on; what finds no box is named.
        QGuiApplication::clipboard()->setText("41424344\n4546");
        QTest::keyClick(console.rowBox(kSearchRowId, 9), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxTexts(console, kSearchRowId, 8, 4), (QStringList{"", "41", "42", "43"}));
        QVERIFY(p.ui.shown().back().text.starts_with("｢44 45 46｣(3バイト)\nは"));
        // The same through the context menu, into the offset row, whose label follows.
        QGuiApplication::clipboard()->setText("01 02");
        // The context menu runs its own event loop inside sendEvent, so a zero-delay timer is what
        // finds the popup. The timer triggers the standard Paste entry by its translated text and
        // closes the menu.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste")))
                    a->trigger();
            menu->close();
        });
        HexBox* offsetBox = console.rowBox(kOffsetRowId, 0);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    offsetBox->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(offsetBox, &menuEvent);
        QCOMPARE(boxTexts(console, kOffsetRowId, 0, 3), (QStringList{"01", "02", ""}));
        // 01 02 fill the offset row's first two boxes, and the label follows at once: 0x0102 =
        // 258.
        QCOMPARE(in<QLabel>(console, Console::OffsetValue)->text(), QString("258"));
    }

    void bytesPastedIntoALaterBoxAreWhatIsSearchedFor() {
        Program p(Bytes{0x41, 0x42, 0x43});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        console.show();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        QGuiApplication::clipboard()->setText("42 43");
        // Pasting into box 2 leaves boxes 0 and 1 empty. The search skips them and finds 42 43 at
        // offset 1 without any message.
        QTest::keyClick(console.rowBox(kSearchRowId, 2), Qt::Key_V, Qt::ControlModifier);
        click(console, Console::SearchDown);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{});
        QCOMPARE(p.app->work().searchHit().start, 1);
        QCOMPARE(p.app->work().searchHit().length, 2);
        // The offset row reads the same way, and its label says so.
        QGuiApplication::clipboard()->setText("02");
        // A single 02 in box 2 of the offset row reads as 2.
        QTest::keyClick(console.rowBox(kOffsetRowId, 2), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(in<QLabel>(console, Console::OffsetValue)->text(), QString("2"));
    }

    void textThatShiftJisCannotHoldIsNamedOnce() {
        Program p(Bytes(16, 0));
        SearchReplaceDialog console(*p.app, *p.frame->view());
        // "—" (U+2014) is the JIS dash, 81 5C; Korean and the euro sign are not in Shift-JIS.
        in<QLineEdit>(console, Console::SearchText)->setText("A한B€—");
        // Characters Shift-JIS cannot hold are dropped: A, B and the dash give 41 42 81 5C, and
        // one message names what was left out.
        QCOMPARE(boxTexts(console, kSearchRowId, 0, 5), (QStringList{"41", "42", "81", "5C", ""}));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::UnheldLeftOut});
        // Typing on does not say it again; a new such character does.
        in<QLineEdit>(console, Console::SearchText)->setText("A한B€—x");
        QCOMPARE(p.ui.shown().size(), 1u);
        in<QLineEdit>(console, Console::SearchText)->setText("A한B€—x😀");
        QCOMPARE(p.ui.shown().size(), 2u);
    }

    void recentMenuFillsTheBoxes() {
        Program p(Bytes(16, 0));
        // Entries whose bytes are text show that text after the digits.
        p.settings.writeText(section::Recent, "Search1", "414243");
        // Bytes that are no text show as their digits alone; "&" is no shortcut.
        p.settings.writeText(section::Recent, "Search2", "EEEE");
        p.settings.writeText(section::Recent, "Search3", "0D0A");
        p.settings.writeText(section::Recent, "Search4", "412641");
        SearchReplaceDialog console(*p.app, *p.frame->view());
        QStringList items;
        // The recent button opens a menu with its own event loop, so the timer reads the entries
        // and picks the first one, 414243.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                items << a->text();
            menu->actions().front()->trigger();
            menu->close();
        });
        click(console, Console::SearchRecent);
        QCOMPARE(items, (QStringList{"414243(ABC)", "EEEE", "0D0A", "412641(A&&A)"}));
        // Picking that entry fills boxes 0 to 2 with its bytes and leaves box 3 empty.
        QCOMPARE(console.rowBox(kSearchRowId, 2)->text(), QString("43"));
        QCOMPARE(console.rowBox(kSearchRowId, 3)->text(), QString());
    }

    void statusBarFollowsTheReferencePointTheDialogsMove() {
        // 0x92 lies in the tenth 16-byte row at the third column, counting both from one, which is
        // what the status panes show.
        Bytes bytes(0x100, 0);
        bytes[0x92] = 0x64;
        Program p(bytes);
        auto* status = qobject_cast<StatusBar*>(p.frame->statusBar());
        QVERIFY(status);
        {
            SearchReplaceDialog console(*p.app, *p.frame->view());
            type(console.rowBox(kSearchRowId, 0), "64");
            click(console, Console::SearchDown);
            QCOMPARE(p.app->work().searchHit().start, 0x92);
            // A button's key clicks it a moment later, after the last key event.
            in<QPushButton>(console, Console::HitToReference)->animateClick();
            // QTRY_COMPARE keeps processing events until the delayed click has moved the reference
            // point and the bar has updated, or until it times out.
            QTRY_COMPARE(status->paneText(1), QString("10行"));
            QCOMPARE(status->paneText(2), QString("3列"));
        }
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        // The editor's Left moves the reference point one byte back, from 0x92 to 0x91, so the
        // column pane shows 2.
        in<QPushButton>(editor, Editor::Left)->animateClick();
        QTRY_COMPARE(status->paneText(2), QString("2列"));
    }

    void consoleAndStatusBarReachPastFourGibibytes() {
        Program p(Bytes(16, 0));
        const QString big = p.folder.filePath("big.bin");
        QFile file(big);
        // Resizing the new file makes it 4 GiB plus 16 bytes long, so its offsets need more than
        // 32 bits.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize((qint64{1} << 32) + 16));
        file.close();
        QVERIFY(p.app->workflow().openAsNewWork(big.toStdString()));
        auto* status = qobject_cast<StatusBar*>(p.frame->statusBar());
        QVERIFY(status);
        const ViewState& vs = p.app->view();

        SearchReplaceDialog console(*p.app, *p.frame->view());
        // 4294967312 is the file's size and is refused as past the end. One less, the last byte
        // 0x10000000F, becomes the hit.
        type(in<QLineEdit>(console, Console::DecimalOffset), "4294967312");
        click(console, Console::GotoDecimal);
        QVERIFY(!p.app->work().searchHit().exists());
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OffsetPastEnd});
        type(in<QLineEdit>(console, Console::DecimalOffset), "4294967311");
        click(console, Console::GotoDecimal);
        QCOMPARE(p.app->work().searchHit().start, Offset{0x10000000F});
        // The last page, whose last data row holds the hit.
        QCOMPARE(vs.topRow, (Row{1} << 28) + 2 - vs.visibleRows);
        click(console, Console::HitToReference);
        QCOMPARE(vs.referencePoint, Offset{0x10000000F});
        // The address pane shows hex and decimal, and the row pane shows 0x10000000F / 16 + 1 =
        // 268435457.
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
        // Three AA bytes followed by 07: the two-byte pattern AA AA matches at 0 and, overlapping,
        // at 1.
        Program p(Bytes{0xAA, 0xAA, 0xAA, 0x07});
        SearchReplaceDialog console(*p.app, *p.frame->view());
        type(console.rowBox(kSearchRowId, 0), "AA");
        type(console.rowBox(kSearchRowId, 1), "AA");
        type(console.rowBox(kReplaceRowId, 0), "BB");
        // Answering No to replace-all leaves the file as it was, though the replacement is already
        // stored in the recent list.
        p.ui.answer(No);
        click(console, Console::ReplaceAll);
        QCOMPARE(p.onDisk(), (Bytes{0xAA, 0xAA, 0xAA, 0x07}));
        QCOMPARE(p.settings.readText(section::Recent, "Replace0"), std::string("BB"));
        // Replacing two bytes with one shrinks the file. Once the match at 0 becomes BB, the rest,
        // AA 07, holds no further match, leaving BB AA 07 and a size of 3.
        click(console, Console::ReplaceAll);
        QCOMPARE(p.onDisk(), (Bytes{0xBB, 0xAA, 0x07}));
        QVERIFY(p.app->work().modified());
        QCOMPARE(p.app->work().dump().size(), 3);

        // The hit's bytes are the pattern once; the second time they are not.
        type(console.rowBox(kSearchRowId, 1), "");
        // In BB AA 07 the one-byte pattern AA is found at 1. Replacing it with CC works once, and
        // the second try meets CC where the pattern should be.
        click(console, Console::SearchDown);
        QCOMPARE(p.app->work().searchHit().start, 1);
        type(console.rowBox(kReplaceRowId, 0), "CC");
        click(console, Console::ReplaceCurrent);
        QCOMPARE(p.onDisk(), (Bytes{0xBB, 0xCC, 0x07}));
        click(console, Console::ReplaceCurrent);
        QCOMPARE(p.ui.shownIds().back(), msg::HitDiffersFromPattern);
    }

    void longWorkShowsAProgressDialogThatCancels() {
        QWidget owner;
        // runnerFor builds a runner that shows a progress dialog on owner with the text working.
        // Every 50 ms the poll clicks the cancel button of any visible progress dialog and checks
        // its label.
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
        // Each byte equals its own offset, 0x00 to 0x34, so a box's text tells which byte it
        // shows.
        Bytes bytes(0x30 + 5);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        Program p(bytes);
        p.app->view().referencePoint = 0x25;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        // Reference point 0x25 puts the editor on row 0x20, with the filled mark on column 5 and
        // hollow marks on the other columns.
        QCOMPARE(in<QLabel>(editor, Editor::RowAddress)->text(), QString("00000020"));
        QCOMPARE(editor.mark(5)->text(), QString("■"));
        QCOMPARE(editor.mark(4)->text(), QString("□"));
        QCOMPARE(editor.byteBox(0)->text(), QString("20"));
        // Write stays disabled until a box has changed.
        QVERIFY(!in<QPushButton>(editor, Editor::Write)->isEnabled());

        // 0x35 is past the last byte: no move down.
        click(editor, Editor::Down);
        QCOMPARE(in<QLabel>(editor, Editor::RowAddress)->text(), QString("00000020"));
        click(editor, Editor::Left);
        click(editor, Editor::Left);
        QCOMPARE(p.app->view().referencePoint, 0x23);
        QCOMPARE(editor.mark(3)->text(), QString("■"));
        // Down from 0x23 goes to 0x33 on row 0x30. Boxes past 0x34 are disabled, and Right or Down
        // at that last byte leaves the reference point where it is.
        click(editor, Editor::Down);
        QCOMPARE(in<QLabel>(editor, Editor::RowAddress)->text(), QString("00000030"));
        QCOMPARE(p.app->view().referencePoint, 0x33);
        QVERIFY(editor.byteBox(4)->isEnabled());
        QVERIFY(!editor.byteBox(5)->isEnabled());
        click(editor, Editor::Right);
        QCOMPARE(p.app->view().referencePoint, 0x34);
        click(editor, Editor::Right);
        QCOMPARE(p.app->view().referencePoint, 0x34);
        click(editor, Editor::Down);
        QCOMPARE(p.app->view().referencePoint, 0x34);
    }

    void editorTakesPastedBytesUpToTheRowsLastByte() {
        // Row 0x20 of this 0x25-byte file holds only the bytes 0x20 to 0x24, in boxes 0 to 4.
        Program p(Bytes(0x25, 0x11));
        p.app->view().referencePoint = 0x21;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        QGuiApplication::clipboard()->setText("01 02 03");
        // Pasting three bytes into box 3 fills boxes 3 and 4. The third byte has no box and is
        // reported as left over, and box 5 stays empty.
        QTest::keyClick(editor.byteBox(3), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxTexts(editor, 3, 3), (QStringList{"01", "02", ""}));
        QCOMPARE(p.ui.shown().back().id, msg::PastedBytesLeftOver);
        QVERIFY(editor.changed());
    }

    void editorWritesTheRowInPlace() {
        Program p(Bytes(0x25, 0x11));
        p.app->view().referencePoint = 0x21;
        BinaryEditorDialog editor(*p.app, *p.frame->view());
        // A single digit enables Write. Moving left twice keeps the edit while the reference point
        // goes to 0x20.
        type(editor.byteBox(1), "7");
        QVERIFY(in<QPushButton>(editor, Editor::Write)->isEnabled());
        // Left keeps the edit; writing it writes the single digit as 07.
        click(editor, Editor::Left);
        click(editor, Editor::Left);
        QCOMPARE(p.app->view().referencePoint, 0x20);
        QVERIFY(editor.changed());
        // Writing asks once, puts 07 at 0x21 on disk, marks the work modified and closes the
        // editor as accepted.
        click(editor, Editor::Write);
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
        // The main window is activated so Ctrl+Z and Ctrl+Y reach its shortcuts. Neither raises
        // another message.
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
        // An empty box holds no byte, so Write raises enter-hex and writes nothing.
        type(editor.byteBox(2), "");
        click(editor, Editor::Write);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::EnterHex});
        QCOMPARE(p.onDisk(), Bytes(0x40, 0x11));

        type(editor.byteBox(2), "55");
        // With an edit pending and the question answered No, Up moves to row 0x10 at 0x11 and
        // drops the edit. Box 2 then shows that row's byte, 11.
        p.ui.answer(No);
        click(editor, Editor::Up);
        QCOMPARE(in<QLabel>(editor, Editor::RowAddress)->text(), QString("00000010"));
        QCOMPARE(p.app->view().referencePoint, 0x11);
        QVERIFY(!editor.changed());
        QCOMPARE(p.onDisk(), Bytes(0x40, 0x11));
        QCOMPARE(editor.byteBox(2)->text(), QString("11"));
    }
};

// QTEST_MAIN creates the application and runs each private slot in declaration order as a test.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
