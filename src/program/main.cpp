/*
 * Starts the program. The platform is chosen before QApplication exists, the command line is
 * parsed into byte-exact file names, and --snapshot or --print-pdf run to an exit code without a
 * window. Otherwise settings, the interface port and the app are built, stale work folders
 * reclaimed, termination signals routed to a shutdown handler, and the main window shown before
 * the starting files are opened; recovered markers and interrupted rewrites are told last, then
 * the event loop runs.
 */
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "app/programicon.h"
#include "app/qsettingsstore.h"
#include "app/qtuiport.h"
#include "core/print/pagelayout.h"
#include "core/text/argumenttext.h"
#include "core/ui/termination.h"
#include "core/workflow/worktitle.h"
#include "mainwindow/mainwindow.h"
#include "program/printpdf.h"
#include "program/signalshutdown.h"
#include "program/snapshot.h"
#include "program/startup.h"
#include "program/terminationsignals.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A snapshot or a print to PDF needs no display: without one, render offscreen. Decided
// before the QApplication exists, which picks the platform.
void chooseSnapshotPlatform(int argc, char* argv[]) {
    // Prefix match, so --snapshot=OUT.png and --print-pdf=OUT.pdf count as well as the spaced
    // forms.
    bool snapshot = false;
    for (int i = 1; i < argc; ++i)
        snapshot = snapshot || std::strncmp(argv[i], "--snapshot", 10) == 0 ||
                   std::strncmp(argv[i], "--print-pdf", 11) == 0;
    // Offscreen only with no X11 or Wayland display and no platform already chosen by the user.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (snapshot && !display && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The arguments Qt left (it takes its own, such as -platform, out of argv), each as text that
// gives its bytes back exactly: file names need not be UTF-8.
QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    // bytesOf below turns each back into the bytes the system gave.
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromStdU16String(byzel::argumentText(argv[i])));
    return arguments;
}

std::string bytesOf(const QString& argument) {
    return byzel::argumentBytes(argument.toStdU16String());
}

struct PrintPdfOptions {
    QCommandLineOption output{"print-pdf", "Print the dump list of FILE to a PDF and exit.",
                              "OUT.pdf"};
    QCommandLineOption range{"range", "Rows printed: all, page or pages.", "RANGE", "all"};
    QCommandLineOption pages{"pages", "Pages printed with --range pages (2-10).", "N", "5"};
    QCommandLineOption dumpOnly{"dump-only", "Print without the remark column."};
    QCommandLineOption force{"force", "Replace OUT.pdf when it exists."};
};

int printPdf(const QCommandLineParser& parser, const PrintPdfOptions& options,
             const QCommandLineOption& topOption, const std::vector<std::string>& files) {
    byzel::PrintPdfRequest request;
    request.outputPath = bytesOf(parser.value(options.output));
    const QString range = parser.value(options.range);
    // Unknown words fall to WholeFile here but are refused by the check below.
    request.range = range == "page"    ? byzel::ExportRange::CurrentPage
                    : range == "pages" ? byzel::ExportRange::FollowingPages
                                       : byzel::ExportRange::WholeFile;
    bool topOk = false;
    bool pagesOk = false;
    request.topRow = parser.value(topOption).toInt(&topOk);
    request.pageCount = parser.value(options.pages).toInt(&pagesOk);
    request.dumpOnly = parser.isSet(options.dumpOnly);
    request.force = parser.isSet(options.force);
    const bool rangeOk = range == "all" || range == "page" || range == "pages";
    // Needs exactly one FILE, a known range, a whole non-negative --top and a page count from
    // kMinPageCount to kMaxPageCount; otherwise usage and exit status 1.
    if (files.size() != 1 || !rangeOk || !topOk || request.topRow < 0 || !pagesOk ||
        request.pageCount < byzel::kMinPageCount || request.pageCount > byzel::kMaxPageCount) {
        std::cerr << "usage: byzel --print-pdf OUT.pdf [--range all|page|pages] [--top ROW] "
                     "[--pages N] [--dump-only] [--force] FILE\n";
        return 1;
    }
    request.file = files.front();
    return byzel::runPrintPdf(request);
}

} // namespace

