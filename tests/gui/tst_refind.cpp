/*
 * Tests the dialog that lists markers beside where a re-find placed them. They cover the list
 * model's text for each column and outcome, which rows may be checked, and how the three buttons
 * and a double click act on the choice. Each test builds a fresh Listing and hands its three
 * arrays to the dialog. The accepted array is the one the dialog writes back, and the tests expect
 * it to change only when the user accepts.
 */
#include "app/refinddialog.h"
#include "app/refoundlistmodel.h"
#include "core/markers/markerrecord.h"
#include "core/refind/refind.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <array>
#include <cstring>

using namespace byzel;

namespace {

// Builds a marker from a byte range and a remark. strncpy copies at most one byte less than the
// remark array holds, so the copy never writes the array's last element.
MarkerRecord marker(Offset start, Offset end, const char* remark) {
    MarkerRecord m;
    m.start = start;
    m.end = end;
    std::strncpy(m.remark.data(), remark, m.remark.size() - 1);
    return m;
}

// Four markers, one of each outcome.
struct Listing {
    // The last marker starts at 3,000,000,000, above the largest signed 32-bit value, so its range
    // must be formatted from a wide offset. It is still under 4 GiB, so eight hex digits hold it:
    // B2D05E00, as the old-range check on the fourth row expects.
    std::array<MarkerRecord, 4> markers = {marker(0, 15, "header"), marker(100, 103, "count"),
                                           marker(200, 299, "table"),
                                           marker(3000000000, 3000000007, "trailer")};
    // Each result gives its marker's index, the outcome, the new start and end, and the shift the
    // outcome text shows. For example, 140 - 100 gives the +40 of the moved row, and 230 - 200
    // gives the +30 of the changed one.
    std::array<RefoundMarker, 4> results = {
        RefoundMarker{0, RefindOutcome::AtOldPlace, 0, 15, 0},
        RefoundMarker{1, RefindOutcome::Moved, 140, 143, 40},
        RefoundMarker{2, RefindOutcome::Changed, 230, 329, 30},
        RefoundMarker{3, RefindOutcome::NotFound, 3000000000, 3000000007, 0}};
    // As the workflow proposes: every found marker checked.
    std::array<bool, 4> accepted = {true, true, true, false};
};

// Reads a cell's text through the model's default display role.
QString cell(const RefoundListModel& model, int row, int column) {
    return model.index(row, column).data().toString();
}

} // namespace

