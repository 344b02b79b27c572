/*
 * Turns a page layout, margins and font size into a SheetLayout in page units, draws the planned
 * pages of the dump list onto any paged device, and writes PDF files. layOutSheet fixes where the
 * rows go and how many a page holds; printPages plans the pages from the content's range and draws
 * one block of rows per page, reporting after each; printToPdf lays out an edgeless copy of the
 * printer's sheet, prints it through a QPdfWriter onto a ReplacingFile's descriptor and commits
 * that file only when the job ended as Printed and the writes succeeded.
 */
#include "print/printjob.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/replacingfile.h"
#include "core/ui/uiport.h"
#include "print/papercodes.h"
#include "view/dumppainter.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace byzel {
namespace {

// Resolution of the PDF files written: fine enough for any printer the file goes to later.
constexpr int kPdfResolution = 600;

// The layout is copied so the caller's units stay as they were, while minimumMargins comes back in
// points, the unit toUnits expects.
QMarginsF minimumMarginsInPoints(const QPageLayout& layout) {
    QPageLayout points(layout);
    points.setUnits(QPageLayout::Point);
    return points.minimumMargins();
}

// Rounds up so the unprintable edge is never shortened: if kPageUnitsPerInch were 600, 12.3 pt
// would be 102.5 units, taken as 103.
int toUnits(double points) {
    return static_cast<int>(std::ceil(points * kPageUnitsPerInch / 72.0));
}

// FullPageMode puts the painter's origin at the sheet's corner, which is where printPages expects
// it.
QPageLayout edgelessLayout(const QPageSize& size, QPageLayout::Orientation orientation) {
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

QString printDocumentName() {
    return QStringLiteral("ダンプリスト印刷");
}

SheetLayout layOutSheet(const QPageLayout& layout, const Margins& margins, const QFont& listingFont,
                        int fontPoints) {
    SheetLayout sheet;
    const QRect paper = layout.fullRectPixels(kPageUnitsPerInch);
    const QMarginsF edge = minimumMarginsInPoints(layout);
    const int left = printOrigin(margins.left, kPageUnitsPerInch, toUnits(edge.left()));
    const int top = printOrigin(margins.top, kPageUnitsPerInch, toUnits(edge.top()));
    // The right and bottom limits lie at whichever is larger, margin or edge: a 2 mm margin beside
    // a 5 mm edge ends the text at the edge, a 10 mm margin ends it at the margin.
    const int right =
        paper.width() -
        std::max(millimetresToPixels(margins.right, kPageUnitsPerInch), toUnits(edge.right()));
    const int bottom =
        paper.height() -
        std::max(millimetresToPixels(margins.bottom, kPageUnitsPerInch), toUnits(edge.bottom()));
    sheet.paper = paper.size();
    sheet.origin = QPoint(left, top);
    // Clamped so margins that meet or cross give an empty clip rather than a negative size.
    sheet.clip = QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    sheet.font = pageFont(listingFont, fontPoints, kPageUnitsPerInch);
    sheet.metrics = listingMetrics(sheet.font);
    // As many rows as fit between the top origin and the bottom limit at the font's line height.
    sheet.rowsPerPage = rowsPerPage(bottom - top, sheet.metrics.lineHeight);
    return sheet;
}

PrintResult printPages(QPagedPaintDevice& device, const SheetLayout& sheet,
                       const PrintContent& content, const ProgressFn& progress) {
    const Offset totalRows = totalRowsFor(content.source.size());
    const PrintPlan plan =
        planPages(content.range, content.pageCount, sheet.rowsPerPage, content.topRow, totalRows);
    // Stays NotStarted with zero pages if the device will not start painting.
    PrintResult result{PrintOutcome::NotStarted, 0, sheet.rowsPerPage};
    QPainter painter;
    if (!painter.begin(&device))
        return result;
    // Pages are drawn in page units and scaled to the device.
    const double scaleX = device.logicalDpiX() / double(kPageUnitsPerInch);
    const double scaleY = device.logicalDpiY() / double(kPageUnitsPerInch);
    painter.scale(scaleX, scaleY);

    // Once painting has begun the job counts as printed; a later refused newPage only ends it
    // early.
    result.outcome = PrintOutcome::Printed;
    DumpPageRenderer renderer(sheet.font, sheet.origin, sheet.clip);
    Offset row = plan.firstRow;
    for (std::int64_t page = 0; page < plan.pages; ++page) {
        if (page > 0 && !device.newPage())
            break;
        renderer.draw(painter, {content.source, content.markers, row, sheet.rowsPerPage,
                                content.remarkStart, content.linkLines, content.dumpOnly});
        ++result.pages;
        // Progress follows each drawn page, so a cancelled job still counts the page it stopped
        // after.
        if (progress && !progress(result.pages, plan.pages)) {
            result.outcome = PrintOutcome::Cancelled;
            break;
        }
        row += sheet.rowsPerPage;
        // Ends at the data's last row even when the plan allows more pages.
        if (row >= totalRows)
            break;
    }
    painter.end();
    return result;
}

// Orientation 2 is landscape; any other value is portrait.
QPageLayout pdfPageLayout(int paperCode, int orientation) {
    return edgelessLayout(pageSizeOrA4(paperCode),
                          orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QPageLayout pdfPageLayout(const QPageLayout& printerLayout) {
    return edgelessLayout(printerLayout.pageSize(), printerLayout.orientation());
}

PrintResult printToPdf(const std::string& path, const QPageLayout& layout, const Margins& margins,
                       const QFont& listingFont, int fontPoints, const PrintContent& content,
                       UiPort& ui, const ProgressFn& progress) {
    ReplacingFile file;
    if (!file.open(path)) {
        showMessage(ui, msg::OpenFailed, path + "\n");
        return {PrintOutcome::Failed, 0, 0};
    }
    QFile out;
    // DontCloseHandle leaves the descriptor to the ReplacingFile, which still has to commit it
    // after out is closed.
    if (!out.open(file.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        showMessage(ui, msg::OpenFailed, path + "\n");
        return {PrintOutcome::Failed, 0, 0};
    }
    // A sheet without unprintable edges: the margins alone place the listing.
    const QPageLayout sheetLayout = pdfPageLayout(layout);
    const SheetLayout sheet = layOutSheet(sheetLayout, margins, listingFont, fontPoints);
    PrintResult result;
    {
        QPdfWriter writer(&out);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(sheetLayout);
        writer.setTitle(printDocumentName());
        writer.setCreator(QStringLiteral("Byzel"));
        result = printPages(writer, sheet, content, progress);
    }
    // Checked before closing, which forgets the error of an earlier write.
    const bool written = out.flush() && out.error() == QFileDevice::NoError;
    out.close();
    // Not started or cancelled: nothing is committed and nothing reported, so an earlier file of
    // that name stays.
    if (result.outcome != PrintOutcome::Printed)
        return result;
    if (!written || !file.commit()) {
        showMessage(ui, msg::WriteFailed, path + "\n");
        result.outcome = PrintOutcome::Failed;
    }
    return result;
}

} // namespace byzel
