/*
 * Qt tests for the overview strip beside the dump view, the gap-walking commands, the coverage
 * line of the document information dialog and the byte histogram. Each test builds its own Program
 * rig with no main window and opens a byte string as the work. It then makes a MainWindow or
 * dialog on that application and checks geometry, settings, block summaries, painted pixels, view
 * state or status bar text. Background summarising is awaited through waitForSummaries, which
 * polls the strip's computing flag. Markers go in through addMarker, which also flags the work as
 * modified.
 */
#include "app/byzelapp.h"
#include "core/markerfile/markerfile.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/overviewcommands.h"
#include "programrig.h"
#include "tools/bytehistogram.h"
#include "tools/documentinfodialog.h"
#include "tools/occurrencesdialog.h"
#include "view/dumpview.h"
#include "view/overviewstrip.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include <random>

using namespace byzel;

namespace {

// The program on an unnamed work, without its main window: a test makes the windows it needs.
struct Program : testing::ProgramRig {
    Program() : ProgramRig(testing::ProgramStart().noWindow()) {}
    // The application itself, as these tests hand it on.
    ByzelApp& app = *ProgramRig::app;
};

// The fixed seed 7 yields the same n bytes on every run, so tests that expect HighEntropy blocks
// see repeatable content; only the low 8 bits of each 32-bit draw are kept.
std::string randomBytes(std::size_t n) {
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Text, then zeros, then random bytes, a third each.
std::string threeParts(std::size_t third) {
    std::string text;
    // The sentence is repeated until it reaches at least third bytes and is then cut to exactly
    // third, so all three parts have equal length; for third = 1 << 20 the zeros run from 0x100000
    // to 0x1FFFFF and the result is 3 MiB.
    while (text.size() < third)
        text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit.\r\n";
    text.resize(third);
    return text + std::string(third, '\0') + randomBytes(third);
}

bool waitForSummaries(const OverviewStrip& strip) {
    // Polls for up to 10 seconds and returns false on timeout, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([&] { return !strip.computing(); }, 10000);
}

void addMarker(Program& p, Offset start, Offset end, ColorRef color) {
    // The end offset is inclusive: a marker over 0..99 leaves the next uncovered byte at 100, and
    // one over 0..733 covers 734 bytes.
    p.app.work().markers().append(start, end, color);
    p.app.work().setModified(true);
}

} // namespace

class TestOverview : public QObject {
    Q_OBJECT
private slots:
    void stripStandsBetweenTheListAndTheScrollBarAndFollowsTheToggle() {
        Program p;
        QVERIFY(p.open(std::string(100000, 'a')));
        MainWindow frame(p.app);
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        OverviewStrip* strip = frame.overview().strip();
        DumpView* view = frame.view();
        QVERIFY(strip->isVisible());
        const QRect list = view->viewport()->geometry();
        // The strip's left edge touches the viewport's right edge at the same height and ends
        // before the scroll bar's x, so it sits between them.
        QCOMPARE(strip->geometry().left(), list.right() + 1);
        QCOMPARE(strip->height(), list.height());
        QVERIFY(strip->geometry().right() < view->verticalScrollBar()->mapTo(view, QPoint()).x());
        QVERIFY(frame.commands().action(Command::Overview)->isChecked());

        // Toggling off must hide the strip, store 0 under Overview, and give its kWidth pixels
        // back to the viewport.
        frame.commands().trigger(Command::Overview);
        QVERIFY(strip->isHidden());
        QCOMPARE(p.settings.readInt(section::Settings, "Overview"), 0);
        QCOMPARE(view->viewport()->width(), list.width() + OverviewStrip::kWidth);
        QVERIFY(!frame.commands().action(Command::Overview)->isChecked());

        // The choice holds for the next window.
        MainWindow next(p.app);
        // A new window reads the stored 0 and starts with the strip hidden; toggling it there
        // writes 1.
        QVERIFY(next.overview().strip()->isHidden());
        next.commands().trigger(Command::Overview);
        QCOMPARE(p.settings.readInt(section::Settings, "Overview"), 1);
    }

