/*
 * Tests the marker features through the GUI: the property dialog, the move dialog, the management
 * list, the bulk remarks editor, and the marker context menus and commands. Each test builds a
 * Program rig over a 256-byte counting dump and adds markers. It then drives a dialog or command
 * directly or through simulated keys and mouse clicks. Finally it checks the marker table, the
 * work's modified flag, the rig's last recorded repaint region and the messages its ui recorded.
 * The helpers read menu item texts, find actions by the id in their data, and walk open popup
 * menus. main installs a HandlerWatchApplication so one test can check that no watched menu was
 * destroyed inside its own handler.
 */
#include "app/byzelapp.h"
#include "core/markers/markernudge.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "handlerwatch.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "markers/bulkremarksdialog.h"
#include "markers/colorpickbutton.h"
#include "markers/markercommands.h"
#include "markers/markerlistdialog.h"
#include "markers/markerlistmodel.h"
#include "markers/markerpropertiesdialog.h"
#include "markers/movemarkersdialog.h"
#include "programrig.h"
#include "tools/occurrencesdialog.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

using namespace byzel;

namespace {

// 0x100 is 256 bytes, so valid offsets run from 0 to 0xFF and kDumpSize - 1 is the last byte; the
// past-the-end tests place markers beyond it.
constexpr Offset kDumpSize = 0x100;

// A program on an unnamed work over a dump file of kDumpSize bytes, its window not yet shown.
struct Program : testing::ProgramRig {
    // noWindow leaves the frame unshown, so tests that need the view, menus or clipboard commands
    // call show() first.
    Program()
        : ProgramRig(testing::ProgramStart().dump(testing::countingBytes(kDumpSize)).noWindow()) {}
    // Each pair is an inclusive start and end: {0x10, 0x1F} has a length of 0x10 bytes. Markers
    // are appended in the order given, and that order gives their numbers in the tests.
    void addMarkers(std::initializer_list<std::pair<Offset, Offset>> ranges,
                    ColorRef color = 0x0000FF) {
        for (auto [s, e] : ranges)
            markers().append(s, e, color);
    }
    // Each test that uses this has already called show().
    MarkerCommands& commands() { return frame->markerCommands(); }
    // Tests read this flag to tell whether an action changed the work or was refused.
    [[nodiscard]] bool modified() const { return app->work().modified(); }
};

// Copies the remark into a std::string so QCOMPARE can compare it with literals that contain raw
// bytes such as CR LF.
std::string remarkOf(const MarkerTable& t, int i) {
    return std::string(t[i].remarkText());
}

// Lists only the menu's own level. A submenu entry appears under its own text, and its items are
// read separately through that entry's menu().
QStringList itemTexts(const QMenu* menu) {
    // Each separator is written as "-", so an expected list shows where the groups break.
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Searches depth-first, so an item inside a submenu is found too. The id is compared as an int
// against the action's data, which lets the same helper serve MarkerMenuCommand and the list
// dialog's commands. Returns nullptr when nothing matches.
template <typename Id> QAction* actionOf(const QMenu* menu, Id id) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            if (QAction* inner = actionOf(a->menu(), id))
                return inner;
        // An action whose data is empty converts to 0. Skipping separators keeps them from
        // matching an id whose value is 0.
        if (!a->isSeparator() && a->data().toInt() == static_cast<int>(id))
            return a;
    }
    return nullptr;
}

// How a context menu's item is chosen: by its key, or by clicking it.
enum class Choice { Key, Click };

// A step through a context menu: the item's key, and its command or none for a submenu.
using MenuStep = std::pair<Qt::Key, std::optional<MarkerMenuCommand>>;

// Chooses the item of the open context menu reached through keys or commands, submenus on the
// way included, the way a user does it.
void chooseFromMenu(Choice choice, const std::vector<MenuStep>& path) {
    // Holds the popup handled in the previous step. Waiting until the active popup differs from it
    // ensures the next step acts on the submenu just opened and not on its parent.
    QWidget* previous = nullptr;
    for (const auto& [key, id] : path) {
        // A submenu opens a moment after its entry was clicked.
        QTRY_VERIFY(QApplication::activePopupWidget() != previous);
        // A QVERIFY failure here returns from this helper only; the failure is still recorded for
        // the running test.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        previous = menu;
        // Each menu reached is registered with the application's handler watch, whose
        // destroyedInHandler() count the long-work test expects to stay 0.
        testing::HandlerWatchApplication::instance().watch(menu);
        if (choice == Choice::Key) {
            // The key is the item's mnemonic letter, the one after & in its text, such as R for
            // "(&R)".
            QTest::keyClick(menu, key);
        } else {
            QAction* item = nullptr;
            // For a command, this picks the action whose data holds that command. For nullopt it
            // picks an action that owns a submenu. The loop does not stop early, so the last match
            // wins.
            for (QAction* a : menu->actions())
                if (id ? a->data().toInt() == static_cast<int>(*id) : a->menu() != nullptr)
                    item = a;
            QVERIFY(item);
            // Clicks the centre of the item's own rectangle, as a user would.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
    }
}

} // namespace

