/*
 * Exercises the print path of the application: the print dialog's labels, margin boxes, file
 * output and preview, the PDF and text outputs, the page layout and remark cutting, the progress
 * dialog, and the command-line PDF print. Most tests build a PrintFixture, which opens a generated
 * dump file in an application whose settings live in memory; they then drive the dialog through
 * named child widgets, and ScriptedUi supplies file choices and answers in the order they are
 * asked. The PDF files written are read back with QPdfDocument to count pages, find row addresses
 * or look for marker colours, so that the printed pages, the exported text and the preview can be
 * checked against each other.
 */
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "app/qsettingsstore.h"
#include "capturederrors.h"
#include "closinghandler.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/markerfile/markerfile.h"
#include "core/settings/memorysettings.h"
#include "core/settings/printsettings.h"
#include "core/text/sjis.h"
#include "filesizelimit.h"
#include "print/pagerenderer.h"
#include "print/papercodes.h"
#include "print/printcommand.h"
#include "print/printdialog.h"
#include "print/printjob.h"
#include "print/printprogress.h"
#include "program/printpdf.h"
#include "scriptedui.h"
#include "tempfolder.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace byzel;

namespace {

// Byte i holds (i * 7) mod 256, so the data is not constant; for example, byte 37 holds 259 mod
// 256 = 3. Because 7 is odd, each aligned 256-byte block holds every byte value exactly once.
std::vector<std::uint8_t> countingBytes(std::size_t bytes) {
    std::vector<std::uint8_t> data(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    return data;
}

// Returns -1 when the file cannot be loaded, so a page-count comparison fails instead of reading
// an empty document.
int pdfPages(const std::string& path) {
    QPdfDocument pdf;
    if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None)
        return -1;
    return pdf.pageCount();
}

// Rows printed on the first page of a PDF that starts at row `top`, told by their addresses.
int rowsOnFirstPage(const std::string& path, Offset top) {
    QPdfDocument pdf;
    if (pdf.load(QString::fromStdString(path)) != QPdfDocument::Error::None)
        return -1;
    const QString printed = pdf.getAllText(0).text();
    int rows = 0;
    // Rows are counted from `top` until the first address that is missing from the text. Each
    // address is the row number in seven hex digits followed by "0", i.e. the row times 16: for
    // top 100 (0x64), the first address searched is "00000640".
    while (printed.contains(QString::asprintf("%07X0", int(top) + rows)))
        ++rows;
    return rows;
}

// Scans only top-level widgets, so it finds a progress dialog whatever its parent, but only while
// that dialog is visible.
bool progressDialogShows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
            return true;
    return false;
}

// Looks for an exact colour match and stops at the first pixel that has it. Blended edge pixels do
// not count, so a colour is found only where a solid fill shows.
bool hasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// An application with a dump file open and the print settings in memory.
struct PrintFixture {
    // The font size is stored before the dump is opened so that every fixture lays its pages out
    // at 10 points unless a test changes this. The open call sits outside Q_ASSERT, so it still
    // runs in builds where the assert is compiled out.
    explicit PrintFixture(std::size_t bytes) {
        settings.writeInt(section::Settings, "FontSize", 10);
        const bool opened =
            app.work().dump().open(folder.write("dump.bin", countingBytes(bytes)), ui);
        Q_ASSERT(opened);
    }

    // Looks the widget up by object name and returns null if there is none; open() must have been
    // called first, because the dialog is dereferenced.
    template <typename T> T* child(const char* name) {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    PrintDialog& open() {
        // A new dialog replaces and destroys the earlier one, so it reads the settings and the
        // view as they stand at this call. Tests rely on this after they change either.
        dialog = std::make_unique<PrintDialog>(app);
        dialog->show();
        return *dialog;
    }

    // The members are constructed in declaration order, so the folder, the scripted UI and the
    // settings all exist before `app` is built from them, and `dialog` is destroyed before the
    // application it refers to.
    testing::TempFolder folder;
    testing::ScriptedUi ui;
    MemorySettingsStore settings;
    ByzelApp app{settings, ui};
    std::unique_ptr<PrintDialog> dialog;
};

// The top row is read from the view when this is called, so the view must be positioned first.
PrintContent contentOf(ByzelApp& app, ExportRange range, int pageCount) {
    return {.source = app.work().dump(),
            .markers = app.work().markers(),
            .topRow = app.view().topRow,
            .range = range,
            .pageCount = pageCount};
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The command-line print reads the real settings store: give it one of its own, so
        // that no other test's settings change what is printed here.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config.path()));
        // Runs once, after the member m_config has been built, so the redirected configuration
        // folder exists for all tests.
        installFontSubstitutions();
    }

