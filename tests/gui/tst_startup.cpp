/*
 * Tests start-up from command-line arguments and stored settings, snapshots rendered to PNG files,
 * notices about recovered markers and interrupted rewrites, the status bar, and ending on a
 * signal. Most tests build a ByzelApp over an in-memory settings store and a ScriptedUi, then
 * check which work is open and which messages were recorded. markerFileFor gives tests a marker
 * file with one record that points at a 100-byte dump in the same temp folder. ModalUi refreshes
 * the main window's commands whenever a question is asked, as the events of a real modal box
 * would.
 */
#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "capturederrors.h"
#include "core/dumpfile/workfolder.h"
#include "core/markerfile/markerfile.h"
#include "core/rewrite/dumprewriter.h"
#include "core/settings/memorysettings.h"
#include "core/text/sjis.h"
#include "core/ui/termination.h"
#include "core/viewmodel/command.h"
#include "core/workflow/recovery.h"
#include "filesizelimit.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statusbar.h"
#include "program/signalshutdown.h"
#include "program/snapshot.h"
#include "program/startup.h"
#include "scriptedui.h"
#include "tempfolder.h"

#include <QToolTip>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <unistd.h>

using namespace byzel;

namespace {

// Answers like ScriptedUi, but lets the frame refresh while a question is open, as the events
// of a real modal box do.
class ModalUi : public testing::ScriptedUi {
public:
    // Set once the MainWindow exists; while null, questions are answered without refreshing
    // anything.
    MainWindow* frame = nullptr;
    int showMessageBox(int messageId, const std::string& text, BoxStyle style) override {
        // This refresh runs mid-load, while the question is open, which is the moment the
        // failed-load test needs reproduced to show that no enabled command is left behind
        // afterwards.
        if (frame)
            frame->updateCommands();
        return ScriptedUi::showMessageBox(messageId, text, style);
    }
};

} // namespace

// Start-up from the command line and the settings, and the status bar that reports the work.
class TestStartup : public QObject {
    Q_OBJECT