// QTest runs each private slot as one test. Every slot builds its own Program, so no marker table
// or modified flag carries over from one test to the next.
class TestMarkers : public QObject {
    Q_OBJECT

private slots:
    // Markers are 0x10–0x1F, the single byte 0x20 and 0x30–0xFF. The six address texts are start,
    // end and length in hex, then the same three in decimal: 0x1F − 0x10 + 1 = 0x10, shown as "10"
    // and as 16.
    void propertyDialogShowsTheRangeAndNudgesIntoFreeBytesOnly() {
        Program p;
        p.addMarkers({{0x10, 0x1F}, {0x20, 0x20}, {0x30, kDumpSize - 1}});
        MarkerPropertiesDialog first(p.editing(), 0);
        QCOMPARE(first.windowTitle(), QString("マーカのプロパティ № 1"));
        QCOMPARE(first.addressTexts(),
                 (QStringList{"00000010", "0000001F", "10", "16", "31", "16"}));

        // Adjacent to the next marker: the end cannot grow; the start can.
        first.nudgeButton(MarkerNudge::EndLater)->click();
        QVERIFY(!p.modified());
        QCOMPARE(p.markers()[0].end, 0x1F);
        // 0x0F is free, so the start moves and the length becomes 0x1F − 0x0F + 1 = 0x11, the "11"
        // read back from the third address text.
        first.nudgeButton(MarkerNudge::StartEarlier)->click();
        QCOMPARE(p.markers()[0].start, 0x0F);
        QCOMPARE(first.addressTexts()[0], QString("0000000F"));
        QCOMPARE(first.addressTexts()[2], QString("11"));
        QVERIFY(p.modified());
        QCOMPARE(p.repaints.back(), RepaintRegion::HexArea);

        // A one-byte marker does not shrink; the last marker ends at the file's last byte.
        MarkerPropertiesDialog single(p.editing(), 1);
        // StartLater or EndEarlier would make start pass end on a one-byte marker. StartEarlier
        // would reach 0x1F, which is marker 1's end. All three are refused.
        single.nudgeButton(MarkerNudge::StartLater)->click();
        single.nudgeButton(MarkerNudge::EndEarlier)->click();
        single.nudgeButton(MarkerNudge::StartEarlier)->click();
        QCOMPARE(p.markers()[1].start, 0x20);
        QCOMPARE(p.markers()[1].end, 0x20);
        MarkerPropertiesDialog last(p.editing(), 2);
        // The end is already 0xFF, the file's last byte, so there is nowhere later to go.
        last.nudgeButton(MarkerNudge::EndLater)->click();
        QCOMPARE(p.markers()[2].end, kDumpSize - 1);
    }

    // These markers lie far beyond the 256-byte dump; the dialog shows them anyway. Hex addresses
    // take at least eight digits and more when needed: 0x10000000F shows nine. The second length
    // is 0x10000000F − 0xFFFFFFF0 + 1 = 0x20 = 32.
    void propertyDialogShowsEveryDigitOfAddressesPastFourGibibytes() {
        Program p;
        p.addMarkers({{0x7FFFFFFF, 0x80000000}, {0xFFFFFFF0, 0x10000000F}});
        MarkerPropertiesDialog across(p.editing(), 0);
        QCOMPARE(across.addressTexts(),
                 (QStringList{"7FFFFFFF", "80000000", "2", "2147483647", "2147483648", "2"}));
        MarkerPropertiesDialog past(p.editing(), 1);
        QCOMPARE(past.addressTexts(),
                 (QStringList{"FFFFFFF0", "10000000F", "20", "4294967280", "4294967311", "32"}));
    }