    void paperCodesRoundTrip() {
        // Every code from 1 to 41 must name a known sheet: a code that maps to Custom fails the
        // test, and the failure message shows that code.
        for (int code = 1; code <= 41; ++code) {
            const QPageSize::PageSizeId id = pageSizeForCode(code);
            QVERIFY2(id != QPageSize::Custom, qPrintable(QString::number(code)));
            // Sheets with two codes read back as one of them, never as another sheet.
            QCOMPARE(pageSizeForCode(codeForPageSize(id)), id);
        }
        QCOMPARE(codeForPageSize(QPageSize::A4), 9);
        // Codes without a sheet fall to Custom, and a sheet without a code maps to 0, so neither
        // direction fails silently.
        QCOMPARE(pageSizeForCode(66), QPageSize::Custom);
        QCOMPARE(codeForPageSize(QPageSize::EnvelopeKaku2), 0);
    }

    void paperLabelsFollowOrientationAndCode() {
        PrintFixture f(0x1000);
        PrintDialog& dialog = f.open();
        QCOMPARE(dialog.paperNameText(), QStringLiteral("A4ｼｰﾄ, 210x297mm"));
        QCOMPARE(dialog.paperSizeText(), QStringLiteral("297 X 210ﾐﾘ"));
        // Orientation 1 swaps the two sizes shown, so the size label follows the orientation.
        dialog.setOrientation(1);
        QCOMPARE(dialog.paperSizeText(), QStringLiteral("210 X 297ﾐﾘ"));
        QVERIFY(f.child<QRadioButton>("rangePage") != nullptr);
        // Even when the dialog is rejected, the chosen orientation is stored in the Last section.
        dialog.reject();
        QCOMPARE(f.settings.readInt(section::Last, "Orientation"), 1);

        // A code that maps to no sheet gives the dialog's catch-all name instead of a size.
        f.app.printSettings().paperSize = 66;
        QCOMPARE(f.open().paperNameText(), QStringLiteral("その他"));
    }

    void fontLabelNamesTheFaceThatPrints() {
        PrintFixture f(0x1000);
        // Each call opens a fresh dialog, so the label reflects the font settings written just
        // before it.
        const auto label = [&f] {
            const auto* name = f.open().findChild<QLabel*>("fontName");
            return name ? name->text() : QString();
        };
        // The stored Windows face is not installed: the label names the one standing in for it.
        const QString used = QFontInfo(createListingFont(f.settings)).family();
        QVERIFY(used != QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(label(), used);
        f.settings.writeText(section::Settings, "FontName", "DejaVu Sans Mono");
        QCOMPARE(label(), QStringLiteral("DejaVu Sans Mono"));
    }

    void previewShowsTheSheetWithItsMarkers() {
        PrintFixture f(0x1000);
        // The stored value's low byte shows as red: 0xB0B0FF is drawn as RGB (0xFF, 0xB0, 0xB0).
        // The marker covers bytes 0x30 to 0x4F, that is rows 3 and 4.
        f.app.work().markers().append(0x30, 0x4F, 0xB0B0FF);
        const QImage& preview = f.open().previewImage();
        QVERIFY(hasColour(preview, QColor(128, 128, 128)));
        QVERIFY(hasColour(preview, QColor(0xFF, 0xB0, 0xB0)));
        // Rows from the view's top row on, remarks from the remark column's start: with the
        // marker above the page and not listed, no colour.
        f.app.view().topRow = 0x20;
        f.app.view().remarkStart = 1;
        QVERIFY(!hasColour(f.open().previewImage(), QColor(0xFF, 0xB0, 0xB0)));
    }

    void marginsAreClampedWhenTheBoxIsLeft() {
        PrintFixture f(0x1000);
        f.open();
        // The box is focused, its text is replaced by the typed digits, and an explicit focus-out
        // is sent so that the box runs its clamping as it would when the user tabs away. The
        // result is -1 if the shown text differs from the stored value.
        const auto type = [&](const char* box, const QString& text) {
            auto* spin = f.child<QSpinBox>(box);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, text);
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(spin, &leave);
            // The box shows the number it took.
            return spin->text() == QString::number(spin->value()) ? spin->value() : -1;
        };
        // The left margin tops out at 50, and the bottom margin's floor is 15; a value in range,
        // such as 12, is kept as typed.
        QCOMPARE(type("marginLeft", "70"), 50);
        QCOMPARE(type("marginBottom", "2"), 15);
        QCOMPARE(type("marginTop", "12"), 12);
        // The clamped values reach the print settings at once, without OK being pressed.
        QCOMPARE(f.app.printSettings().marginLeft, 50);
        QCOMPARE(f.app.printSettings().marginBottom, 15);
    }