class TestRefind : public QObject {
    Q_OBJECT
private slots:
    void theListTellsWhereEachMarkerWentAndOnlyFoundOnesCanBeChecked() {
        Listing l;
        RefindDialog dialog(l.markers, l.results, l.accepted);
        const RefoundListModel& model = *dialog.model();
        QCOMPARE(model.rowCount(), 4);
        // The number column counts from one, so row 1 shows 2.
        QCOMPARE(cell(model, 1, RefoundListModel::NumberColumn), QString("2"));
        QCOMPARE(cell(model, 1, RefoundListModel::RemarkColumn), QString("count"));
        // Ranges are hex padded to eight digits: the old 100 and 103 become 00000064 and 00000067,
        // and the new 140 to 143 become 0000008C to 0000008F.
        QCOMPARE(cell(model, 1, RefoundListModel::OldRangeColumn), QString("00000064 - 00000067"));
        QCOMPARE(cell(model, 1, RefoundListModel::NewRangeColumn), QString("0000008C - 0000008F"));
        QCOMPARE(cell(model, 0, RefoundListModel::OutcomeColumn), QString("元の位置"));
        QCOMPARE(cell(model, 1, RefoundListModel::OutcomeColumn), QString("+40 バイト移動"));
        QCOMPARE(cell(model, 2, RefoundListModel::OutcomeColumn),
                 QString("変更あり（+30 バイト移動）"));
        QCOMPARE(cell(model, 3, RefoundListModel::OutcomeColumn), QString("見つからず"));
        QCOMPARE(cell(model, 3, RefoundListModel::OldRangeColumn), QString("B2D05E00 - B2D05E07"));
        QVERIFY(model.headerData(RefoundListModel::OldRangeColumn, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .contains("16進"));
        // A marker that was not found has no new place, so its new-range cell is empty rather than
        // repeating the old range.
        QVERIFY(cell(model, 3, RefoundListModel::NewRangeColumn).isEmpty());
        // Negative shifts keep their sign and group thousands, so -1234 reads -1,234.
        QCOMPARE(outcomeText({0, RefindOutcome::Moved, 0, 0, -1234}), QString("-1,234 バイト移動"));

        // Rows 0 to 2 are found markers and carry a check box. The not-found row is disabled and
        // refuses a check through setData, so it can never end up accepted.
        for (int row = 0; row < 3; ++row)
            QVERIFY(model.flags(model.index(row, 0)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!model.flags(model.index(3, 0)).testFlag(Qt::ItemIsEnabled));
        QVERIFY(!dialog.model()->setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.isChecked(3));
        // The summary counts the not-found markers, and this listing has one.
        QVERIFY(dialog.summary()->text().contains("見つからず 1 個"));
    }

    void rangesPastFourGiBTakeMoreDigitsAndEveryColumnHoldsItsText() {
        Listing l;
        // 0x123456789A0 needs eleven hex digits, and every range in the list widens to that many.
        // That is why row 0's 0 to 15 shows as 00000000000 - 0000000000F.
        l.markers[3] = marker(0x123456789A0, 0x123456789AF, "far");
        l.results[3] = {3, RefindOutcome::Changed, 0x123456789A0, 0x123456789B3, 0};
        RefindDialog dialog(l.markers, l.results, l.accepted);
        const RefoundListModel& model = *dialog.model();
        QCOMPARE(cell(model, 3, RefoundListModel::NewRangeColumn),
                 QString("123456789A0 - 123456789B3"));
        QCOMPARE(cell(model, 0, RefoundListModel::OldRangeColumn),
                 QString("00000000000 - 0000000000F"));
        // A changed marker whose shift is zero is shown as changed at its old place, not with a +0
        // shift.
        QCOMPARE(cell(model, 3, RefoundListModel::OutcomeColumn), QString("変更あり（元の位置）"));
        // Each of the three text columns must be wider than every text it holds, measured in the
        // list's own font, so no cell is cut short. A failure prints the text that did not fit.
        const QFontMetrics metrics = dialog.list()->fontMetrics();
        for (int column :
             {int(RefoundListModel::OldRangeColumn), int(RefoundListModel::OutcomeColumn),
              int(RefoundListModel::NewRangeColumn)})
            for (int row = 0; row < model.rowCount(); ++row)
                QVERIFY2(dialog.list()->columnWidth(column) >
                             metrics.horizontalAdvance(cell(model, row, column)),
                         qPrintable(cell(model, row, column)));
    }

    void takingTheCheckedOnesHandsBackTheCheckMarks() {
        Listing l;
        RefindDialog dialog(l.markers, l.results, l.accepted);
        RefoundListModel& model = *dialog.model();
        // Unchecking a row changes only the model. The caller's array keeps its value until the
        // accept-checked button is clicked, and then takes the model's marks.
        QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY2(l.accepted[1], "nothing is handed back before the user accepts");
        dialog.acceptCheckedButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(l.accepted, (std::array<bool, 4>{true, false, true, false}));
    }

    void takingAllTakesEveryFoundMarkerWhateverItsCheckMark() {
        Listing l;
        // With nothing checked, accept-all still marks every found marker as taken, while the
        // not-found one stays false.
        l.accepted = {false, false, false, false};
        RefindDialog dialog(l.markers, l.results, l.accepted);
        QVERIFY(!dialog.model()->isChecked(0));
        dialog.acceptAllButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(l.accepted, (std::array<bool, 4>{true, true, true, false}));
    }

    void cancellingLeavesTheChoiceAsItCame() {
        Listing l;
        RefindDialog dialog(l.markers, l.results, l.accepted);
        // setChecked changes the model, yet cancel rejects the dialog and the array keeps the
        // values it came with.
        dialog.model()->setChecked(0, false);
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(l.accepted, (std::array<bool, 4>{true, true, true, false}));
    }

    void doubleClickTogglesARow() {
        Listing l;
        RefindDialog dialog(l.markers, l.results, l.accepted);
        // The dialog must be shown and exposed so the view has real cell rectangles for the mouse
        // events to hit.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* list = dialog.list();
        const QRect cellRect = list->visualRect(dialog.model()->index(2, 1));
        // The view takes a double click only on the cell its press went to.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cellRect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellRect.center());
        // Row 2 starts checked, so one double click unchecks it. On the not-found row the same
        // clicks leave it unchecked.
        QVERIFY(!dialog.model()->isChecked(2));
        const QRect notFound = list->visualRect(dialog.model()->index(3, 1));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, notFound.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, notFound.center());
        QVERIFY(!dialog.model()->isChecked(3));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(TestRefind)
#include "tst_refind.moc"