    // The limit is 239 bytes. setPlainText stores the remark at once, marks the work modified and
    // repaints only the remark part.
    void propertyDialogStoresRemarksUpTo239BytesAndRefusesMore() {
        Program p;
        p.addMarkers({{0, 3}});
        MarkerPropertiesDialog dialog(p.editing(), 0);
        QCOMPARE(dialog.counterText(), QString("(0/239バイト)"));
        dialog.remarkEdit()->setPlainText(QString(239, QLatin1Char('a')));
        QCOMPARE(p.markers()[0].remarkText().size(), 239u);
        QCOMPARE(dialog.counterText(), QString("(239/239バイト)"));
        QVERIFY(p.modified());
        QCOMPARE(p.repaints.back(), RepaintRegion::RemarkPart);

        // Typing at the end makes 240 bytes. The counter shows 240, but the stored remark keeps
        // its previous 239 bytes, and TextTooLong is reported.
        dialog.remarkEdit()->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog.remarkEdit(), Qt::Key_B);
        QCOMPARE(dialog.counterText(), QString("(240/239バイト)"));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::TextTooLong});
        QCOMPARE(remarkOf(p.markers(), 0), std::string(239, 'a'));
        // Every further keystroke while too long says so again.
        QTest::keyClick(dialog.remarkEdit(), Qt::Key_C);
        QCOMPARE(p.ui.shownIds().size(), 2u);

        // Line breaks are stored as CR LF and counted as two bytes.
        dialog.remarkEdit()->setPlainText(QStringLiteral("あ\nb"));
        QCOMPARE(remarkOf(p.markers(), 0), std::string("\x82\xA0\r\nb"));
        QCOMPARE(dialog.counterText(), QString("(5/239バイト)"));
    }

    // Each RGB component is padded to a width of three in the colour text.
    void propertyDialogColourChangesOnlyForAnotherColour() {
        Program p;
        p.addMarkers({{0, 3}}, rgb(255, 0, 0));
        MarkerPropertiesDialog dialog(p.editing(), 0);
        QCOMPARE(dialog.colorText(), QString("RGB(255,   0,   0)"));
        // Emitting colorPicked with the colour the marker already has causes neither a whole-view
        // repaint nor a modification.
        emit dialog.colorButton()->colorPicked(rgb(255, 0, 0));
        QVERIFY(p.repaints.empty() || p.repaints.back() != RepaintRegion::WholeView);
        QVERIFY(!p.modified());

        // The full chooser is the last entry of the button's palette menu.
        p.ui.chooseColorAnswer(rgb(0, 128, 255));
        dialog.colorButton()->menu()->actions().last()->trigger();
        QCOMPARE(p.markers()[0].color, rgb(0, 128, 255));
        QCOMPARE(dialog.colorText(), QString("RGB(  0, 128, 255)"));
        QCOMPARE(p.repaints.back(), RepaintRegion::WholeView);
        QVERIFY(p.modified());
    }

    // Markers are 5–6, 12–13, 20–21 and 30–246, where kDumpSize − 10 = 246. Opened on marker 1,
    // the "(1 - 4)" range is the allowed span of the last-marker number. "[No.1] " shows that
    // number and the marker's empty remark, so each move affects marker 1 alone.
    void moveDialogStopsAtTheFileEndsAndAtNeighbours() {
        Program p;
        p.addMarkers({{5, 6}, {12, 13}, {20, 21}, {30, kDumpSize - 10}});
        MoveMarkersDialog dialog(p.editing(), 0);
        QCOMPARE(dialog.headingText(), QString("マーカ №1 以下のマーカを移動します。"));
        QCOMPARE(dialog.rangeText(), QString("(1 - 4)"));
        QCOMPARE(dialog.lastMarkerText(), QString("[No.1] "));

        // Back by exactly the start, then one more byte.
        dialog.backwardRadio()->setChecked(true);
        // Moving backward by 5 from a start of 5 lands exactly on 0 and is accepted. A further
        // move of 1 would go below 0, so it is refused and the start stays 0.
        dialog.amountSpin()->setValue(5);
        dialog.move();
        QCOMPARE(p.markers()[0].start, 0);
        QVERIFY(dialog.errorText().isEmpty());
        dialog.amountSpin()->setValue(1);
        dialog.move();
        QCOMPARE(dialog.errorText(), QString("マーカがファイルの先頭を超えるので、移動できません"));
        QCOMPARE(p.markers()[0].start, 0);

        // Forward towards marker 2: two moves of 1, then adjacent and refused.
        dialog.forwardRadio()->setChecked(true);
        // Forward 5 restores 5–6, and two moves of 1 give 7–8. A further 4 would put the end on
        // 12, marker 2's first byte, so it is refused. A move of 3 gives an end of 11, which
        // touches 12 without overlapping and is allowed.
        dialog.amountSpin()->setValue(5);
        dialog.move();
        QCOMPARE(p.markers()[0].start, 5);
        QCOMPARE(p.markers()[0].end, 6);
        dialog.amountSpin()->setValue(1);
        dialog.move();
        dialog.move();
        QCOMPARE(p.markers()[0].end, 8);
        QVERIFY(dialog.errorText().isEmpty());
        dialog.amountSpin()->setValue(4);
        dialog.move();
        QCOMPARE(dialog.errorText(), QString("マーカが後のマーカに重なるので、移動できません"));
        dialog.amountSpin()->setValue(3);
        dialog.move();
        QCOMPARE(p.markers()[0].end, 11);
        QVERIFY(dialog.errorText().isEmpty());
        // From an end of 11, one more byte would overlap, so the error text is set and the marker
        // stays put.
        dialog.amountSpin()->setValue(1);
        dialog.move();
        QCOMPARE(p.markers()[0].end, 11);
        QVERIFY(!dialog.errorText().isEmpty());
        QVERIFY(p.modified());
        QCOMPARE(p.repaints.back(), RepaintRegion::HexArea);
    }

    // Opened on marker 2 with the last marker set to 4, markers 2 to 4 move together. A move of 9
    // puts marker 4's end at 246 + 9 = 255, the last byte, and marker 2's start at 12 + 9 = 21.
    // Marker 1 stays at 5.
    void moveDialogMovesARunToTheFileEnd() {
        Program p;
        p.addMarkers({{5, 6}, {12, 13}, {20, 21}, {30, kDumpSize - 10}});
        QVERIFY(p.markers().setRemark(3, "tail"));
        MoveMarkersDialog dialog(p.editing(), 1);
        dialog.lastSpin()->setValue(4);
        dialog.amountSpin()->setValue(9);
        dialog.move();
        QCOMPARE(p.markers()[3].end, kDumpSize - 1);
        QCOMPARE(p.markers()[1].start, 21);
        QCOMPARE(p.markers()[0].start, 5);
        // One more byte would pass 255, so the move is refused. The last-marker text also shows
        // marker 4's remark.
        dialog.amountSpin()->setValue(1);
        dialog.move();
        QCOMPARE(dialog.errorText(), QString("マーカがファイルの末尾を超えるので、移動できません"));
        QCOMPARE(dialog.lastMarkerText(), QString("[No.4] tail"));

        // Backwards onto the previous marker's last byte: one gap byte is the limit.
        dialog.backwardRadio()->setChecked(true);
        // 21 − 15 = 6 is marker 1's end, so the move overlaps and is refused. 21 − 14 = 7 lies
        // directly after that end and is accepted.
        dialog.amountSpin()->setValue(15);
        dialog.move();
        QCOMPARE(dialog.errorText(), QString("マーカが前のマーカに重なるので、移動できません"));
        dialog.amountSpin()->setValue(14);
        dialog.move();
        QCOMPARE(p.markers()[1].start, 7);
        QCOMPARE(p.markers()[1].start - p.markers()[0].end, 1);

        // Opened on the last marker, the last-marker field can only hold 4, so its low and high
        // bounds are both 4.
        MoveMarkersDialog onLast(p.editing(), 3);
        QCOMPARE(onLast.rangeText(), QString("(4 - 4)"));
        QCOMPARE(onLast.lastSpin()->low(), 4);
        QCOMPARE(onLast.lastSpin()->high(), 4);
    }

    void moveDialogKeepsWhatIsTypedAndSaysWhyANumberIsRefused() {
        Program p;
        p.addMarkers({{5, 6}, {12, 13}, {20, 21}, {30, 31}});
        MoveMarkersDialog dialog(p.editing(), 1);
        dialog.show();
        // The dialog must be active so focus changes, typed keys and the check made when a field
        // loses focus go to it.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        RangeSpinBox* amount = dialog.amountSpin();
        RangeSpinBox* last = dialog.lastSpin();
        // Select-all before typing replaces the field's whole text instead of inserting into it.
        const auto typeInto = [](RangeSpinBox* field, const char* text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
        };
        // The amount field accepts 1 to 1,000. The last-marker field accepts 2 to 4 here, because
        // the dialog starts at marker 2 of 4.
        const QString amountRefused("移動量は 1 から 1,000 までの数を指定してください");
        const QString lastRefused("最後のマーカ№は次の範囲の数を指定してください (2 - 4)");

        // Too large: kept as typed, named at once and refused by the move.
        typeInto(amount, "2000");
        QCOMPARE(amount->text(), QString("2000"));
        QCOMPARE(dialog.errorText(), amountRefused);
        // Return does not move anything while the amount is out of range; marker 2 still starts at
        // 12.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(amount->text(), QString("2000"));
        QCOMPARE(dialog.errorText(), amountRefused);
        QCOMPARE(p.markers()[1].start, 12);

        // Every number of the range is taken, the largest too.
        typeInto(amount, "1000");
        QVERIFY(dialog.errorText().isEmpty());
        QCOMPARE(amount->value(), 1000);

        // Zero and an emptied field stay refused when the field loses focus.
        for (const char* typed : {"0", ""}) {
            typeInto(amount, typed);
            // An empty string types nothing, so Delete removes the selected text to leave the
            // field empty.
            if (!*typed)
                QTest::keyClick(amount, Qt::Key_Delete);
            // Moving focus away makes the field show 0 while it stays refused. A move in that
            // state changes nothing.
            last->setFocus();
            QCOMPARE(amount->text(), QString("0"));
            QCOMPARE(dialog.errorText(), amountRefused);
            dialog.move();
            QCOMPARE(p.markers()[1].start, 12);
        }

        // The arrows lead back into the range; the last marker's field is checked the same way.
        amount->setFocus();
        // Up from the refused 0 goes to 1, the lowest allowed value. Down at 1 stays at 1.
        QTest::keyClick(amount, Qt::Key_Up);
        QCOMPARE(amount->value(), 1);
        QTest::keyClick(amount, Qt::Key_Down);
        QCOMPARE(amount->value(), 1);
        QVERIFY(dialog.errorText().isEmpty());
        typeInto(last, "9");
        QCOMPARE(dialog.errorText(), lastRefused);
        dialog.move();
        QCOMPARE(p.markers()[1].start, 12);
        QCOMPARE(dialog.errorText(), lastRefused);
        typeInto(last, "1");
        QCOMPARE(dialog.errorText(), lastRefused);
        // Up from the refused 1 gives 2, the lowest allowed marker number.
        QTest::keyClick(last, Qt::Key_Up);
        QCOMPARE(last->value(), 2);
        typeInto(last, "3");
        QVERIFY(dialog.errorText().isEmpty());
        // With the amount at 1 and the last marker at 3, only markers 2 and 3 move forward: 12 to
        // 13 and 20 to 21, while marker 4 stays at 30.
        dialog.move();
        QCOMPARE(p.markers()[1].start, 13);
        QCOMPARE(p.markers()[2].start, 21);
        QCOMPARE(p.markers()[3].start, 30);
    }

    void moveDialogWorksFromTheKeyboard() {
        Program p;
        p.addMarkers({{5, 6}, {12, 13}});
        MoveMarkersDialog dialog(p.editing(), 0);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The amount field takes focus when the dialog opens.
        QCOMPARE(QApplication::focusWidget(), dialog.amountSpin());
        // The typed 3 replaces the field's earlier content, as the later check shows: 5 − 3 = 2.
        QTest::keyClicks(dialog.amountSpin(), "3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        // A mnemonic clicks its button the way a mouse would, a moment later.
        QTRY_VERIFY(dialog.backwardRadio()->isChecked());
        // Alt+M runs the move through its mnemonic. QTRY waits because the click arrives a moment
        // later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(p.markers()[0].start, 2);
        // Return presses the default button, the move, again.
        QTest::keyClick(dialog.amountSpin(), Qt::Key_Return);
        // A second backward move of 3 from a start of 2 would pass 0, so it is refused, and the
        // dialog stays open.
        QCOMPARE(dialog.errorText(), QString("マーカがファイルの先頭を超えるので、移動できません"));
        QVERIFY(dialog.isVisible());
    }

    // Offsets near 2^63 have 19 decimal digits. Grouped in threes they gain six commas, which
    // gives the 25 characters checked. Each column must be wider than that text in the list's
    // font.
    void managementListWidensItsNumberColumnsForOffsetsPastFourGibibytes() {
        Program p;
        // The second marker lies far past the 256-byte dump; the list still shows it with its full
        // offsets.
        p.addMarkers({{0, 15}, {0x7FFFFFFF'FFFF0000, 0x7FFFFFFF'FFFFFFFE}});
        MarkerToolHooks hooks;
        MarkerListDialog dialog(p.editing(), hooks);
        const QFontMetrics metrics = dialog.list()->fontMetrics();
        for (int column : {MarkerListModel::StartColumn, MarkerListModel::EndColumn}) {
            const QString text = dialog.model()->index(1, column).data().toString();
            QCOMPARE(text.size(), 25);
            QVERIFY(dialog.list()->columnWidth(column) > metrics.horizontalAdvance(text));
        }
    }

    // The file's last byte is 0xFF. Marker 2, at 0xF8–0x107, crosses the end. Marker 3, at
    // 0x200–0x20F, lies wholly after it.
    void markersAShrinkingReplaceLeftPastTheEndAreMarkedAndToldOf() {
        Program p;
        p.addMarkers({{0, 15}, {0xF8, 0x107}, {0x200, 0x20F}});
        const QString overEnd =
            QStringLiteral("マーカ№2 (000000F8-00000107) は、ファイルの終端を越えています "
                           "(ファイルサイズ 256 バイト)");
        const QString pastEnd = QStringLiteral(
            "マーカ№3 (00000200-0000020F) は、ファイルの終端より後にあります (ファイルサイズ 256 "
            "バイト)");

        // Listed with their offsets in red, and why in the tool tip.
        MarkerToolHooks hooks;
        MarkerListDialog list(p.editing(), hooks);
        const MarkerListModel& model = *list.model();
        const auto data = [&](int row, int column, int role) {
            return model.data(model.index(row, column), role);
        };
        // Marker 1 lies inside the file, so it has no colour and no tool tip.
        QVERIFY(!data(0, MarkerListModel::StartColumn, Qt::ForegroundRole).isValid());
        QVERIFY(!data(0, MarkerListModel::NumberColumn, Qt::ToolTipRole).isValid());
        QCOMPARE(data(1, MarkerListModel::RemarkColumn, Qt::ToolTipRole).toString(), overEnd);
        QCOMPARE(data(2, MarkerListModel::EndColumn, Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(data(2, MarkerListModel::StartColumn, Qt::ToolTipRole).toString(), pastEnd);

        // The property dialog says it under the addresses, as long as it holds.
        MarkerPropertiesDialog inFile(p.editing(), 0);
        QVERIFY(inFile.findChild<QLabel*>("pastEnd")->isHidden());
        MarkerPropertiesDialog straddling(p.editing(), 1);
        auto* note = straddling.findChild<QLabel*>("pastEnd");
        QCOMPARE(note->text(), overEnd);
        QVERIFY(!note->isHidden());
        // Eight EndEarlier nudges take the end from 0x107 to 0xFF, the file's last byte. With the
        // marker back inside the file, the note is hidden.
        for (int i = 0; i < 8; ++i)
            straddling.nudgeButton(MarkerNudge::EndEarlier)->click();
        QVERIFY(note->isHidden());

        // Shown at the top, it is named in the status bar: the list ends before it.
        MainWindow& frame = p.show();
        // Counts the view's noticed signal: scrolling to marker 3, which lies past the end, emits
        // it once, and scrolling to markers 2 and 1 adds no further signal.
        QSignalSpy noticed(frame.view(), &DumpView::noticed);
        frame.view()->scrollToMarker(2);
        QCOMPARE(frame.statusBar()->currentMessage(),
                 QStringLiteral("マーカ№3 は、ファイルの終端より後にあります"));
        frame.view()->scrollToMarker(1);
        frame.view()->scrollToMarker(0);
        QCOMPARE(noticed.count(), 1);
    }

    // The columns are number, remark, start, end and length. The last marker, 1000–1999, shows all
    // three numbers with thousands grouping: 1,999 − 1,000 + 1 = 1,000.
    void managementListShowsGroupedNumbersAndClearsCheckedMarkers() {
        Program p;
        p.addMarkers({{0, 15}, {20, 21}, {30, 31}, {40, 41}, {1000, 1999}});
        // In the list, the CR LF in this remark shows as a single space.
        QVERIFY(p.markers().setRemark(1, "two\r\nlines"));
        MarkerToolHooks hooks;
        std::vector<int> written;
        hooks.writeMarkersToFile = [&](const std::vector<int>& rows) { written = rows; };
        MarkerListDialog dialog(p.editing(), hooks);
        MarkerListModel& model = *dialog.model();
        auto cell = [&](int row, int column) {
            return model.data(model.index(row, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE((QStringList{cell(0, 0), cell(0, 2), cell(0, 3), cell(0, 4)}),
                 (QStringList{"1", "0", "15", "16"}));
        QCOMPARE((QStringList{cell(4, 2), cell(4, 3), cell(4, 4)}),
                 (QStringList{"1,000", "1,999", "1,000"}));
        QCOMPARE(cell(1, 1), QString("two lines"));

        // Nothing checked: neither command does anything.
        dialog.run(MarkerListDialog::ClearChecked);
        dialog.run(MarkerListDialog::WriteChecked);
        QVERIFY(p.ui.shown().empty());
        QVERIFY(written.empty());

        model.setChecked(1, true);
        model.setChecked(3, true);
        // The writer hook receives the checked rows by index: rows 1 and 3.
        dialog.run(MarkerListDialog::WriteChecked);
        QCOMPARE(written, (std::vector<int>{1, 3}));

        // The queued No declines the question, which names the two checked markers. No marker is
        // removed, and both checks stay.
        p.ui.answer(No);
        dialog.run(MarkerListDialog::ClearChecked);
        QCOMPARE(p.ui.shown().back().text, std::string("2個のマーカをクリアしてもよろしいですか"));
        QCOMPARE(p.markers().count(), 5);
        QVERIFY(model.isChecked(1) && model.isChecked(3));

        // The queued No is used up, and this run clears rows 1 and 3. What remains is 0–15, 30–31
        // and 1000–1999, renumbered 1 to 3, and the checks are reset.
        dialog.run(MarkerListDialog::ClearChecked);
        QCOMPARE(p.markers().count(), 3);
        QCOMPARE(p.markers()[1].start, 30);
        QCOMPARE(p.markers()[2].start, 1000);
        QCOMPARE((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{"1", "2", "3"}));
        QVERIFY(model.checkedRows().empty());
        QVERIFY(p.modified());
        QCOMPARE(p.repaints.back(), RepaintRegion::WholeView);

        // Checking every row and clearing removes all markers, and the model follows with zero
        // rows.
        dialog.run(MarkerListDialog::CheckAll);
        dialog.run(MarkerListDialog::ClearChecked);
        QVERIFY(p.markers().empty());
        QCOMPARE(model.rowCount(), 0);
    }

    void managementListChecksBySelectionAndDoubleClick() {
        Program p;
        p.addMarkers({{0, 1}, {2, 3}, {4, 5}});
        MarkerToolHooks hooks;
        MarkerListDialog dialog(p.editing(), hooks);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* list = dialog.list();
        // Rows 0 and 2 are selected. CheckSelected checks them, and UncheckSelected clears them
        // again.
        list->selectRow(0);
        list->selectionModel()->select(dialog.model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.run(MarkerListDialog::CheckSelected);
        QCOMPARE(dialog.model()->checkedRows(), (std::vector<int>{0, 2}));
        dialog.run(MarkerListDialog::UncheckSelected);
        QVERIFY(dialog.model()->checkedRows().empty());

        // The double click toggles the check on the row it lands in: the first checks row 1 and
        // the second unchecks it.
        const QRect cellRect = list->visualRect(dialog.model()->index(1, 1));
        auto doubleClick = [&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellRect.center());
        };
        doubleClick();
        QCOMPARE(dialog.model()->checkedRows(), (std::vector<int>{1}));
        doubleClick();
        QVERIFY(dialog.model()->checkedRows().empty());
        // Without a file writer the entry is there but cannot run.
        QVERIFY(!actionOf(dialog.contextMenu(), MarkerListDialog::WriteChecked)->isEnabled());
    }

    // Korean characters, the emoji and the euro sign cannot be held in a remark.
    void propertyDialogAsksBeforeCharactersBecomeQuestionMarks() {
        Program p;
        p.addMarkers({{0, 3}});
        MarkerPropertiesDialog dialog(p.editing(), 0);
        // No: nothing is stored, the text stays to be edited, and typing on is not asked again.
        p.ui.answer(No);
        dialog.remarkEdit()->setPlainText(QStringLiteral("한국어😀€"));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskReplaceUnheld});
        dialog.remarkEdit()->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog.remarkEdit(), Qt::Key_X);
        QCOMPARE(p.ui.shown().size(), 1u);
        QCOMPARE(remarkOf(p.markers(), 0), std::string());
        QCOMPARE(dialog.remarkEdit()->toPlainText(), QStringLiteral("한국어😀€x"));
        // A new such character is asked about; Yes: the edit shows the "?" that are stored.
        dialog.remarkEdit()->setPlainText(QStringLiteral("a가b😀"));
        QCOMPARE(remarkOf(p.markers(), 0), std::string("a?b?"));
        QCOMPARE(dialog.remarkEdit()->toPlainText(), QStringLiteral("a?b?"));
    }

    // Twelve markers give twelve lines, each starting with a four-digit tag such as "[0001]",
    // followed by the remark and a line break.
    void bulkEditorTextAndSave() {
        Program p;
        for (int i = 0; i < 12; ++i)
            p.markers().append(i * 4, i * 4 + 1, 0);
        QVERIFY(p.markers().setRemark(2, std::string(239, 'z')));
        BulkRemarksDialog dialog(p.editing());
        const QString text = dialog.editor()->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("[0001]\n")));
        QVERIFY(text.endsWith(QStringLiteral("[0012]\n")));

        // Unchanged text: nothing stored, the work stays unmodified.
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.changed());
        QVERIFY(!p.modified());

        // One line's text edited; a 300-byte line keeps 238 bytes.
        BulkRemarksDialog edited(p.editing());
        QString lines = edited.editor()->toPlainText();
        lines.replace(QStringLiteral("[0005]\n"), QStringLiteral("[0005]fifth\n"));
        lines.replace(QStringLiteral("[0007]\n"),
                      QStringLiteral("[0007]") + QString(300, 'y') + "\n");
        edited.editor()->setPlainText(lines);
        edited.save();
        QVERIFY(edited.changed());
        QVERIFY(p.modified());
        // Only the edited lines change: marker 5 gets "fifth", marker 7 is cut to 238 bytes, and
        // marker 3 keeps its 239 z's.
        QCOMPARE(remarkOf(p.markers(), 4), std::string("fifth"));
        QCOMPARE(remarkOf(p.markers(), 6), std::string(238, 'y'));
        QCOMPARE(remarkOf(p.markers(), 2), std::string(239, 'z'));
        QCOMPARE(remarkOf(p.markers(), 3), std::string());
    }

    void bulkEditorAsksBeforeALineLosesCharactersOrItsTail() {
        Program p;
        for (int i = 0; i < 3; ++i)
            p.markers().append(i * 4, i * 4 + 1, 0);
        BulkRemarksDialog dialog(p.editing());
        dialog.editor()->setPlainText(QStringLiteral("[0001]\n[0002]a한\n[0003]") +
                                      QString(250, 'y') + "\n");
        // Declined: nothing stored, the first line named selected for editing.
        p.ui.answer(Yes).answer(No);
        dialog.save();
        QCOMPARE(p.ui.shownIds(), (std::vector<int>{msg::AskReplaceUnheld, msg::AskCutRemark}));
        QVERIFY(!p.modified());
        QCOMPARE(dialog.editor()->textCursor().selectedText(),
                 QString("[0002]a한") + QChar(0x2029));
        // With no queued answers, the second save goes through: "a?" and a cut to 238 bytes.
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(remarkOf(p.markers(), 1), std::string("a?"));
        QCOMPARE(remarkOf(p.markers(), 2), std::string(238, 'y'));
    }

    void bulkEditorStopsAtAWrongTagWithTheLineSelected() {
        Program p;
        for (int i = 0; i < 4; ++i)
            p.markers().append(i * 4, i * 4 + 1, 0);
        BulkRemarksDialog dialog(p.editing());
        // The second line is tagged [0003] where [0002] is expected. The save stops there and the
        // dialog is rejected.
        dialog.editor()->setPlainText(QStringLiteral("[0001]one\n[0003]\n[0004]four\n"));
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(p.ui.shown().back().id, msg::BulkTagMismatch);
        // The message begins with the expected tag.
        QCOMPARE(p.ui.shown().back().text,
                 std::string("[0002]\n [№] 部分(左端6バイト)が異なります"));
        QCOMPARE(dialog.editor()->textCursor().selectedText(), QString("[0003]") + QChar(0x2029));
        // The line above the wrong one is stored, and counts as a change of the work.
        QCOMPARE(remarkOf(p.markers(), 0), std::string("one"));
        QCOMPARE(remarkOf(p.markers(), 3), std::string());
        QVERIFY(p.modified());

        // A remark with a line break spreads over two lines: left as it was it comes back whole;
        // with its first line edited, the continuation line stops the save and is selected.
        QVERIFY(p.markers().setRemark(1, "a\r\nb"));
        const std::size_t shownBefore = p.ui.shown().size();
        BulkRemarksDialog untouched(p.editing());
        untouched.save();
        QCOMPARE(untouched.result(), int(QDialog::Accepted));
        QCOMPARE(p.ui.shown().size(), shownBefore);
        QCOMPARE(remarkOf(p.markers(), 1), std::string("a\r\nb"));
        BulkRemarksDialog edited(p.editing());
        edited.editor()->setPlainText(
            edited.editor()->toPlainText().replace(QStringLiteral("[0002]a"), "[0002]c"));
        // After the edit, the untagged b line sits where the [0003] tag is expected. It is
        // reported under that tag, and the b line is selected.
        edited.save();
        QCOMPARE(p.ui.shown().back().text.substr(0, 7), std::string("[0003]\n"));
        QCOMPARE(edited.editor()->textCursor().selectedText(), QString("b") + QChar(0x2029));
    }

    void contextMenusHaveTheirItemsAndGreyWhatCannotRun() {
        Program p;
        p.addMarkers({{0, 3}});
        p.show();
        // An empty clipboard leaves the paste item greyed below.
        QGuiApplication::clipboard()->clear();
        // The arguments are the menu's name, the marker index (−1 for none) and a point. "WClick"
        // after a tab is the hint shown for the double-click shortcut.
        std::unique_ptr<QMenu> view(p.commands().buildMenu("VIEW", -1, {}));
        QCOMPARE(itemTexts(view.get()),
                 (QStringList{"ここを基準点にする(&K)\tWClick", "基準点からここまでのCRCを表示(&R)",
                              "-", "出現回数表示(&A)", "構造定義からマーカを配置(&D)...", "-",
                              "元に戻す", "やり直し"}));
        std::unique_ptr<QMenu> marker(p.commands().buildMenu("VIEW_MARKER", 0, {}));
        QCOMPARE(
            itemTexts(marker.get()),
            (QStringList{"ここを基準点にする(&K)\tWClick", "基準点からここまでのCRCを表示(&R)", "-",
                         "この色のマーカの色を全て変更(&A)", "この色を現在のマーカ色にする(&S)",
                         "-", "このマーカをクリア(&C)", "このマーカ以下を移動(&M)", "-",
                         "マーカからファイル作成(&F)", "構造定義からマーカを配置(&D)...", "-",
                         "このマーカのプロパティ(&Q)", "-", "元に戻す", "やり直し"}));
        // Entry 9 of the marker menu is the file-creation item, which owns a two-item submenu.
        QCOMPARE(itemTexts(marker->actions()[9]->menu()),
                 (QStringList{"このマーカのみのファイル作成(&F)",
                              "すべてのマーカ部分でファイル作成(&Z)"}));
        std::unique_ptr<QMenu> number(p.commands().buildMenu("MARKER_NO", 0, {}));
        QCOMPARE(itemTexts(number.get()),
                 (QStringList{"このマーカを最上段に表示(&F)", "この色のマーカの色を全て変更(&A)",
                              "この色を現在のマーカ色にする(&S)", "-", "このマーカをクリア(&C)",
                              "このマーカ以下を移動(&M)", "-", "このマーカの説明文をコピー(&T)",
                              "貼り付け(&P)", "-", "このマーカのプロパティ(&Q)\tWClick", "-",
                              "元に戻す", "やり直し"}));
        // Nothing on the clipboard, normal mode; the frame has hooked in the tools.
        QVERIFY(!actionOf(number.get(), MarkerMenuCommand::PasteRemark)->isEnabled());
        QVERIFY(actionOf(marker.get(), MarkerMenuCommand::CrcToHere)->isEnabled());
        QVERIFY(actionOf(view.get(), MarkerMenuCommand::LayDescription)->isEnabled());
        QVERIFY(actionOf(number.get(), MarkerMenuCommand::ClearMarker)->isEnabled());

        // In marker mode clearing and moving are greyed; the tools run through their hooks.
        p.frame->view()->setPenColor(0x00FF00);
        std::vector<int> written;
        p.frame->markerTools().writeMarkersToFile = [&](const std::vector<int>& m) { written = m; };
        QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        std::unique_ptr<QMenu> inPenMode(p.commands().buildMenu("MARKER_NO", 0, {}));
        QVERIFY(!actionOf(inPenMode.get(), MarkerMenuCommand::ClearMarker)->isEnabled());
        QVERIFY(!actionOf(inPenMode.get(), MarkerMenuCommand::MoveMarkers)->isEnabled());
        QVERIFY(actionOf(inPenMode.get(), MarkerMenuCommand::PasteRemark)->isEnabled());
        std::unique_ptr<QMenu> withTools(p.commands().buildMenu("VIEW_MARKER", 0, {}));
        actionOf(withTools.get(), MarkerMenuCommand::FileFromMarker)->trigger();
        // The writer hook receives marker index 0. QTRY polls because the result arrives after
        // trigger() returns.
        QTRY_COMPARE(written, std::vector<int>{0});
    }

    void recolouringTouchesOnlyMarkersOfTheClickedColour() {
        Program p;
        // Markers 1 and 2 are blue, and marker 3 is green.
        p.addMarkers({{0, 1}, {4, 5}}, 0x0000FF);
        p.addMarkers({{8, 9}}, 0x00FF00);
        p.show();
        // The same colour picked again asks nothing.
        p.ui.chooseColorAnswer(0x0000FF);
        // Picking the colour marker 2 already has changes nothing and asks nothing.
        p.commands().run(MarkerMenuCommand::RecolorAll, 1, {});
        QVERIFY(p.ui.shown().empty());
        QVERIFY(!p.modified());

        p.ui.chooseColorAnswer(0xFF0000);
        // The question is answered with no queued answer, and every blue marker becomes red while
        // the green one is untouched.
        p.commands().run(MarkerMenuCommand::RecolorAll, 1, {});
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::AskRecolorAll});
        QCOMPARE(p.markers()[0].color, 0xFF0000u);
        QCOMPARE(p.markers()[1].color, 0xFF0000u);
        QCOMPARE(p.markers()[2].color, 0x00FF00u);
        QVERIFY(p.modified());

        // Taking marker 3's colour switches the view to marker mode with green as the pen.
        p.commands().run(MarkerMenuCommand::TakePenColor, 2, {});
        QCOMPARE(p.app->view().mode, InteractionMode::Marker);
        QCOMPARE(p.app->view().penColor, 0x00FF00u);
    }

    void clearingAMarkerRenumbersTheRest() {
        Program p;
        p.addMarkers({{0, 1}, {4, 5}, {8, 9}});
        p.show();
        // The queued No keeps all three markers. The next run has no queued answer and removes
        // marker 1, so the marker that started at 4 becomes the first.
        p.ui.answer(No);
        p.commands().run(MarkerMenuCommand::ClearMarker, 0, {});
        QCOMPARE(p.markers().count(), 3);
        p.commands().run(MarkerMenuCommand::ClearMarker, 0, {});
        QCOMPARE(p.markers().count(), 2);
        QCOMPARE(p.markers()[0].start, 4);
        QVERIFY(p.modified());
        // A marker that no longer exists is left alone.
        p.commands().run(MarkerMenuCommand::ClearMarker, 5, {});
        QCOMPARE(p.markers().count(), 2);
    }

    // Copying turns the stored bytes into clipboard text, with the two stored bytes becoming あ.
    void remarksTravelThroughTheClipboard() {
        Program p;
        p.addMarkers({{0, 1}, {4, 5}, {8, 9}});
        QVERIFY(p.markers().setRemark(0, "\x82\xA0 first"));
        p.show();
        p.commands().run(MarkerMenuCommand::CopyRemark, 0, {});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("あ first"));
        // Onto an empty remark: no question.
        p.commands().run(MarkerMenuCommand::PasteRemark, 1, {});
        QVERIFY(p.ui.shown().empty());
        QCOMPARE(remarkOf(p.markers(), 1), remarkOf(p.markers(), 0));
        QVERIFY(p.modified());

        // Over a remark: the question shows it; No keeps it.
        QGuiApplication::clipboard()->setText(QStringLiteral("new"));
        p.ui.answer(No);
        p.commands().run(MarkerMenuCommand::PasteRemark, 0, {});
        QCOMPARE(p.ui.shown().back().text,
                 std::string("現在の説明文:あ first\n上書きされますが、よろしいですか"));
        QCOMPARE(remarkOf(p.markers(), 0), std::string("\x82\xA0 first"));

        // Too long for a remark: asked first, then cut between characters to at most 239 bytes.
        QGuiApplication::clipboard()->setText("x" + QString(200, QChar(0x3042)));
        p.ui.answer(No);
        p.commands().run(MarkerMenuCommand::PasteRemark, 2, {});
        QCOMPARE(p.ui.shown().back().id, msg::AskCutRemark);
        QCOMPARE(remarkOf(p.markers(), 2), std::string());
        p.commands().run(MarkerMenuCommand::PasteRemark, 2, {});
        QCOMPARE(p.markers()[2].remarkText().size(), 239u);
        QCOMPARE(p.markers()[2].remarkText().substr(237), std::string("\x82\xA0"));
    }

    void frameAndViewOpenTheMarkerDialogsAndMenus() {
        Program p;
        p.addMarkers({{0, 3}});
        p.show();
        p.frame->updateCommands();
        QString opened;
        // The dialog runs in its own modal loop, so the zero-delay timer fires inside that loop.
        // It records the dialog's class name and rejects the dialog, and only then does the
        // trigger or signal return.
        auto closeNextDialog = [&] {
            opened.clear();
            QTimer::singleShot(0, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened = QString::fromLatin1(dialog->metaObject()->className());
                    dialog->reject();
                }
            });
        };
        closeNextDialog();
        p.frame->commands().trigger(Command::BulkRemarks);
        QCOMPARE(opened, QString("byzel::BulkRemarksDialog"));
        closeNextDialog();
        p.frame->commands().trigger(Command::MarkerList);
        QCOMPARE(opened, QString("byzel::MarkerListDialog"));
        closeNextDialog();
        emit p.frame->view()->markerPropertiesRequested(0);
        QCOMPARE(opened, QString("byzel::MarkerPropertiesDialog"));

        // A right click on a marked byte opens the marker's menu; its commands use that byte.
        DumpView* view = p.frame->view();
        // Byte 2 lies inside marker 1 (0–3), so the right click opens the marker's menu instead of
        // the plain view menu.
        const PixelRect cell = view->byteCellRect(2);
        const QPoint onByte((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, onByte);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(3)->text(), QString("この色のマーカの色を全て変更(&A)"));
        // The reference point becomes the right-clicked byte, 2, not the marker's start.
        actionOf(menu, MarkerMenuCommand::SetReferencePoint)->trigger();
        QTRY_COMPARE(p.app->view().referencePoint, 2);
        menu->close();
    }

    void menuCommandsWithLongWorkLeaveTheirMenuWhole() {
        Program p;
        p.addMarkers({{0x10, 0x13}, {0x20, 0x21}});
        p.show();
        DumpView& view = *p.frame->view();
        p.app->view().referencePoint = 0;
        // A repeating 20 ms timer closes any occurrence dialog that opens and counts it, so the
        // waits below can end.
        int countersOpened = 0;
        QTimer closeCounters;
        connect(&closeCounters, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<OccurrencesDialog*>(QApplication::activeModalWidget())) {
                ++countersOpened;
                d->reject();
            }
        });
        closeCounters.start(20);

        struct Command {
            const char* name;
            Offset clicked;
            std::vector<MenuStep> path;
            int tells; // 0: the occurrence counter opens
        };
        // Each runs its work behind the progress runner.
        const Command commands[] = {
            {"CRC", 0x40, {{Qt::Key_R, MarkerMenuCommand::CrcToHere}}, msg::CrcReport},
            {"CRC on a marker", 0x11, {{Qt::Key_R, MarkerMenuCommand::CrcToHere}}, msg::CrcReport},
            {"occurrences", 0x40, {{Qt::Key_A, MarkerMenuCommand::CountOccurrences}}, 0},
            {"file of one marker",
             0x11,
             {{Qt::Key_F, std::nullopt}, {Qt::Key_F, MarkerMenuCommand::FileFromMarker}},
             msg::AskShowSavedFolder},
            {"file of all markers",
             0x11,
             {{Qt::Key_F, std::nullopt}, {Qt::Key_Z, MarkerMenuCommand::FileFromAllMarkers}},
             msg::AskShowSavedFolder},
        };
        int files = 0;
        // Both rounds run every command: first by keys, then by clicks.
        for (const Choice choice : {Choice::Key, Choice::Click}) {
            for (const Command& c : commands) {
                const QByteArray what =
                    QByteArray(c.name) + (choice == Choice::Key ? " by key" : " by click");
                p.ui.clearRecord();
                // Each file command is given the next numbered file name, and No declines opening
                // its folder. Key round: part1 for one marker, part2 for all. Click round: part3
                // and part4.
                if (c.tells == msg::AskShowSavedFolder)
                    p.ui.chooseFile(
                            p.folder.filePath(QString("part%1.bin").arg(++files)).toStdString())
                        .answer(No);
                const int counted = countersOpened;
                QTest::mouseClick(view.viewport(), Qt::RightButton, {}, p.cellCentre(c.clicked));
                chooseFromMenu(choice, c.path);
                if (c.tells)
                    QTRY_VERIFY2(p.ui.wasShown(c.tells), what);
                else
                    QTRY_VERIFY2(countersOpened > counted, what);
                // When a command finishes, no popup may remain, and no watched menu may have been
                // destroyed inside one of its own handlers.
                QVERIFY2(!QApplication::activePopupWidget(), what);
                QCOMPARE(testing::HandlerWatchApplication::instance().destroyedInHandler(), 0);
            }
        }
        // Each round opens the counter once.
        QCOMPARE(countersOpened, 2);
        // One marker is 0x10–0x13, 4 bytes. Adding marker 2's 0x20–0x21 makes 6 bytes for the
        // all-markers files.
        for (const char* one : {"part1.bin", "part3.bin"})
            QCOMPARE(QFileInfo(p.folder.filePath(one)).size(), qint64{4});
        for (const char* all : {"part2.bin", "part4.bin"})
            QCOMPARE(QFileInfo(p.folder.filePath(all)).size(), qint64{6});
    }

    void referencePointCommandNeedsAByte() {
        Program p;
        p.show();
        p.app->view().referencePoint = 0;
        const PixelRect cell = p.frame->view()->byteCellRect(0x12);
        // With no marker, the point picks the byte. A point inside byte 0x12's cell sets it.
        p.commands().run(MarkerMenuCommand::SetReferencePoint, -1,
                         QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        QCOMPARE(p.app->view().referencePoint, 0x12);
        // A point outside every byte cell leaves the reference point unchanged.
        p.commands().run(MarkerMenuCommand::SetReferencePoint, -1, QPoint(-50, -50));
        QCOMPARE(p.app->view().referencePoint, 0x12);
    }
};

int main(int argc, char* argv[]) {
    // This application object is the one whose watch() and destroyedInHandler() the menu tests
    // use.
    testing::HandlerWatchApplication application(argc, argv);
    // Fixing the DPI at 96 keeps font metrics and byte-cell geometry independent of the screen.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestMarkers test;
    // Records the source directory so QTest can find test data relative to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_markers.moc"