    void okCaptionAndDumpOnlyFollowFileOutput() {
        PrintFixture f(0x1000);
        f.open();
        auto* file = f.child<QCheckBox>("fileOutput");
        auto* dumpOnly = f.child<QCheckBox>("dumpOnly");
        auto* ok = f.child<QPushButton>("ok");
        QVERIFY(!dumpOnly->isEnabled());
        // The button keeps its mnemonic: Alt+W runs the output in either mode.
        file->setChecked(true);
        QCOMPARE(ok->text(), QStringLiteral("ファイル出力実行(&W)"));
        QVERIFY(dumpOnly->isEnabled());
        file->setChecked(false);
        QCOMPARE(ok->text(), QStringLiteral("印刷実行(&W)"));
        QVERIFY(!dumpOnly->isEnabled());
    }

    void fileOutputDeclinedOnAnExistingFileWritesNothing() {
        PrintFixture f(0x1000);
        const std::string existing = f.folder.write("DumpList.txt", "earlier");
        // The script picks an existing file and then answers No when asked whether to overwrite
        // it.
        f.ui.chooseFile(existing).answer(No);
        f.open();
        f.child<QCheckBox>("fileOutput")->setChecked(true);
        f.child<QPushButton>("ok")->click();
        QCOMPARE(f.ui.shownIds(), std::vector<int>{msg::AskOverwriteFile});
        // The file still holds its 7 bytes ("earlier"), and the dialog stays open for another try.
        QCOMPARE(testing::TempFolder::read(existing).size(), size_t{7});
        QVERIFY(f.dialog->isVisible());
    }

    void outputNeverReplacesTheOpenDumpFile() {
        PrintFixture f(0x1000);
        const std::string dump = f.app.work().dump().path();
        const auto before = testing::TempFolder::read(dump);
        for (const bool toText : {true, false}) {
            f.ui.clearRecord();
            // The "/./" spelling names the dump file by a different string, so the check must
            // compare the resolved file rather than the text of the path. Both text output and PDF
            // output are tried.
            f.ui.chooseFile(f.folder.path() + "/./dump.bin");
            f.open();
            f.child<QCheckBox>("fileOutput")->setChecked(toText);
            f.child<QPushButton>("ok")->click();
            QCOMPARE(f.ui.shownIds(), std::vector<int>{msg::DumpFileNotATarget});
            QVERIFY(f.dialog->isVisible());
            f.dialog->reject();
        }
        QCOMPARE(testing::TempFolder::read(dump), before);
    }

    void fileOutputOnAFullDiskIsReportedAndNotCalledDone() {
        PrintFixture f(0x10000);
        const std::string existing = f.folder.write("DumpList.txt", "earlier");
        // /dev/full exists, so overwrite is asked and confirmed, and then every write fails. The
        // second pass stops writes past 4096 bytes, well under the whole 0x10000-byte dump's
        // listing.
        for (const std::string& path : {std::string("/dev/full"), existing}) {
            f.ui.clearRecord();
            f.ui.chooseFile(path).answer(Yes);
            f.open();
            f.child<QRadioButton>("rangeAll")->setChecked(true);
            f.child<QCheckBox>("fileOutput")->setChecked(true);
            // The full disk of the earlier file's folder: the size limit stops the writes.
            std::optional<testing::FileSizeLimit> fullDisk;
            if (path == existing)
                fullDisk.emplace(4096);
            f.child<QPushButton>("ok")->click();
            // The limit is lifted as soon as the output has been attempted, so later file
            // operations in the test are not affected.
            fullDisk.reset();
            QCOMPARE(f.ui.shownIds(), (std::vector<int>{msg::AskOverwriteFile, msg::WriteFailed}));
            QVERIFY(f.dialog->isVisible());
            f.dialog->reject();
        }
        // The failed write leaves the earlier 7-byte content in place rather than a partial
        // listing.
        QCOMPARE(testing::TempFolder::read(existing).size(), size_t{7});
    }

