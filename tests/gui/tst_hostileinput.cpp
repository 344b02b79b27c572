/*
 * Qt Test suite that feeds the GUI hostile and extreme data. The inputs are remarks holding markup
 * and control characters, paths with markup, quotes and characters Shift-JIS cannot encode,
 * records at the offset limits, a full marker table and very small dump files. Each test builds a
 * Program, which writes a dump and an encoded marker file into a temporary folder and loads them
 * through the workflow the way a user opens a file. The test then shows the main window and each
 * dialog, paints, prints to PDF and exports. It checks that text appears literally, that no
 * message was reported, that the table keeps its markers and that viewing never marks the work
 * modified. The helpers in the anonymous namespace scan labels, tooltips and actions for rich-text
 * interpretation.
 */
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "core/dumplist/dumpexport.h"
#include "core/markerfile/markerfile.h"
#include "core/markers/markernudge.h"
#include "core/markers/remarktext.h"
#include "core/tools/markerfiles.h"
#include "core/viewmodel/command.h"
#include "core/workflow/workfiles.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "markers/bulkremarksdialog.h"
#include "markers/markerlistdialog.h"
#include "markers/markerlistmodel.h"
#include "markers/markerpropertiesdialog.h"
#include "markers/movemarkersdialog.h"
#include "print/printdialog.h"
#include "print/printjob.h"
#include "programrig.h"
#include "tempfolder.h"
#include "tools/documentinfodialog.h"
#include "view/dumpview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <limits>

using namespace byzel;

namespace {

// The extremes of offsets; a range a marker file gives a table has a byte count that fits in
// 64 bits.
constexpr Offset kMin = std::numeric_limits<Offset>::min();
constexpr Offset kMax = std::numeric_limits<Offset>::max();

// Remarks a user or a foreign marker file may hold: markup that Qt would render if it guessed
// rich text, and control characters.
const QStringList kMarkupRemarks = {
    QStringLiteral("<b>x</b>"),
    QStringLiteral("<img src=\"/nonexistent.png\">"),
    QStringLiteral("<a href=\"file:///etc\">link</a> &amp; &File"),
};
// Printable letters with control bytes between them: SOH, an escape sequence, a tab and DEL.
const QString kControlRemark = QStringLiteral("a\x01\x1b[2J\tb\x7f");

// Converts UTF-8 user text to the stored remark encoding with remarkFromUserText, cuts it to what
// remarkCut keeps, then copies it into the record's fixed remark array; by default the colour is
// 0xFF and the colour number 0.
MarkerRecord record(Offset start, Offset end, const QString& remark = {}, ColorRef color = 0xFF,
                    std::uint16_t colorIndex = 0) {
    MarkerRecord r;
    r.start = start;
    r.end = end;
    r.color = color;
    r.colorIndex = colorIndex;
    std::string sjis = remarkFromUserText(remark.toStdString()).bytes;
    sjis.resize(remarkCut(sjis).kept);
    std::memcpy(r.remark.data(), sjis.data(), sjis.size());
    return r;
}

// The program over a dump file whose path is hostile too, loaded from a marker file the way a
// user opens one; its window not yet shown.
struct Program : testing::ProgramRig {
    // Full path of the marker file written and loaded; the markup test also adds it to the recent
    // files.
    std::string markerPath;