    void stripFollowsTheScrollBarToTheLeft() {
        Program p;
        // The key is written as the program spells it; 1 puts the scroll bar on the left, so the
        // strip must sit right of the bar with its right edge touching the viewport.
        p.settings.writeInt(section::Settings, "LeftScrolBar", 1);
        QVERIFY(p.open(std::string(100000, 'a')));
        MainWindow frame(p.app);
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const OverviewStrip* strip = frame.overview().strip();
        DumpView* view = frame.view();
        const QRect bar(view->verticalScrollBar()->mapTo(view, QPoint()),
                        view->verticalScrollBar()->size());
        QCOMPARE(strip->geometry().right() + 1, view->viewport()->geometry().left());
        QVERIFY(strip->geometry().left() > bar.right());

        // Switched back while the window shows, as the settings dialog does.
        view->setScrollBarOnLeft(false);
        // The event loop gets a moment so the new layout is applied before geometry is read.
        QTest::qWait(10);
        QCOMPARE(strip->geometry().left(), view->viewport()->geometry().right() + 1);
        QVERIFY(strip->geometry().right() < view->verticalScrollBar()->mapTo(view, QPoint()).x());
    }

    void stripSummarisesTheFileInTheBackgroundWithProgress() {
        Program p;
        // Three MiB in three parts: the first block must be Text, the middle Zero, the last
        // HighEntropy, and the tooltip at the bottom pixel names offset 0x2FFFFF, which is 3 *
        // 2^20 - 1, the last byte.
        QVERIFY(p.open(threeParts(1 << 20)));
        MainWindow frame(p.app);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        OverviewStrip* strip = frame.overview().strip();
        QVERIFY(waitForSummaries(*strip));
        QVERIFY(QTest::qWaitFor([&] { return frame.overview().progress()->isHidden(); }));
        const auto blocks = strip->summaries();
        QCOMPARE(static_cast<std::int64_t>(blocks.size()), strip->grid().blockCount);
        QCOMPARE(blocks.front().kind, BlockKind::Text);
        QCOMPARE(blocks[blocks.size() / 2].kind, BlockKind::Zero);
        QCOMPARE(blocks.back().kind, BlockKind::HighEntropy);
        const QString tip = strip->toolTipAt(strip->height() - 1);
        QVERIFY2(tip.contains("高エントロピー") && tip.contains("2FFFFF"), qPrintable(tip));

        // Hidden and shown again, what was done stays: nothing is summarised twice.
        frame.commands().trigger(Command::Overview);
        frame.commands().trigger(Command::Overview);
        QVERIFY(strip->isVisible());
        QVERIFY(!strip->computing());
        QCOMPARE(strip->summaries().size(), blocks.size());

        // Another file is summarised afresh; closing the work while it runs stops it.
        QVERIFY(p.open(std::string(3 << 20, '\0')));
        QVERIFY(waitForSummaries(*strip));
        QCOMPARE(strip->summaries().back().kind, BlockKind::Zero);
        // Samples column 2 at mid-height, inside the summary area, to compare the painted colour
        // between files.
        const auto middlePixel = [strip] {
            return strip->grab().toImage().pixelColor(2, strip->height() / 2);
        };
        const QColor zeros = middlePixel();
        // A file of the same size with other content is drawn anew.
        QVERIFY(p.open(randomBytes(3 << 20)));
        QVERIFY(waitForSummaries(*strip));
        QCOMPARE(strip->summaries().back().kind, BlockKind::HighEntropy);
        QVERIFY(middlePixel() != zeros);
        // Closing straight after opening 8 MiB must stop the running pass and clear the summaries.
        QVERIFY(p.open(randomBytes(8 << 20)));
        QVERIFY(p.app.workflow().closeWork());
        QVERIFY(!strip->computing());
        QVERIFY(strip->summaries().empty());
    }