    void pagePrintedExportedAndPreviewedHoldsTheSameRows() {
        PrintFixture f(0x10000);
        f.settings.writeInt(section::Settings, "FontSize", 12);
        const Offset top = 100;
        f.app.view().topRow = top;
        const std::string text = f.folder.path("page.txt");
        const std::string pdf = f.folder.path("page.pdf");
        // Scripted in order: the text file's name, No when asked whether to show the saved folder,
        // then the PDF's name for the print.
        f.ui.chooseFile(text).answer(No).chooseFile(pdf);
        f.open();
        f.child<QRadioButton>("rangePage")->setChecked(true);
        f.child<QCheckBox>("fileOutput")->setChecked(true);
        f.child<QPushButton>("ok")->click();
        // The file is written and the dialog stays open for the print.
        QCOMPARE(f.ui.shownIds(), std::vector<int>{msg::AskShowSavedFolder});
        QCOMPARE(f.settings.readText(section::Last, "SaveFile"), text);
        QVERIFY(f.dialog->isVisible());
        f.child<QCheckBox>("fileOutput")->setChecked(false);
        f.child<QPushButton>("ok")->click();
        QVERIFY(!f.dialog->isVisible());
        // The current-page range is stored as 2.
        QCOMPARE(f.settings.readInt(section::Last, "PrintRange"), 2);

        const auto exported = testing::TempFolder::read(text);
        const int exportedRows =
            static_cast<int>(std::count(exported.begin(), exported.end(), '\n')) - 2;
        const int printedRows = rowsOnFirstPage(pdf, top);
        // More than 20 rows makes sure that a real page was printed, not a stub, before the three
        // counts are compared.
        QVERIFY(printedRows > 20);
        QCOMPARE(exportedRows, printedRows);
        QCOMPARE(f.dialog->rowsPerPage(), printedRows);

        // The preview shows the page's last row and not the next one (no remarks listed, so
        // that the colours stand only under the bytes).
        const Offset last = top + printedRows - 1;
        // Rows are 16 bytes each, so row n covers bytes n*16 to n*16+15. The last printed row is
        // marked to show as (0xFF,0xB0,0xB0), and the next row to show as (0xB0,0xB0,0xFF).
        f.app.work().markers().append(last * 16, last * 16 + 15, 0xB0B0FF);
        f.app.work().markers().append((last + 1) * 16, (last + 1) * 16 + 15, 0xFFB0B0);
        f.app.view().remarkStart = 2;
        const QImage& preview = f.open().previewImage();
        QVERIFY(hasColour(preview, QColor(0xFF, 0xB0, 0xB0)));
        QVERIFY(!hasColour(preview, QColor(0xB0, 0xB0, 0xFF)));
    }