int main(int argc, char* argv[]) {
    chooseSnapshotPlatform(argc, argv);
    QApplication application(argc, argv);
    // These names decide where QSettings and QStandardPaths::AppDataLocation keep the program's
    // data.
    QApplication::setOrganizationName("Veltran");
    QApplication::setApplicationName("Byzel");
    QApplication::setDesktopFileName("byzel");
    QApplication::setWindowIcon(byzel::programIcon());

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption snapshotOption("snapshot", "Render FILE into a PNG and exit.",
                                            "OUT.png");
    const QCommandLineOption sizeOption(
        "size", QString("Snapshot size, at most %1x%1.").arg(byzel::kMaxSnapshotSide), "WxH",
        "1280x800");
    const QCommandLineOption topOption("top", "First row of the snapshot or of the printed page.",
                                       "ROW", "0");
    const PrintPdfOptions printOptions;
    parser.addOptions({snapshotOption, sizeOption, topOption, printOptions.output,
                       printOptions.range, printOptions.pages, printOptions.dumpOnly,
                       printOptions.force});
    parser.addPositionalArgument("FILE", "A marker file (.mkg) or a dump file.");
    // process exits by itself for --help or an unknown option.
    parser.process(argumentList(argc, argv));
    std::vector<std::string> files;
    for (const auto& file : parser.positionalArguments())
        files.push_back(bytesOf(file));

    // Standard dialogs speak Japanese, like the rest of the program.
    QTranslator qtTranslator;
    // Without the Japanese qtbase catalogue the standard dialogs keep their built-in texts.
    if (qtTranslator.load(QLocale(QLocale::Japanese), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    byzel::installFontSubstitutions();

    // A snapshot wins when both --snapshot and --print-pdf are given.
    if (parser.isSet(snapshotOption)) {
        byzel::SnapshotRequest request;
        request.outputPath = bytesOf(parser.value(snapshotOption));
        const QStringList size = parser.value(sizeOption).split('x');
        bool topOk = false;
        request.topRow = parser.value(topOption).toInt(&topOk);
        // Only the count of parts is checked here: "axb" gives a 0 by 0 size.
        if (size.size() == 2)
            request.size = QSize(size[0].toInt(), size[1].toInt());
        if (files.size() != 1 || size.size() != 2 || !topOk || request.topRow < 0) {
            std::cerr << "usage: byzel --snapshot OUT.png [--size WxH] [--top ROW] FILE\n";
            return 1;
        }
        request.file = files.front();
        return byzel::runSnapshot(request);
    }

    if (parser.isSet(printOptions.output))
        return printPdf(parser, printOptions, topOption, files);

    byzel::QSettingsStore settings;
    byzel::QtUiPort ui;
    byzel::ByzelApp app(settings, ui);
    // Done before the app starts work; the interrupted rewrites found are told only once the
    // window and files are up.
    const byzel::ReclaimedWorkFolders reclaimed = byzel::reclaimStaleWorkFolders();
    // The shutdown handler is given the app data folder as a byte path.
    byzel::SignalShutdown shutdown(
        app,
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .toStdString(),
        byzel::endBySignal);
    byzel::watchTerminationSignals(application,
                                   [&shutdown](int signal) { shutdown.onSignal(signal); });
    // False means the start was given up; the program then exits with status 0, as it does after
    // openStartingWork below.
    if (!byzel::prepareStart(app, files))
        return 0;
    byzel::MainWindow frame(app);
    // Dialogs with no owner of their own now go to the main window, and passing notes show in it.
    ui.setFallbackOwner(&frame);
    ui.setPassingNoteListener(
        [&frame](const QString& text, const QString& tip) { frame.showNote(text, tip); });

    // The work starts as an unnamed, unmodified marker file before any starting file is opened.
    app.work().setMarkerFilePath(std::string(byzel::kUnnamedMarkerFile));
    app.work().setModified(false);
    frame.showAtStart();
    if (!byzel::openStartingWork(app, files))
        return 0;
    byzel::tellRecoveredMarkers(app);
    byzel::tellInterruptedRewrites(app, reclaimed.interrupted);
    return QApplication::exec();
}