    std::string markerFileFor(const testing::TempFolder& tmp, const std::string& name) {
        const std::string dump = tmp.write("dump.bin", std::string(100, 'x'));
        HeaderBlock header;
        [[maybe_unused]] bool stored = header.setDumpPath(dump);
        MarkerTable markers;
        // One default record, so a test loading this file sees a marker count of 1.
        markers.assign({MarkerRecord{}});
        // A separate UI keeps any message from writing out of the calling test's record.
        testing::ScriptedUi quiet;
        writeMarkerFile(tmp.path(name), header, markers, false, quiet);
        return tmp.path(name);
    }

private slots:
    // A folder argument makes prepareStart return false with FolderRefused; with no arguments it
    // returns true.
    void folderOnTheCommandLineEndsTheProgram() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        QVERIFY(!prepareStart(app, {tmp.path()}));
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::FolderRefused});
        QVERIFY(prepareStart(app, {}));
    }

    void commandLineOpensMarkerOrDumpFile() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        // The blank in the name checks that a path with spaces is opened as one argument.
        const std::string mkg = markerFileFor(tmp, "WITH BLANK.MKG");
        QVERIFY(openStartingWork(app, {mkg}));
        QCOMPARE(app.work().markerFilePath(), mkg);
        QCOMPARE(app.work().markers().count(), 1);

        // The first argument names the file.
        QVERIFY(openStartingWork(app, {tmp.path("dump.bin"), "extra"}));
        QVERIFY(app.work().isOpen());
        QVERIFY(app.work().isUnnamed());
        QCOMPARE(app.work().markers().count(), 0);
        QVERIFY(ui.shown().empty());

        // A 300-character name makes openStartingWork return false with PathTooLong; the earlier
        // opens showed nothing, so this is the only recorded message.
        const std::string longPath = tmp.path(std::string(300, 'a'));
        QVERIFY(!openStartingWork(app, {longPath}));
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::PathTooLong});
    }

    void namesAreTakenAsTheShellPassedThem() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        // A decoy the name's text up to its quote would find.
        tmp.write("report", std::string(10, 'd'));
        const std::string quoted = tmp.write("report\" (copy).bin", std::string(100, 'x'));
        QVERIFY(openStartingWork(app, {quoted}));
        QVERIFY(app.work().isOpen());
        QCOMPARE(app.work().dump().size(), 100);
        QCOMPARE(app.work().header().storedPath(), std::string_view(quoted));

        // A name of raw non-UTF-8 bytes; the 77-byte size shows this exact file was opened.
        const std::string sjis = tmp.write("\x83\x66\x81\x5B\x83\x5E.bin", std::string(77, 'x'));
        QVERIFY(openStartingWork(app, {sjis}));
        QVERIFY(app.work().isOpen());
        QCOMPARE(app.work().dump().size(), 77);
        QVERIFY(ui.shown().empty());
    }

    // A good run returns 0 and writes a PNG over 1024 bytes; byte 1 being 'P' is part of the PNG
    // signature. With writes limited to 1024 bytes it returns 1, the earlier "earlier" file is
    // untouched and no other file is left in the folder.
    void snapshotWritesItsNameAndNeverHalfAFile() {
        testing::TempFolder tmp;
        SnapshotRequest request;
        request.size = QSize(400, 200);
        request.file = tmp.write("\x83\x66\x81\x5B\x83\x5E.bin", std::string(64, 'x'));
        request.outputPath = tmp.path("\x8F\x6F\x97\xCD.png");
        QCOMPARE(runSnapshot(request), 0);
        const auto png = testing::TempFolder::read(request.outputPath);
        QVERIFY(png.size() > 1024);
        QCOMPARE(png[1], std::uint8_t('P'));

        tmp.write("\x8F\x6F\x97\xCD.png", "earlier");
        {
            // The limit is scoped so it is lifted before the output is read back.
            testing::FileSizeLimit limit(1024);
            QCOMPARE(runSnapshot(request), 1);
        }
        const auto kept = testing::TempFolder::read(request.outputPath);
        QCOMPARE(std::string(kept.begin(), kept.end()), std::string("earlier"));
        QCOMPARE(tmp.entries(),
                 (std::vector<std::string>{request.file.substr(tmp.path().size() + 1),
                                           "\x8F\x6F\x97\xCD.png"}));
    }

    // Each oversized size, on either axis, must return 1 with the limit in the error text. An
    // output path that reaches the input through "/./" must also be refused, leaving the input's
    // 64 bytes intact and no other file created.
    void snapshotRefusesHugePicturesAndTheFileShown() {
        testing::TempFolder tmp;
        SnapshotRequest request;
        request.file = tmp.write("dump.bin", std::string(64, 'x'));
        request.outputPath = tmp.path("shot.png");
        for (const QSize size : {QSize(40000, 40000), QSize(kMaxSnapshotSide + 1, 100),
                                 QSize(100, kMaxSnapshotSide + 1)}) {
            request.size = size;
            testing::CapturedErrors errors;
            QCOMPARE(runSnapshot(request), 1);
            QVERIFY2(errors.text().find("is too large; at most 8192x8192") != std::string::npos,
                     errors.text().c_str());
        }
        request.size = QSize(320, 200);
        request.outputPath = tmp.path() + "/./dump.bin";
        {
            testing::CapturedErrors errors;
            QCOMPARE(runSnapshot(request), 1);
            QCOMPARE(errors.text(), "byzel: " + request.outputPath +
                                        ": is a file being read; choose another output\n");
        }
        QCOMPARE(testing::TempFolder::read(request.file), std::vector<std::uint8_t>(64, 'x'));
        QCOMPARE(tmp.entries(), std::vector<std::string>{"dump.bin"});
    }

    // With OpenLast set but no recent files, nothing opens and nothing is shown. With a marker
    // file and a dump in the list, prepareStart leaves only the marker file, which
    // openStartingWork then opens.
    void openLastAndRecentCleanup() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        settings.writeInt(section::Settings, "OpenLast", 1);
        {
            // Scoped so this app is gone before the recent-file entries are written.
            ByzelApp app(settings, ui);
            QVERIFY(openStartingWork(app, {}));
            QVERIFY(!app.work().isOpen());
            QVERIFY(ui.shown().empty());
        }
        const std::string mkg = markerFileFor(tmp, "last.mkg");
        settings.writeText(section::RecentFiles, "File1", mkg);
        settings.writeText(section::RecentFiles, "File2", tmp.path("dump.bin"));
        ByzelApp app(settings, ui);
        QVERIFY(prepareStart(app, {}));
        QCOMPARE(app.recentFiles().entries(), std::vector<std::string>{mkg});
        QVERIFY(openStartingWork(app, {}));
        QCOMPARE(app.work().markerFilePath(), mkg);
    }

    void sampleWorkOpensAsItWasSaved() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        // BYZEL_SAMPLE_DIR supplies the sample's folder; the title is the file name without its
        // extension.
        QVERIFY(openStartingWork(app, {BYZEL_SAMPLE_DIR "/sample.mkg"}));
        QVERIFY(ui.shown().empty());
        QVERIFY(app.work().isOpen());
        QVERIFY(!app.work().modified());
        QCOMPARE(app.title(), QString("sample"));
        const MarkerTable& markers = app.work().markers();
        QVERIFY(markers.count() > 20);
        // The markers tile the whole file, each remark in Shift-JIS.
        QCOMPARE(markers[0].start, 0);
        // Ends are inclusive, so the last end plus one must equal the dump size; widened to
        // int64_t for the comparison.
        QCOMPARE(int64_t{markers[markers.count() - 1].end} + 1, app.work().dump().size());
        for (int i = 1; i < markers.count(); ++i)
            QCOMPARE(markers[i].start, markers[i - 1].end + 1);
        // The first remark is decoded from CP932 before its first four characters are compared.
        QCOMPARE(QString::fromStdString(cp932ToUtf8(markers[0].remarkText())).left(4),
                 QString("RIFF"));
    }

    // With the dump removed, opening the marker file asks where the dump is; the answer No leaves
    // nothing open, yet openStartingWork still returns true. After the event loop runs, the status
    // bar must show the unnamed state and a count of 0, and the marker and pen commands must be
    // disabled.
    void failedLoadAtStartLeavesNoTraceInCommandsOrStatusBar() {
        testing::TempFolder tmp;
        const std::string mkg = markerFileFor(tmp, "moved.mkg");
        std::filesystem::remove(tmp.path("dump.bin"));
        MemorySettingsStore settings;
        ModalUi ui;
        ui.answer(No);
        ByzelApp app(settings, ui, QString::fromStdString(tmp.path()));
        MainWindow frame(app);
        ui.frame = &frame;
        app.work().setMarkerFilePath(std::string(kUnnamedMarkerFile));
        QVERIFY(openStartingWork(app, {mkg}));
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::AskLocateDumpFile});
        QVERIFY(!app.work().isOpen());

        // No pointer or key event: only the event loop, as when the program starts to run.
        QCoreApplication::processEvents();
        auto* status = qobject_cast<StatusBar*>(frame.statusBar());
        QCOMPARE(status->paneText(0), QString("[マーカファイル名未定義]"));
        QCOMPARE(status->paneText(4), QString("0"));
        for (Command id : {Command::ClearAllMarkers, Command::MarkerToTop, Command::MarkerList,
                           Command::LinkedScrolling, Command::PenRed})
            QVERIFY2(!frame.commands().action(id)->isEnabled(),
                     qPrintable(QString::number(static_cast<int>(id))));
    }

    // The right margin defaults to 20; a changed top margin is written to the Last section when
    // the app is destroyed, which the inner scope forces.
    void marginsAreKeptForTheNextRun() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        {
            ByzelApp app(settings, ui);
            QCOMPARE(app.printSettings().marginRight, 20);
            app.printSettings().marginTop = 17;
        }
        QCOMPARE(settings.readInt(section::Last, "MarginT"), 17);
    }

    // One remembered file exists and one does not; a single Information box names only the
    // existing file, its path then the stock text. A second call shows nothing more.
    void recoveryFilesAreToldOnceAndOnlyWhileTheyExist() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        const std::string kept = tmp.write("work.recovered.mkg", "markers");
        rememberRecoveryFile(settings, tmp.path("removed meanwhile.recovered.mkg"));
        rememberRecoveryFile(settings, kept);

        tellRecoveredMarkers(app);
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::RecoveredMarkers});
        QCOMPARE(ui.shown()[0].text, kept + "\n" + std::string(stringText(msg::RecoveredMarkers)));
        QCOMPARE(ui.shown()[0].style, BoxStyle::Information);
        tellRecoveredMarkers(app);
        QCOMPARE(ui.shown().size(), std::size_t{1});
    }

    // The text is the file, a backup line, then the stock message.
    void interruptedRewritesAreToldWithTheirBackup() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        tellInterruptedRewrites(app, {{"/data/a.bin", "/data/a_Back.bin"}});
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::InterruptedRewrite});
        QCOMPARE(ui.shown()[0].text, "/data/a.bin\nバックアップ: /data/a_Back.bin\n" +
                                         std::string(stringText(msg::InterruptedRewrite)));
        QCOMPARE(ui.shown()[0].style, BoxStyle::Information);
    }

    // The bar is shown and exposed so paneAt geometry and tooltips work. 0x1234 is 4660 in pane 3;
    // the expected row 292 and column 5 agree with 16 bytes a row: 4660 / 16 = 291 remainder 4,
    // both shown counted from 1.
    void statusBarReportsTheReferencePointAndExplainsItsPanes() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        StatusBar bar(app);
        bar.resize(1600, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.paneText(0), QString("[マーカファイル名未定義]"));
        app.view().referencePoint = 0x1234;
        bar.refresh();
        QCOMPARE(bar.paneText(1), QString("292行"));
        QCOMPARE(bar.paneText(2), QString("5列"));
        QCOMPARE(bar.paneText(3), QString("00001234 (4660)"));

        // Scans row y = 12 for the first x inside the pane and returns a point 5 pixels further
        // right; (-1, -1) when no pixel belongs to it.
        auto centreOf = [&](int pane) {
            for (int x = 0; x < bar.width(); ++x)
                if (bar.paneAt({x, 12}) == pane)
                    return QPoint(x + 5, 12);
            return QPoint(-1, -1);
        };
        QTest::mouseMove(&bar, centreOf(2));
        QTRY_COMPARE(QToolTip::text(), QString("基準点の行"));
        QTest::mouseMove(&bar, centreOf(3));
        QTRY_COMPARE(QToolTip::text(), QString("基準点の列"));
        // A point near the left edge, where the tip must disappear.
        QTest::mouseMove(&bar, QPoint(5, 12));
        QTRY_VERIFY(!QToolTip::isVisible());

        bar.showHint("マーカをＷクリックするとプロパティを表示します");
        QCOMPARE(bar.hint(), QString("マーカをＷクリックするとプロパティを表示します"));
    }
    // The signal tests come last: a program ending by a signal quits the application, and
    // later loops would return at once.
    void aSignalStopsLongWorkBeforeTheProgramEnds() {
        // SIGTERM arrives 100 ms into work planned as 1000 steps of 10 ms; the progress callback
        // then returns false, so the run stops early. The end callback has not run when run()
        // returns and only runs afterwards, with the first signal; requestedTermination is 0 again
        // once it has.
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        int endedBy = 0;
        // The callback replaces ending the process and records the signal that ended it.
        SignalShutdown shutdown(app, tmp.path(), [&endedBy](int signal) { endedBy = signal; });
        QTimer::singleShot(100, [&shutdown] { shutdown.onSignal(SIGTERM); });
        int steps = 0;
        const bool ran = ProgressRunner::run(nullptr, "work", [&steps](const ProgressFn& progress) {
            for (; steps < 1000; ++steps) {
                if (!progress(steps, 1000))
                    return false;
                QThread::msleep(10);
            }
            return true;
        });
        QVERIFY(!ran);
        QVERIFY(steps < 1000);
        QCOMPARE(endedBy, 0);
        QTRY_COMPARE_WITH_TIMEOUT(endedBy, SIGTERM, 10000);
        QCOMPARE(requestedTermination(), 0);
    }

    void aSignalDuringARewriteWaitsUntilTheFileIsWhole() {
        testing::TempFolder tmp;
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        // 3 << 20 = 3,145,728 bytes of i * 7 modulo 256; since 7 is odd, byte i is 0 exactly when
        // i is a multiple of 256, giving 12,288 zeros to replace with two bytes each.
        std::vector<std::uint8_t> bytes(3 << 20);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7);
        const std::string path = tmp.write("data.bin", bytes);
        // A second name: the file is rewritten in place, from the scratch copy.
        QCOMPARE(::link(path.c_str(), tmp.path("other.bin").c_str()), 0);
        QVERIFY(app.workflow().openAsNewWork(path));
        int endedBy = 0;
        SignalShutdown shutdown(app, tmp.path(), [&endedBy](int signal) { endedBy = signal; });
        const std::string scratch = app.workFolder().filePath(kScratchFileName);
        bool scratchKept = false;
        int runs = 0;
        // The scratch copy, the count, the backup, then the writing: there the event loop
        // hands over a SIGTERM, and a SIGINT after it.
        const PassRunner signalWhileWriting = [&](const Pass& pass) {
            const bool writing = ++runs == 4;
            return pass([&](std::int64_t done, std::int64_t total) {
                // The requestedTermination check lets the signals fire only once, even though
                // progress keeps being reported.
                if (writing && done * 2 >= total && requestedTermination() == 0) {
                    shutdown.onSignal(SIGTERM);
                    shutdown.onSignal(SIGINT);
                    scratchKept = std::filesystem::exists(scratch);
                }
                return true;
            });
        };
        DumpRewriter rewriter(app.work(), app.workflow(), ui, app.workFolder(), signalWhileWriting);
        // Replacing each 0 with 1, 1 must fail; the signals arrived before the file was whole, yet
        // the program has not ended, the scratch copy still existed, and the file holds its
        // original bytes.
        QVERIFY(!rewriter.replaceAllMatches(std::vector<std::uint8_t>{0},
                                            std::vector<std::uint8_t>{1, 1}));
        QCOMPARE(endedBy, 0);
        QVERIFY(scratchKept);
        QCOMPARE(testing::TempFolder::read(path), bytes);
        // Whole again: now the program ends, by the first signal.
        QTRY_COMPARE_WITH_TIMEOUT(endedBy, SIGTERM, 10000);
        QCOMPARE(requestedTermination(), 0);
    }
};

// Generates main, which creates the application the tests need and runs the private slots in
// declaration order, so the signal tests run last.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