    void fontSizeIsKeptAfterCancelAndTheViewIsLaidOutAgain() {
        PrintFixture f(0x1000);
        DumpView view(f.app);
        view.resize(800, 500);
        view.show();
        view.layOut();
        const int lineHeight = view.metrics().lineHeight;
        // runPrintCommand blocks in the dialog's modal loop, so the dialog is driven from a
        // zero-delay timer, which fires once that loop is running.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* sizes = dialog->findChild<QComboBox*>("fontSize");
            const int index = sizes->findText("16");
            sizes->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt sends only on user choices; it is
            // emitted by hand so that the dialog takes the new size.
            emit sizes->activated(index);
            dialog->findChild<QPushButton*>("cancel")->click();
        });
        runPrintCommand(f.app, view, nullptr);
        QCOMPARE(f.settings.readInt(section::Settings, "FontSize"), 16);
        // The view uses the new size at once: a larger font gives taller lines.
        QVERIFY(view.metrics().lineHeight > lineHeight);
    }

    void pdfPrintOfTheCurrentPageLeavesTheTopRowAlone() {
        PrintFixture f(0x100000);
        f.app.view().topRow = 200;
        const std::string pdf = f.folder.path("page.pdf");
        f.open();
        QVERIFY(f.dialog->printsToPdf());
        f.child<QRadioButton>("rangePage")->setChecked(true);
        // Turning back at the file name prints nothing and keeps the dialog.
        f.child<QPushButton>("ok")->click();
        QVERIFY(f.dialog->isVisible());
        f.ui.chooseFile(pdf);
        f.child<QPushButton>("ok")->click();
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(pdfPages(pdf), 1);
        // Printing the current page does not move the view's top row.
        QCOMPARE(f.app.view().topRow, 200);
    }

    void followingPagesStopAtTheEndOfTheData() {
        PrintFixture f(0x10000);
        const QPageLayout layout = pdfPageLayout(9, 1);
        const Margins margins;
        const QFont font = createListingFont(f.settings, 10);
        const int rows = layOutSheet(layout, margins, font, 10).rowsPerPage;
        // Two and a bit pages from the top row to the end.
        f.app.view().topRow = totalRowsFor(0x10000) - 2 * rows - 1;
        const std::string pdf = f.folder.path("pages.pdf");
        const PrintResult result =
            printToPdf(pdf, layout, margins, font, 10,
                       contentOf(f.app, ExportRange::FollowingPages, 10), f.ui);
        QCOMPARE(result.outcome, PrintOutcome::Printed);
        QCOMPARE(result.pages, 3);
        QCOMPARE(pdfPages(pdf), 3);
    }

    void listingStartsAtTheUnprintableEdgeAndEndsAtTheMargins() {
        // 36 points (half an inch) the printer cannot reach at the top and left.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                 QPageLayout::Point, QMarginsF(36, 36, 0, 0));
        MemorySettingsStore settings;
        const QFont font = createListingFont(settings, 10);
        const SheetLayout sheet = layOutSheet(layout, {3, 15, 3, 3}, font, 10);
        // The origin takes the larger of the unprintable edge and the margin. The expected numbers
        // match millimetre margins at 96 dpi: 3 mm is about 11 px, which is under the 48 px edge,
        // while 20 mm is about 75.6 px, which is past it.
        QCOMPARE(sheet.origin, QPoint(48, 48));
        const SheetLayout wide = layOutSheet(layout, {20, 15, 20, 3}, font, 10);
        QCOMPARE(wide.origin, QPoint(75, 75));
        // The bottom and right margins bound the listing on paper as in the preview.
        const SheetLayout narrow = layOutSheet(layout, {20, 50, 20, 50}, font, 10);
        // A 50 mm margin, about 189 px, ends the clip 188 px short of the sheet's full width.
        QCOMPARE(narrow.clip.right() + 1, layout.fullRectPixels(96).width() - 188);
        QVERIFY(narrow.rowsPerPage < wide.rowsPerPage);
    }

    void remarksTooLongForThePageEndInAnEllipsis() {
        PrintFixture f(0x1000);
        MarkerTable& markers = f.app.work().markers();
        const std::string shortRemark = *utf8ToCp932("短い説明");
        const std::string longRemark =
            *utf8ToCp932("RIFFチャンクのサイズ：ファイルサイズ－8（リトルエンディアン）、末尾まで");
        for (const std::string& remark : {shortRemark, longRemark}) {
            const int i = markers.count();
            // Each marker covers 4 bytes on its own row (row i), and its remark is stored in
            // CP932.
            markers.append(i * 0x10, i * 0x10 + 3, 0xB0B0FF);
            QVERIFY(markers.setRemark(i, remark));
        }
        const std::string ellipsis = *utf8ToCp932("…");
        const auto cutsOn = [&](int orientation, int points) {
            const QFont font = createListingFont(f.settings, points);
            const SheetLayout sheet = layOutSheet(pdfPageLayout(9, orientation), {}, font, points);
            const DumpPage page{f.app.work().dump(), markers, 0, sheet.rowsPerPage};
            // cutRemarks returns one entry for each remark that does not fit.
            auto cuts = DumpPageRenderer(sheet.font, sheet.origin, sheet.clip).cutRemarks(page);
            // Every cut is marked within the page.
            for (const CutRemark& cut : cuts)
                if (cut.remark.empty() ? !sheet.clip.contains(cut.mark)
                                       : !cut.remark.ends_with(ellipsis) || !cut.mark.isEmpty())
                    cuts.clear();
            return cuts;
        };
        const auto cutAfter = [&](const CutRemark& cut, const std::string& remark) {
            // The CP932 ellipsis is two bytes, so dropping two bytes leaves the kept text; its
            // length counts only if that text is a prefix of the remark.
            const auto kept = std::string_view(cut.remark).substr(0, cut.remark.size() - 2);
            return remark.starts_with(kept) ? int(kept.size()) : -1;
        };
        // A4 upright at 12 points: both are cut short, at a whole character of the double-byte
        // remark.
        const auto upright = cutsOn(1, 12);
        QCOMPARE(upright.size(), size_t{2});
        QVERIFY(cutAfter(upright[0], shortRemark) > 0);
        // The short remark has only double-byte characters, so an even byte count means the cut
        // fell between characters.
        QCOMPARE(cutAfter(upright[0], shortRemark) % 2, 0);
        QVERIFY(cutAfter(upright[1], longRemark) > 0);
        // Lying, the short one fits whole and more of the long one.
        const auto lying = cutsOn(2, 12);
        QCOMPARE(lying.size(), size_t{1});
        QCOMPARE(lying[0].markerIndex, 1);
        // Lying, only marker 1 is cut, and more than 40 bytes of it are kept.
        QVERIFY(cutAfter(lying[0], longRemark) > 40);
        // At 36 points the remark column lies beyond the edge: the lines end in the mark there.
        const auto large = cutsOn(1, 36);
        QCOMPARE(large.size(), size_t{2});
        // The first cut has no text left: only the mark is drawn.
        QVERIFY(large[0].remark.empty());

        // On paper: the cut is marked, and no more of the remark is in the file.
        const std::string pdf = f.folder.path("cut.pdf");
        const PrintResult printed =
            printToPdf(pdf, pdfPageLayout(9, 1), {}, createListingFont(f.settings, 12), 12,
                       contentOf(f.app, ExportRange::CurrentPage, 5), f.ui);
        QCOMPARE(printed.outcome, PrintOutcome::Printed);
        QPdfDocument document;
        QCOMPARE(document.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
        const QString text = document.getAllText(0).text();
        // One ellipsis for each of the two cut remarks, with neither remark's tail present in the
        // page's text.
        QCOMPARE(text.count(u'…'), 2);
        QVERIFY(!text.contains(QStringLiteral("説明")));
        QVERIFY(!text.contains(QStringLiteral("末尾まで")));
    }

    void theDefaultsPrintRemarksOfTwentyCharactersWhole() {
        // A fresh installation: nothing stored but the dump file's markers.
        PrintFixture f(0x1000);
        // With the size removed, the font size read back below is whatever default the store
        // gives.
        f.settings.remove(section::Settings, "FontSize");
        MarkerTable& markers = f.app.work().markers();
        markers.append(0, 3, 0xB0B0FF);
        QVERIFY(markers.setRemark(0, *utf8ToCp932("サブチャンクのサイズ（文字列の終端を含む）")));
        const PrintSettings print = PrintSettings::load(f.settings);
        const int points = f.settings.readInt(section::Settings, "FontSize");
        const SheetLayout sheet =
            layOutSheet(pdfPageLayout(print.paperSize, print.orientation), print.pageMargins(),
                        createListingFont(f.settings, points), points);
        const DumpPage page{f.app.work().dump(), markers, 0, sheet.rowsPerPage};
        // No cuts means that this remark prints whole on the default sheet, font and margins.
        QVERIFY(DumpPageRenderer(sheet.font, sheet.origin, sheet.clip).cutRemarks(page).empty());
        // A print setting stored by an earlier version keeps its meaning.
        f.settings.writeInt(section::Last, "Orientation", 1);
        QCOMPARE(PrintSettings::load(f.settings).orientation, 1);
    }

    void cancelledOrFailedPdfLeavesNoFileAndSaysSo() {
        PrintFixture f(0x100000);
        const std::string pdf = f.folder.write("old.pdf", "earlier");
        const QPageLayout layout = pdfPageLayout(9, 1);
        const QFont font = createListingFont(f.settings, 10);
        const PrintResult cancelled =
            printToPdf(pdf, layout, {}, font, 10, contentOf(f.app, ExportRange::WholeFile, 5), f.ui,
                       [](int done, int) { return done < 3; });
        QCOMPARE(cancelled.outcome, PrintOutcome::Cancelled);
        QCOMPARE(testing::TempFolder::read(pdf).size(), size_t{7});
        // The old file keeps its 7 bytes and the folder holds no other new entry, so nothing is
        // left behind from the cancelled print.
        QCOMPARE(f.folder.entries(), (std::vector<std::string>{"dump.bin", "old.pdf"}));

        // Writes to /dev/full always fail, so the outcome is Failed and the write-failure message
        // is shown.
        const PrintResult full = printToPdf("/dev/full", layout, {}, font, 10,
                                            contentOf(f.app, ExportRange::CurrentPage, 5), f.ui);
        QCOMPARE(full.outcome, PrintOutcome::Failed);
        QVERIFY(f.ui.wasShown(msg::WriteFailed));
    }

    void progressGoesOnUntilCancelled() {
        QWidget owner;
        PrintProgress progress(&owner, QStringLiteral("印刷しています..."));
        // Totals beyond an int are counted in coarser steps, not wrapped.
        QVERIFY(progress.step(1, 10'000'000'000LL));
        auto* dialog = owner.findChild<QProgressDialog*>();
        QVERIFY(dialog->maximum() > 0);
        // After cancel, the next step returns false, and the progress reports that it was
        // cancelled.
        dialog->cancel();
        QVERIFY(!progress.step(2, 10'000'000'000LL));
        QVERIFY(progress.cancelled());
    }

    void progressShowsWhileLongWorkGoesOn() {
        QWidget owner;
        PrintProgress slow(&owner, QStringLiteral("印刷しています..."));
        QElapsedTimer clock;
        clock.start();
        // Steps go on for twice the dialog's delay, 10 ms apart, so the delayed dialog has had
        // time to appear.
        for (int done = 0; clock.elapsed() < 2 * PrintProgress::kDialogDelayMs; ++done) {
            QVERIFY(slow.step(done, 1000));
            QThread::msleep(10);
        }
        QVERIFY(progressDialogShows());
    }

    void printProgressKeepsTheObjectWhoseHandlerStartedTheWork() {
        // A print started from a handler that closed its window: the window goes only once the
        // handler has returned, however the work's steps handle the events meanwhile.
        QWidget owner;
        QVERIFY(testing::objectSurvivesCommandInItsHandler([&owner] {
            PrintProgress progress(&owner, QStringLiteral("印刷しています..."));
            QVERIFY(progress.step(0, 2));
            QVERIFY(progress.step(2, 2));
        }));
    }

    void exportedQuestionIsNotCoveredByTheExportsProgress() {
        PrintFixture f(0x10000);
        const std::string path = f.folder.path("list.txt");
        f.ui.chooseFile(path).answer(No);
        bool covered = false;
        // While the question is shown, the test waits up to 5 s for a visible progress dialog;
        // covered stays false only if the export's progress has gone before the question is asked.
        f.ui.whileShowing([&](int id) {
            // The user reads the question for a while.
            if (id == msg::AskShowSavedFolder)
                covered = QTest::qWaitFor(progressDialogShows, 5000);
        });
        f.open();
        f.child<QRadioButton>("rangeAll")->setChecked(true);
        f.child<QCheckBox>("fileOutput")->setChecked(true);
        f.child<QPushButton>("ok")->click();
        QCOMPARE(f.ui.shownIds(), std::vector<int>{msg::AskShowSavedFolder});
        QVERIFY(!covered);
    }

    void printPdfCommandPagesFollowTheLayoutAndShowMarkers() {
        testing::TempFolder folder;
        testing::ScriptedUi ui;
        // The real store, redirected by initTestCase, is used here because the command reads it.
        QSettingsStore settings;
        settings.writeInt(section::Settings, "FontSize", 9);
        const std::size_t size = 0x8000;
        const std::string dump = folder.write("dump.bin", countingBytes(size));
        HeaderBlock header;
        QVERIFY(header.setDumpPath(dump));
        header.linkLines = 1;
        MarkerTable markers;
        markers.append(0x25, 0x3F, 0xB0B0FF);
        const std::string mkg = folder.path("work.mkg");
        // The marker file refers to the dump, so the command below prints the dump through it and
        // shows its marker.
        QVERIFY(writeMarkerFile(mkg, header, markers, false, ui));

        const std::string pdf = folder.path("out.pdf");
        PrintPdfRequest request;
        request.outputPath = pdf;
        request.file = mkg;
        QCOMPARE(runPrintPdf(request), 0);

        const PrintSettings print = PrintSettings::load(settings);
        const SheetLayout sheet =
            layOutSheet(pdfPageLayout(print.paperSize, print.orientation), print.pageMargins(),
                        createListingFont(settings, 9), 9);
        const int rows = totalRowsFor(size);
        // The expected page count is the row total divided by the rows per page, rounded up.
        QCOMPARE(pdfPages(pdf), (rows + sheet.rowsPerPage - 1) / sheet.rowsPerPage);

        QPdfDocument document;
        QCOMPARE(document.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
        const QImage page = document.render(0, QSize(850, 1100));
        // The marker stored as 0xB0B0FF shows as (0xFF,0xB0,0xB0) on the rendered page.
        QVERIFY(hasColour(page, QColor(0xFF, 0xB0, 0xB0)));

        // An existing PDF is replaced only when forced.
        request.range = ExportRange::CurrentPage;
        request.topRow = 100;
        {
            testing::CapturedErrors errors;
            QCOMPARE(runPrintPdf(request), 1);
            QCOMPARE(errors.text(), "byzel: " + pdf + ": exists; add --force to overwrite it\n");
        }
        // The refused run left the earlier multi-page PDF unchanged.
        QVERIFY(pdfPages(pdf) > 1);
        request.force = true;
        QCOMPARE(runPrintPdf(request), 0);
        QCOMPARE(pdfPages(pdf), 1);

        // Forced or not, never over a file it reads; a missing file is named with the reason.
        const auto dumpBefore = testing::TempFolder::read(dump);
        for (const std::string& input : {dump, mkg}) {
            request.file = input;
            // The outputs are the dump, the marker file and the dump under another spelling. A
            // dump input does not read the marker file, so writing over it is not refused.
            for (const std::string& output : {dump, mkg, folder.path() + "/./dump.bin"}) {
                if (input == dump && output == mkg)
                    continue;
                request.outputPath = output;
                testing::CapturedErrors errors;
                QCOMPARE(runPrintPdf(request), 1);
                QVERIFY2(errors.text().find(": is a file being read;") != std::string::npos,
                         errors.text().c_str());
            }
        }
        QCOMPARE(testing::TempFolder::read(dump), dumpBefore);
        // The marker file still loads, so none of the refused runs touched it.
        QVERIFY(readMarkerFile(mkg, ui));
        request.outputPath = pdf;
        request.file = folder.path("missing.bin");
        testing::CapturedErrors errors;
        QCOMPARE(runPrintPdf(request), 1);
        QCOMPARE(errors.text(),
                 "byzel: cannot print " + request.file + ": No such file or directory\n");
        // The failed run left the earlier one-page PDF in place.
        QCOMPARE(pdfPages(pdf), 1);
    }

    void printPdfCommandPrintsThePageOfThePrintDialog() {
        // The stored bottom margin is below what the dialog's box takes: both print with the
        // box's value.
        testing::TempFolder folder;
        QSettingsStore settings;
        settings.writeInt(section::Settings, "FontSize", 12);
        // A bottom margin of 5 is under the box's floor of 15.
        settings.writeInt(section::Last, "MarginB", 5);
        const std::string dump = folder.write("dump.bin", countingBytes(0x10000));
        PrintPdfRequest request;
        request.outputPath = folder.path("page.pdf");
        request.file = dump;
        request.range = ExportRange::CurrentPage;
        request.topRow = 100;
        QCOMPARE(runPrintPdf(request), 0);

        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        QVERIFY(app.work().dump().open(dump, ui));
        // The dialog is built but not shown; it still works out its rows per page from the stored
        // settings.
        PrintDialog dialog(app);
        QVERIFY(dialog.printsToPdf());
        // The rows printed on the command's first page match the dialog's rows per page.
        QCOMPARE(rowsOnFirstPage(request.outputPath, 100), dialog.rowsPerPage());
    }

private:
    // The temporary configuration folder, kept for the whole test case so that the redirected
    // store stays valid.
    testing::TempFolder m_config;
};

// Builds the application object and runs every private slot as a test; the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestPrint)
#include "tst_print.moc"