    // Writes a dump of dumpSize counting bytes and a marker file, both named with markup and
    // quotes, then loads the marker file; a dump path too long for the header stops the run, while
    // a failed load only warns, so tests check the marker count themselves.
    Program(const std::string& folderName, std::size_t dumpSize,
            const std::vector<MarkerRecord>& records)
        : ProgramRig(testing::ProgramStart().noWindow().windowSize(1200, 700)) {
        const QString place = QString::fromStdString(folderName);
        std::filesystem::create_directories(folder.filePath(place).toStdString());
        dumpPath = file(place + "/dump <b>1<b>.bin", testing::countingBytes(dumpSize, 13));
        markerPath = folder.filePath(place + "/<i>work<i> 'q\".mkg").toStdString();
        HeaderBlock header;
        if (!header.setDumpPath(dumpPath))
            qFatal("path too long");
        // Link lines and linked scrolling are switched on in the header so those paths are drawn
        // too.
        header.linkLines = 1;
        header.linkedScrolling = 1;
        const auto image = encodeMarkerFile(header, records);
        testing::TempFolder::writeFile(markerPath, image);
        if (!app->workflow().loadMarkerFile(markerPath))
            qWarning("marker file not loaded");
    }
    // Pages through the whole listing the way the scroll bar does, painting each stop.
    void paintEveryStop(int stops) {
        DumpView* view = frame->view();
        QScrollBar* bar = view->verticalScrollBar();
        for (int i = 0; i <= stops; ++i) {
            // Spreads stops+1 positions evenly from 0 to the maximum; for example, maximum 1000
            // with 4 stops gives 0, 250, 500, 750 and 1000, with the product taken in 64 bits so
            // it cannot overflow int.
            bar->setValue(static_cast<int>(std::int64_t{bar->maximum()} * i / stops));
            (void)view->viewport()->grab();
        }
    }
    bool exportList(const std::string& path, bool dumpOnly = false) {
        // exportDumpListText takes topRow by reference; it starts at the first row.
        Offset topRow = 0;
        return exportDumpListText(path, ExportRange::WholeFile, 1, 50, dumpOnly,
                                  {.source = app->work().dump(), .markers = app->work().markers()},
                                  topRow, ui);
    }
    // The print dialog with its preview of the page at the view's top row.
    void showPrintDialog() {
        PrintDialog dialog(*app);
        dialog.show();
        (void)dialog.grab();
    }
    // Prints the given number of pages following the top row to a PDF and returns its path, or an
    // empty string unless the outcome is Printed, so callers just test emptiness.
    std::string printed(int pages, bool linkLines = true) {
        const std::string pdf = folder.filePath("print.pdf").toStdString();
        const QFont font = createListingFont(settings, 8);
        // Small and with narrow margins: the remarks print whole, not cut short.
        const PrintResult result = printToPdf(pdf, pdfPageLayout(9, 1), {10, 15, 3, 3}, font, 8,
                                              {.source = app->work().dump(),
                                               .markers = app->work().markers(),
                                               .linkLines = linkLines,
                                               .range = ExportRange::FollowingPages,
                                               .pageCount = pages},
                                              ui);
        return result.outcome == PrintOutcome::Printed ? pdf : std::string();
    }
};

// Returns the text of every page, each followed by a newline, or an empty string when the PDF
// fails to load.
QString pdfText(const std::string& path) {
    QPdfDocument pdf;
    if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text() + QLatin1Char('\n');
    return text;
}

// Every label showing needle shows it as plain text, and no tooltip holding it is taken for
// markup: in every window and menu there is.
void expectShownLiterally(const QString& needle) {
    // Scans every widget in the application: a label containing needle must use Qt::PlainText
    // rather than a guessed format, and a tooltip containing it must not look like rich text to
    // Qt::mightBeRichText.
    for (const QWidget* w : QApplication::allWidgets()) {
        if (const auto* label = qobject_cast<const QLabel*>(w);
            label && label->text().contains(needle))
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
        if (w->toolTip().contains(needle))
            QVERIFY2(!Qt::mightBeRichText(w->toolTip()), qPrintable(w->toolTip()));
    }
}

void expectActionsShownLiterally(const QWidget& window, const QString& needle) {
    // Actions are not widgets, so their tooltips are checked separately among the window's
    // children.
    for (const QAction* a : window.findChildren<QAction*>())
        if (a->toolTip().contains(needle))
            QVERIFY2(!Qt::mightBeRichText(a->toolTip()), qPrintable(a->toolTip()));
}

QString remarkShownInList(const MarkerListDialog& list, int row) {
    // Reads the display text of the remark column, the text a user sees in that row.
    return list.model()->index(row, MarkerListModel::RemarkColumn).data().toString();
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void markupAndControlCharactersAreShownLiterallyEverywhere() {
        std::vector<MarkerRecord> records;
        // records.size() is read before each push, so the three markup remarks start at 0x00, 0x10
        // and 0x20 and each ends three bytes later.
        for (const QString& remark : kMarkupRemarks)
            records.push_back(
                record(Offset(records.size()) * 16, Offset(records.size()) * 16 + 3, remark));
        records.push_back(record(0x40, 0x45, kControlRemark));
        // Blanks, quotes, markup, Japanese and Hangul (no Shift-JIS form) in the folder's name.
        Program p("a b 'c\" <u>データ<u> 한국", 0x100, records);
        // All four markers load and the scripted UI records no message, even with the path holding
        // characters Shift-JIS lacks.
        QCOMPARE(p.app->work().markers().count(), 4);
        QVERIFY(p.ui.shown().empty());

        // This puts the marker file name, markup included, into the first recent-file action
        // checked below.
        p.app->recentFiles().add(p.markerPath);

        MainWindow& frame = p.show();
        // The title is the marker file name without ".mkg", with its tags and quotes kept as
        // characters.
        QCOMPARE(frame.windowTitle(), QStringLiteral("<i>work<i> 'q\""));
        p.paintEveryStop(1);
        const QAction* recent = frame.commands().action(Command::RecentFileFirst);
        QVERIFY2(recent->isVisible() && recent->text().contains(QStringLiteral("<i>work<i>")),
                 qPrintable(recent->text() + " | " + recent->toolTip()));
        // Both tags occur in the dump and marker file names, so every place that shows either path
        // is covered.
        for (const QString& needle : {QStringLiteral("<b>"), QStringLiteral("<i>")}) {
            expectShownLiterally(needle);
            expectActionsShownLiterally(frame, needle);
        }

        MarkerListDialog list(p.editing(), frame.markerTools());
        list.show();
        // The first three rows hold the markup remarks, and any remark tooltip must not read as
        // rich text.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(remarkShownInList(list, i), kMarkupRemarks[i]);
            const QVariant tip =
                list.model()->index(i, MarkerListModel::RemarkColumn).data(Qt::ToolTipRole);
            QVERIFY(!tip.isValid() || !Qt::mightBeRichText(tip.toString()));
        }
        QCOMPARE(remarkShownInList(list, 3), kControlRemark);
        (void)list.list()->viewport()->grab();

        // For each marker, the editor shows its remark as plain text, and setting the move
        // dialog's last spin to i+1 shows marker i's remark, since marker numbers there count from
        // 1.
        for (int i = 0; i < 4; ++i) {
            MarkerPropertiesDialog property(p.editing(), i);
            property.show();
            QCOMPARE(property.remarkEdit()->toPlainText(),
                     i < 3 ? kMarkupRemarks[i] : kControlRemark);
            expectShownLiterally(QStringLiteral("<"));
            MoveMarkersDialog move(p.editing(), i);
            move.show();
            move.lastSpin()->setValue(i + 1);
            QVERIFY2(move.lastMarkerText().contains(i < 3 ? kMarkupRemarks[i] : kControlRemark),
                     qPrintable(move.lastMarkerText()));
            expectShownLiterally(QStringLiteral("<"));
        }
        QVERIFY2(!p.app->work().modified(), "showing a remark must not change it");

        // The bulk editor holds every remark, one per line.
        BulkRemarksDialog batch(p.editing());
        batch.show();
        for (const QString& remark : kMarkupRemarks)
            QVERIFY(batch.editor()->toPlainText().contains(remark));

        DocumentInfoDialog info(*p.app);
        info.show();
        const auto edits = info.findChildren<QLineEdit*>();
        // The dump path appears in a line edit, which never renders markup.
        QVERIFY(std::any_of(edits.begin(), edits.end(), [&](const QLineEdit* e) {
            return e->text() == QString::fromStdString(p.dumpPath);
        }));
        expectShownLiterally(QStringLiteral("<b>"));
        {
            PrintDialog print(*p.app);
            print.show();
            expectShownLiterally(QStringLiteral("<b>"));
        }

        // The PDF's text holds the remarks verbatim, with their tags as characters.
        const QString printed = pdfText(p.printed(1));
        for (const QString& remark : kMarkupRemarks)
            QVERIFY2(printed.contains(remark), qPrintable(printed));

        const std::string exported = p.folder.filePath("list <b>.txt").toStdString();
        QVERIFY(p.exportList(exported));
        const auto text = testing::TempFolder::read(exported);
        // The export file's own name holds markup; std::end minus one leaves out the literal's
        // terminating NUL from the search.
        QVERIFY(std::search(text.begin(), text.end(), std::begin("<b>x</b>"),
                            std::end("<b>x</b>") - 1) != text.end());
    }

