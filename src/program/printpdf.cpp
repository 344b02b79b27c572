/*
 * Prints the dump list of one file to a PDF from the command line, with no window. It opens the
 * file the way start-up does, then refuses an output path that is the work's own file, or an
 * existing name unless force is set. Paper, orientation, margins and font size come from the
 * stored print settings. The top row is clamped into the file, and with linked scrolling the
 * remark column is synced to the first printed page. Everything then goes to printToPdf as one
 * PrintContent; the exit status is 0 only when the outcome is Printed.
 */
#include "program/printpdf.h"

#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "app/qsettingsstore.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/dumpfile/replacingfile.h"
#include "core/ui/consoleui.h"
#include "core/viewmodel/viewgeometry.h"
#include "print/printjob.h"
#include "program/commandlinefiles.h"
#include "program/startup.h"

#include <algorithm>
#include <iostream>

namespace byzel {

int runPrintPdf(const PrintPdfRequest& request) {
    // Nobody is asked anything: questions are answered No, so nothing is saved.
    ConsoleUi ui("byzel");
    QSettingsStore settings;
    ByzelApp app(settings, ui);
    // openStartingWork can return true without opening anything, for example with no file named
    // and no last file reopened, so isOpen is checked as well.
    if (!openStartingWork(app, {request.file}) || !app.work().isOpen()) {
        std::cerr << "byzel: cannot print " << request.file << whyNotOpened(request.file) << '\n';
        return 1;
    }
    if (refuseWorkFileAsOutput(app.work(), request.outputPath))
        return 1;
    // With force set the existing name is not looked at.
    if (!request.force && nameTaken(request.outputPath)) {
        std::cerr << "byzel: " << request.outputPath << ": exists; add --force to overwrite it\n";
        return 1;
    }
    const Work& work = app.work();
    const PrintSettings& print = app.printSettings();
    // The margins of the print dialog, so that a page here is a page there.
    const Margins margins = print.pageMargins();
    const int points = settings.readInt(section::Settings, key::FontSize);
    const QPageLayout layout = pdfPageLayout(print.paperSize, print.orientation);
    const QFont font = createListingFont(settings, points);

    // Clamps the requested row into the file: if totalRowsFor gives 10 rows, a request for row 50
    // becomes row 9.
    const Offset top = std::min<Offset>(request.topRow, totalRowsFor(work.dump().size()) - 1);
    int remarkStart = app.view().remarkStart;
    // With linked scrolling the remark column follows the rows shown, as in the view.
    if (work.header().linkedScrollingOn()) {
        // Rows per page come from the same layout, margins and font as the print, so the synced
        // column matches what the first page shows.
        const int rows = layOutSheet(layout, margins, font, points).rowsPerPage;
        // A whole-file print starts at row 0; other ranges start at the clamped top row.
        const Offset first = request.range == ExportRange::WholeFile ? 0 : top;
        // When no column can be synced, the view's remarkStart is kept.
        if (const auto synced = syncRemarkColumn(work.markers(), first, rows))
            remarkStart = *synced;
    }
    const PrintContent content{.source = work.dump(),
                               .markers = work.markers(),
                               .remarkStart = remarkStart,
                               .linkLines = work.header().linkLinesOn(),
                               .topRow = top,
                               .range = request.range,
                               .pageCount = request.pageCount,
                               .dumpOnly = request.dumpOnly};
    const PrintResult result =
        printToPdf(request.outputPath, layout, margins, font, points, content, ui);
    // Any outcome other than Printed gives exit status 1.
    return result.outcome == PrintOutcome::Printed ? 0 : 1;
}

} // namespace byzel