    void clickOrDragOnTheStripShowsThatPart() {
        Program p;
        QVERIFY(p.open(std::string(1 << 20, 'x')));
        MainWindow frame(p.app);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        OverviewStrip* strip = frame.overview().strip();
        const ViewState& vs = p.app.view();
        // The middle of the strip is the middle of the file, give or take a pixel row.
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(5, (strip->height() - 1) / 2));
        // Rows are 16 bytes, so the middle row is 2^20 / 2 / 16 = 32768; one strip pixel spans
        // 65536 / height rows plus one, e.g. 110 rows for a height of 600, which is the tolerance.
        const Offset middleRow = (1 << 20) / 2 / 16;
        const Offset pixelRows = (1 << 20) / 16 / strip->height() + 1;
        const Offset pageMiddle = vs.topRow + vs.visibleRows / 2;
        QVERIFY(std::abs(pageMiddle - middleRow) <= pixelRows);

        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 2));
        // Built by hand so the move carries the held left button in its button state, which drags
        // from near the top to the bottom pixel.
        QMouseEvent drag(QEvent::MouseMove, QPointF(5, strip->height() - 1),
                         strip->mapToGlobal(QPointF(5, strip->height() - 1)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &drag);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(5, strip->height() - 1));
        // Dragging to the bottom must leave the last full page shown: top row is total rows minus
        // visible rows.
        QCOMPARE(vs.topRow, p.app.work().dump().totalRows() - vs.visibleRows);
    }

    void markersBandFollowsMarkersAtOnce() {
        Program p;
        QVERIFY(p.open(std::string(64 << 10, 'x')));
        MainWindow frame(p.app);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        OverviewStrip* strip = frame.overview().strip();
        // The marker band is sampled 6 pixels in from the strip's right edge.
        const int bandX = strip->width() - 6;
        const auto bandAt = [&](int y) { return strip->grab().toImage().pixelColor(bandX, y); };
        QCOMPARE(bandAt(strip->height() / 4), QColor(Qt::white));

        // The first half red (0x0000FF as Windows keeps colours): shown at the next repaint.
        addMarker(p, 0, (32 << 10) - 1, 0x0000FF);
        // The band only changes after a repaint of the view.
        frame.view()->repaintDumpView(RepaintRegion::WholeView);
        QCOMPARE(bandAt(strip->height() / 4), QColor(Qt::red));
        QCOMPARE(bandAt(strip->height() * 3 / 4), QColor(Qt::white));
    }

    void gapCommandsWalkTheUncoveredRuns() {
        Program p;
        QVERIFY(p.open(std::string(4096, 'x')));
        MainWindow frame(p.app);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Markers leave two gaps, 100..199 and 300..2999, so F8 from 0 reaches 100, then 300, then
        // stays at 300; referencePointChanged therefore fires twice.
        addMarker(p, 0, 99, 0x00FFFF);
        addMarker(p, 200, 299, 0x00FFFF);
        addMarker(p, 3000, 4095, 0x00FFFF);
        ViewState& vs = p.app.view();
        vs.referencePoint = 0;
        QList<Offset> visited;
        QSignalSpy moved(frame.view(), &DumpView::referencePointChanged);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(frame.view(), Qt::Key_F8);
            visited << vs.referencePoint;
        }
        QCOMPARE(visited, (QList<Offset>{100, 300, 300}));
        QCOMPARE(moved.count(), 2);
        // Past the last gap the status bar says why nothing moved, until the next move.
        QCOMPARE(frame.statusBar()->currentMessage(),
                 QStringLiteral("これより後に、マーカのない部分はありません"));
        // Shift+F8 walks back from 300 to the start of the earlier gap at 100, and a successful
        // move clears the status message.
        QTest::keyClick(frame.view(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(vs.referencePoint, 100);
        QVERIFY(frame.statusBar()->currentMessage().isEmpty());
        QTest::keyClick(frame.view(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(vs.referencePoint, 100);
        QCOMPARE(frame.statusBar()->currentMessage(),
                 QStringLiteral("これより前に、マーカのない部分はありません"));

        // A gap far down the file is brought onto the page.
        QVERIFY(p.open(std::string(1 << 20, 'x')));
        // Everything up to 2^20 - 0x1001 is covered, so the only gap starts at 2^20 - 0x1000, and
        // its row, the offset divided by 16, must lie inside the visible page.
        addMarker(p, 0, (1 << 20) - 0x1001, 0x00FFFF);
        vs.referencePoint = 0;
        frame.commands().trigger(Command::NextGap);
        QCOMPARE(vs.referencePoint, (1 << 20) - 0x1000);
        QVERIFY(vs.topRow <= vs.referencePoint / 16 &&
                vs.referencePoint / 16 < vs.topRow + vs.visibleRows);

        // An empty file has no gap to go to, and the strip nothing to show.
        QVERIFY(p.open(std::string()));
        const Offset before = vs.referencePoint;
        frame.commands().trigger(Command::NextGap);
        frame.commands().trigger(Command::PreviousGap);
        QCOMPARE(vs.referencePoint, before);
        frame.overview().strip()->grab();
    }

    void documentInformationTellsTheCoverage() {
        Program p;
        QVERIFY(p.open(std::string(1000, 'x')));
        // 0..733 covers 734 of 1000 bytes, 73.4%, leaving one gap from 734 to 999.
        addMarker(p, 0, 733, 0x00FFFF);
        DocumentInfoDialog dialog(p.app);
        const auto* coverage = dialog.findChild<QLabel*>("coverage");
        QCOMPARE(coverage->text(),
                 QStringLiteral("マーカが覆う割合 73.4% (734 / 1,000 bytes、隙間 1 箇所)"));
        // Changes while the dialog is open show at once.
        addMarker(p, 734, 999, 0x00FFFF);
        // The dialog refreshes on workChanged; the second marker closes the gap, giving 100.0% and
        // 0 gaps.
        emit p.app.workChanged();
        QCOMPARE(coverage->text(),
                 QStringLiteral("マーカが覆う割合 100.0% (1,000 / 1,000 bytes、隙間 0 箇所)"));
    }

    void histogramShowsEveryByteValueOnBothScales() {
        Program p;
        // 99999 zero bytes and a single 'A' test both extremes of the scale.
        std::string bytes(100000, '\0');
        bytes[0] = 'A';
        QVERIFY(p.open(bytes));
        OccurrencesDialog dialog(p.app.work().dump(), p.settings, p.ui);
        QVERIFY(dialog.countAll());
        auto* histogram = dialog.findChild<ByteHistogram*>();
        QVERIFY(histogram);
        histogram->resize(histogram->sizeHint());
        QVERIFY(histogram->barHeight(0) > 100);
        QCOMPARE(histogram->barHeight('A'), 1); // rare, yet there
        QCOMPARE(histogram->barHeight('B'), 0);
        // On the logarithmic scale the single 'A' must rise above a twentieth of the zero bar,
        // while the absent 'B' stays at 0; the tooltip shows 1 / 100000 rounded to 0.00%.
        dialog.findChild<QCheckBox*>("logarithmicScale")->setChecked(true);
        QVERIFY(histogram->barHeight('A') > histogram->barHeight(0) / 20);
        QCOMPARE(histogram->barHeight('B'), 0);
        QCOMPARE(histogram->toolTipFor('A'), QStringLiteral("0x41 'A': 1 回 (0.00%)"));
        // The argument -1 matches no byte value and gives -1.
        QCOMPARE(histogram->valueAt(-1), -1);
    }
};

// QTEST_MAIN creates the application object and runs each private slot of TestOverview as a test.
QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