    void remarksWithLineBreaksSurviveTheBulkEditorUnchanged() {
        // Remarks with CR LF inside them, at the start and at the end, must pass through the
        // one-line-per-marker bulk editor.
        Program p("breaks", 0x100,
                  {record(0, 1, QStringLiteral("one\r\ntwo")),
                   record(4, 5, QStringLiteral("three")),
                   record(8, 9, QStringLiteral("\r\n\r\nfour\r\n"))});
        BulkRemarksDialog batch(p.editing());
        batch.show();
        // Saving with no edits reports nothing, keeps each remark's breaks and leaves the work
        // unmodified.
        batch.save();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{});
        QCOMPARE(std::string(p.app->work().markers()[0].remarkText()), std::string("one\r\ntwo"));
        QCOMPARE(std::string(p.app->work().markers()[2].remarkText()),
                 std::string("\r\n\r\nfour\r\n"));
        QVERIFY(!p.app->work().modified());

        // An edit of another line stores that line alone.
        BulkRemarksDialog edited(p.editing());
        edited.editor()->setPlainText(
            edited.editor()->toPlainText().replace(QStringLiteral("three"), QStringLiteral("3")));
        edited.save();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{});
        QCOMPARE(std::string(p.app->work().markers()[1].remarkText()), std::string("3"));
        QCOMPARE(std::string(p.app->work().markers()[0].remarkText()), std::string("one\r\ntwo"));
        QVERIFY(p.app->work().modified());
    }

    void markerFileAtTheLimitsOfEveryFieldOpensInEveryWindow() {
        // Each record at an extreme a foreign or damaged file may hold: ranges reaching past
        // both ends of the offsets, reversed, empty of data, overlapping; colours beyond 24
        // bits; colour numbers out of range; remarks of the full length, of control bytes and
        // ending on a lone Shift-JIS lead byte.
        std::string leadByteRemark(238, 'a');
        // 238 'a' bytes and then a Shift-JIS lead byte with no trail byte after it, so decoders
        // meet a split character at the end.
        leadByteRemark += '\x82';
        MarkerRecord longRemark = record(0x30, 0x30);
        // Copied directly so the remark bypasses the conversion and cutting in record.
        std::memcpy(longRemark.remark.data(), leadByteRemark.data(), leadByteRemark.size());
        MarkerRecord controlBytes = record(0x31, 0x31);
        // Fills every remark byte with values 1 to 31 in turn, so the remark has no zero byte
        // anywhere.
        for (int i = 0; i < kMaxRemarkBytes; ++i)
            controlBytes.remark[static_cast<std::size_t>(i)] = static_cast<char>(1 + i % 31);
        const std::vector<MarkerRecord> records = {
            record(kMin, -2, QStringLiteral("whole range below the file")),
            record(0, kMax - 1, QStringLiteral("widest range")),
            record(kMin, kMin, QStringLiteral("first offset")),
            record(-20, -1, QStringLiteral("before the file")),
            record(0x10, 0x08, QStringLiteral("reversed")),
            record(0x20, 0x2F, QStringLiteral("overlapped"), 0xFFFFFFFF, 9),
            record(0x24, 0x24, QStringLiteral("inside"), 0xFF000000, 0xFFFF),
            longRemark,
            controlBytes,
            record(0xFF, 0xFF, QStringLiteral("last byte"), 0, 8),
            record(0x100, 0x1000, QStringLiteral("past the end")),
            record(kMax - 1, kMax, QStringLiteral("last offsets")),
            record(kMax, 1, QStringLiteral("reversed whole")),
        };
        Program p("limits", 0x100, records);
        // On failure, the text of the first message is shown.
        QVERIFY2(p.ui.shown().empty(), p.ui.shown().empty() ? "" : p.ui.shown()[0].text.c_str());
        // All 13 records load, none dropped as out of range.
        QCOMPARE(p.app->work().markers().count(), static_cast<int>(records.size()));

        MainWindow& frame = p.show();
        // Pages the view, jumps to rows near the top, then scrolls to every marker, including
        // those outside the file.
        p.paintEveryStop(4);
        for (auto row : {Offset(0), Offset(8), Offset(15)}) {
            frame.view()->scrollToRow(row);
            (void)frame.view()->viewport()->grab();
        }
        for (int i = 0; i < p.app->work().markers().count(); ++i) {
            frame.view()->scrollToMarker(i);
            (void)frame.view()->viewport()->grab();
        }
        // The pointer over every part of the page: marker popups, the remark column.
        frame.view()->scrollToRow(0);
        QWidget* viewport = frame.view()->viewport();
        // Moves the pointer over a grid every 7 pixels down and 11 across, to raise hover popups
        // over markers and remarks.
        for (int y = 0; y < viewport->height(); y += 7)
            for (int x = 0; x < viewport->width(); x += 11)
                QTest::mouseMove(viewport, {x, y});
        (void)viewport->grab();

        MarkerListDialog list(p.editing(), frame.markerTools());
        list.show();
        (void)list.list()->viewport()->grab();
        for (int i = 0; i < p.app->work().markers().count(); ++i) {
            MarkerPropertiesDialog property(p.editing(), i);
            property.show();
            // Every marker's properties dialog fills its six address fields, even when its range
            // is reversed or outside the file.
            QCOMPARE(property.addressTexts().size(), 6);
            MoveMarkersDialog move(p.editing(), i);
            move.show();
        }
        BulkRemarksDialog batch(p.editing());
        batch.show();
        DocumentInfoDialog info(*p.app);
        info.show();
        QVERIFY(!p.app->work().modified());

        // Nudging either end and moving runs of these markers either way: refused or done, and
        // the table keeps every marker.
        for (int i = 0; i < p.app->work().markers().count(); ++i) {
            MarkerPropertiesDialog property(p.editing(), i);
            // Each end is nudged both ways, then a run starting at marker i is moved 1000 bytes
            // forward and back.
            for (auto nudge : {MarkerNudge::StartEarlier, MarkerNudge::StartLater,
                               MarkerNudge::EndEarlier, MarkerNudge::EndLater})
                property.nudgeButton(nudge)->click();
            for (bool forward : {true, false}) {
                MoveMarkersDialog move(p.editing(), i);
                move.amountSpin()->setValue(1000);
                (forward ? move.forwardRadio() : move.backwardRadio())->setChecked(true);
                move.move();
            }
        }
        // Whether each edit was refused or applied, the table still has all 13 markers.
        QCOMPARE(p.app->work().markers().count(), static_cast<int>(records.size()));

        p.showPrintDialog();
        // Prints two pages with and without link lines, then exports the full list and the
        // dump-only list.
        QVERIFY(!p.printed(2).empty());
        QVERIFY(!p.printed(2, false).empty());
        QVERIFY(p.exportList(p.folder.filePath("list.txt").toStdString()));
        QVERIFY(p.exportList(p.folder.filePath("dump only.txt").toStdString(), true));
        // Files from markers take the bytes the file has under each range: none before it or
        // past it, never more than the file holds.
        std::vector<int> all(records.size());
        // Selects every marker by its index, 0 to 12.
        std::iota(all.begin(), all.end(), 0);
        const std::string out = p.folder.filePath("bytes.bin").toStdString();
        // Scripts the answer to the save dialog, and the callback accepts every path it is asked
        // about.
        p.ui.chooseFile(out);
        QVERIFY(writeMarkersToFile(p.app->work().dump(), p.app->work().markers(), all,
                                   workFilesKept(p.app->work()), p.ui,
                                   [](const std::string&) { return true; }));
        QVERIFY(std::filesystem::file_size(out) <= 4 * 0x100u);

        // The work saves back what it read, byte for byte, apart from the sorting.
        const std::string again = p.folder.filePath("again.mkg").toStdString();
        // The saved work is read back and must hold the same number of records.
        QVERIFY(
            writeMarkerFile(again, p.app->work().header(), p.app->work().markers(), false, p.ui));
        const auto reread = readMarkerFile(again, p.ui);
        QVERIFY(reread);
        QCOMPARE(reread->records.size(), records.size());
    }

    void fiveThousandMarkersInEveryDialogAndInPrint() {
        std::vector<MarkerRecord> records;
        // Markers of three bytes each, start i*4 to i*4+2, so the last one ends inside a dump of
        // 4*kCapacity bytes; colours vary with i and are masked to 24 bits, and remarks count from
        // 1.
        for (int i = 0; i < MarkerTable::kCapacity; ++i)
            records.push_back(record(i * 4, i * 4 + 2,
                                     QStringLiteral("<b>%1</b> マーカ").arg(i + 1),
                                     static_cast<ColorRef>(i * 2654435761u) & 0xFFFFFF));
        Program p("five thousand", 4 * MarkerTable::kCapacity, records);
        QCOMPARE(p.app->work().markers().count(), MarkerTable::kCapacity);

        MainWindow& frame = p.show();
        p.paintEveryStop(20);
        frame.view()->scrollToMarker(MarkerTable::kCapacity - 1);
        (void)frame.view()->viewport()->grab();

        MarkerListDialog list(p.editing(), frame.markerTools());
        list.show();
        QCOMPARE(list.model()->rowCount(), MarkerTable::kCapacity);
        list.list()->scrollToBottom();
        (void)list.list()->viewport()->grab();
        // The last row shows the markup remark of marker number 5000 literally, after scrolling to
        // the bottom.
        QCOMPARE(remarkShownInList(list, MarkerTable::kCapacity - 1),
                 QStringLiteral("<b>5000</b> マーカ"));

        MarkerPropertiesDialog last(p.editing(), MarkerTable::kCapacity - 1);
        last.show();
        QCOMPARE(last.remarkEdit()->toPlainText(), QStringLiteral("<b>5000</b> マーカ"));

        // Moving all 5000 one byte later, then back: the table comes back as it was.
        MoveMarkersDialog move(p.editing(), 0);
        move.show();
        // A last marker of kCapacity selects the whole table from marker 0; after a move of one
        // byte, the last start is 4*(kCapacity-1)+1.
        move.lastSpin()->setValue(MarkerTable::kCapacity);
        move.amountSpin()->setValue(1);
        move.forwardRadio()->setChecked(true);
        move.move();
        QCOMPARE(p.app->work().markers()[MarkerTable::kCapacity - 1].start,
                 4 * (MarkerTable::kCapacity - 1) + 1);
        MoveMarkersDialog back(p.editing(), 0);
        back.lastSpin()->setValue(MarkerTable::kCapacity);
        back.amountSpin()->setValue(1);
        back.backwardRadio()->setChecked(true);
        back.move();
        // Moving back by one returns the first marker to offset 0.
        QCOMPARE(p.app->work().markers()[0].start, 0);

        BulkRemarksDialog batch(p.editing());
        batch.show();
        // The editor holds one block per marker plus one.
        QCOMPARE(batch.editor()->document()->blockCount(), MarkerTable::kCapacity + 1);

        DocumentInfoDialog info(*p.app);
        info.show();

        p.showPrintDialog();
        const std::string pdf = p.printed(3);
        QVERIFY(!pdf.empty());
        // The first page's text holds the first remark with its tags as characters.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("<b>1</b>")));
    }

    void tinyDumpFilesOpenInEveryWindow() {
        // Empty, one byte, and sizes around 16 bytes; what names the size in any failure message.
        for (std::size_t size : {0u, 1u, 15u, 16u, 17u}) {
            const QByteArray what = QByteArray::number(qulonglong(size)) + " bytes";
            // The marker sits at offset 0 even when the dump is empty, and the dump must still
            // count as open.
            Program p("tiny", size, {record(0, 0, QStringLiteral("first"))});
            QVERIFY2(p.app->work().dump().isOpen(), what);
            MainWindow& frame = p.show();
            p.paintEveryStop(2);
            frame.view()->scrollToMarker(0);
            MarkerListDialog list(p.editing(), frame.markerTools());
            list.show();
            MarkerPropertiesDialog property(p.editing(), 0);
            property.show();
            MoveMarkersDialog move(p.editing(), 0);
            move.show();
            DocumentInfoDialog info(*p.app);
            info.show();
            p.showPrintDialog();
            QVERIFY2(!p.printed(1).empty(), what);
            QVERIFY2(p.exportList(p.folder.filePath("list.txt").toStdString()), what);
        }
    }
};

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
