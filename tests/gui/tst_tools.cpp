/*
 * Qt Test cases for the tools: the progress runner, the occurrence counter dialog, the CRC report,
 * files cut from markers, the document information dialog, folder showing and the command that
 * opens document information. Most tests queue answers and file choices on a ScriptedUi before the
 * call that asks for them, then check which messages it recorded. FolderRecorder catches the
 * folders the code asks the desktop to open, so no file manager starts. LargeSlowSource and
 * stopWhenTheProgressDialogShows are used together to make a count slow enough to be stopped from
 * its progress dialog. Program gives the tests an application with no main window.
 */
#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "closinghandler.h"
#include "core/markerfile/markerfile.h"
#include "core/settings/memorysettings.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "memorysource.h"
#include "programrig.h"
#include "scriptedui.h"
#include "tools/crcreportcommand.h"
#include "tools/documentinfodialog.h"
#include "tools/markerfilecommands.h"
#include "tools/occurrencesdialog.h"
#include "tools/showfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

using namespace byzel;

namespace {

// Records the folders the file manager was asked to show instead of starting it.
class FolderRecorder : public QObject {
    Q_OBJECT
public:
    // Registering for the "file" scheme sends QDesktopServices::openUrl calls for local files to
    // open() instead of the desktop. The destructor removes the handler so that a later test's
    // calls do not reach a destroyed object.
    FolderRecorder() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~FolderRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList folders;
public slots:
    // Keeps the local path rather than the URL, so tests can compare it with plain folder paths
    // such as QDir::homePath().
    void open(const QUrl& url) { folders << url.toLocalFile(); }
};

// A file far larger than memory would like, read slowly: its count takes seconds.
class LargeSlowSource : public ByteSource {
public:
    // Each read sleeps 10 ms, then fills with 'z' only up to the end of size(). For example, at
    // offset size() - 4 with a 4096-byte buffer, n is 4 and 4 is returned.
    std::int32_t readAt(Offset offset, std::span<std::uint8_t> buffer) const override {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto n = std::min<std::int64_t>(buffer.size(), size() - offset);
        std::memset(buffer.data(), 'z', static_cast<std::size_t>(n));
        return static_cast<std::int32_t>(n);
    }
    // 256 << 20 is 268,435,456 bytes. No storage backs them, because readAt makes up every byte it
    // returns.
    [[nodiscard]] std::int64_t size() const override { return std::int64_t{256} << 20; }
};

// Presses "中止" as soon as a progress dialog shows.
void stopWhenTheProgressDialogShows(bool& pressed) {
    // The timer lives on the heap so that it keeps polling after this function returns. It deletes
    // itself only once it has clicked. The caller's bool is captured by reference and must still
    // exist when the click happens.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &pressed] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                // Clicks the first QPushButton found in the dialog, which the test relies on being
                // its stop button.
                dialog->findChild<QPushButton*>()->click();
                pressed = true;
                poll->deleteLater();
            }
    });
    // A 20 ms poll, because the runner shows its dialog only after a delay and the test cannot
    // know the exact moment.
    poll->start(20);
}

// The program on an unnamed work, without its main window: a test makes the windows it needs.
struct Program : testing::ProgramRig {
    // No main window is created; tests that need one, such as MainWindow frame(p.app), build it
    // over this application.
    Program() : ProgramRig(testing::ProgramStart().noWindow()) {}
    // The application itself, as these tests hand it on.
    ByzelApp& app = *ProgramRig::app;
};

// Gathers every column's text of row r into one list, so that a whole table row can be compared in
// a single QCOMPARE.
QStringList row(const QTableWidget& list, int r) {
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts << list.item(r, c)->text();
    return texts;
}

} // namespace

class TestTools : public QObject {
    Q_OBJECT
private slots:
    // Work this short finishes without showing a dialog. progress() answers true, meaning not
    // stopped, so seen becomes 1. The second call shows that the work's own false result is what
    // run returns.
    void progressRunnerGivesTheResultOfQuickWorkWithoutADialog() {
        int seen = 0;
        QVERIFY(ProgressRunner::run(nullptr, "work", [&](const ProgressFn& progress) {
            seen = progress(1, 1) ? 1 : -1;
            return true;
        }));
        QCOMPARE(seen, 1);
        QVERIFY(!ProgressRunner::run(nullptr, "work", [](const ProgressFn&) { return false; }));
    }

    // Both ways of closing the dialog must make progress() answer false, which sets stopped. run
    // must then return false even though the work itself returned true, and no override cursor may
    // be left behind. The 20000 ms bound with 5 ms steps allows at most 4000 progress calls.
    void progressRunnerStopsWorkWhenItsDialogIsDismissedWithEscape() {
        // Escape is "中止" while the dialog is the active window; before the window system
        // has made it active, the key just rejects the dialog.
        for (const bool active : {true, false}) {
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [active] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) {
                        if (active)
                            QTest::keyClick(d, Qt::Key_Escape);
                        else
                            d->reject();
                    }
            });
            poll.start(50);
            bool stopped = false;
            QVERIFY(!ProgressRunner::run(nullptr, "work", [&](const ProgressFn& progress) {
                // Bounded, so that a fault fails the test rather than hanging it.
                for (int waited = 0; !stopped && waited < 20000; waited += 5) {
                    stopped = !progress(1, 2);
                    QThread::msleep(5);
                }
                return true;
            }));
            QVERIFY(stopped);
            QVERIFY(!QApplication::overrideCursor());
        }
    }

    // maximum stays -1 until the poll sees a visible dialog; the work loop ends once it has been
    // seen, or after 5000 ms. Without progress calls the dialog's maximum is not above 0, which is
    // how QProgressDialog shows busy work. After a progress(1, 2) call, the maximum is positive.
    void progressRunnerShowsWorkThatTellsNoProgressAsBusy() {
        for (const bool tells : {false, true}) {
            // Atomic because the GUI-thread poll writes it while the work loop reads it.
            std::atomic<int> maximum = -1;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
                        maximum = d->maximum();
            });
            poll.start(20);
            QVERIFY(ProgressRunner::run(nullptr, "work", [&](const ProgressFn& progress) {
                for (int waited = 0; maximum < 0 && waited < 5000; waited += 5) {
                    if (tells)
                        (void)progress(1, 2);
                    QThread::msleep(5);
                }
                return true;
            }));
            QCOMPARE(maximum.load() > 0, tells);
        }
    }

    void progressRunnerKeepsTheObjectWhoseHandlerStartedTheWork() {
        // Work started from a menu item that closed its menu: the menu goes only once its
        // handler has returned, whether the work ends at once or behind its dialog.
        for (const int workMs : {0, 2 * ProgressRunner::kDialogDelayMs}) {
            const bool survived = testing::objectSurvivesCommandInItsHandler([workMs] {
                QVERIFY(ProgressRunner::run(nullptr, "work", [workMs](const ProgressFn&) {
                    QThread::msleep(static_cast<unsigned long>(workMs));
                    return true;
                }));
            });
            // The work time is printed with a failure so that it is clear which of the two cases
            // lost the object.
            QVERIFY2(survived, qPrintable(QString::number(workMs)));
        }
    }

    void occurrenceCounterListsCharactersAndTheCodeTable() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        testing::MemorySource source(std::string_view("AAB\r\n"));
        OccurrencesDialog dialog(source, settings, ui);
        QVERIFY(dialog.countAll());
        auto* list = dialog.findChild<QTableWidget*>("characterList");
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(row(*list, 0), (QStringList{"     2", "A", "0x0041", "65"}));
        QCOMPARE(row(*list, 1), (QStringList{"     1", "B", "0x0042", "66"}));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(dialog.findChild<QLabel*>("totalBytes")->text(), QString("(5)"));
        const QStringList lines =
            dialog.findChild<QPlainTextEdit*>("codeTable")->toPlainText().split('\n');
        QCOMPARE(lines[1].mid(5 + 13 * 9, 9), QString("        1"));
        QCOMPARE(lines[5].mid(5 + 9, 9), QString("        2"));
        QVERIFY(ui.shown().empty());

        // A filter is remembered at once but counted only on "更新(&R)".
        dialog.findChild<QAbstractButton*>("kindRadio1")->click();
        // The filter choice reaches the settings store at once, while the list keeps its 2 rows
        // until the refresh button is clicked. After the refresh, kind 1 leaves no rows for this
        // text.
        QCOMPARE(settings.readInt("Last", "CharType"), 1);
        QCOMPARE(list->rowCount(), 2);
        dialog.findChild<QPushButton*>("refreshButton")->click();
        QCOMPARE(list->rowCount(), 0);

        // A new dialog over the same settings comes up with the stored filter already checked.
        OccurrencesDialog again(source, settings, ui);
        QVERIFY(again.findChild<QAbstractButton*>("kindRadio1")->isChecked());
    }

    // Builds 1,229,001 'A', 1,228,698 'B' and one 'C', so the largest count needs seven digits.
    // The 24-point fixed font makes any column that is too narrow easy to detect.
    void occurrenceCounterMakesRoomForSevenDigitCounts() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        std::string bytes(1229001, 'A');
        bytes += std::string(1228698, 'B');
        bytes += "C";
        testing::MemorySource source(bytes);
        OccurrencesDialog dialog(source, settings, ui);
        QFont large = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        large.setPointSize(24);
        dialog.setFont(large);
        QVERIFY(dialog.countAll());

        // Counts share one width, so that they line up on the right, and fit with room to spare.
        auto* list = dialog.findChild<QTableWidget*>("characterList");
        QCOMPARE(row(*list, 0).first(), QString("1229001"));
        // The count of 1 is padded to the same seven characters as 1229001. The column must be
        // wider than the eight-character "01229001", which leaves a digit's worth of room.
        QCOMPARE(row(*list, 2).first(), QString("      1"));
        const QFontMetrics metrics(list->font());
        QVERIFY2(list->columnWidth(0) > metrics.horizontalAdvance(QString("01229001")),
                 qPrintable(QString::number(list->columnWidth(0))));
        // The list must also leave more than 70 px for each of the three other columns.
        QVERIFY(list->width() > list->columnWidth(0) + 3 * 70);

        // In the code table a blank parts the two counts.
        const QStringList lines =
            dialog.findChild<QPlainTextEdit*>("codeTable")->toPlainText().split('\n');
        // Grouped with commas, each count fills its 9-character cell ("1,229,001"), so the check
        // is that a blank still separates 0x41's count from 0x42's.
        QVERIFY2(lines[5].contains(QString(" 1,229,001 1,228,698 ")), qPrintable(lines[5]));
    }

    // Builds 250 byte pairs, each starting with 0x88 and followed by a distinct second byte.
    // Values of t past 0xFF wrap to 0x00–0x39 when converted to char, so the pairs stay distinct.
    // Index 0 of the capacity combo is 200: it is stored as MaxChar at once, the list stops at 200
    // rows and CharTableFull is shown exactly once.
    void occurrenceCounterCapacityIsRememberedAndWarnsOnce() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        std::string bytes;
        for (int t = 0x40; t < 0x40 + 250; ++t)
            bytes += std::string("\x88") + char(t);
        testing::MemorySource source(bytes);
        OccurrencesDialog dialog(source, settings, ui);
        auto* combo = dialog.findChild<QComboBox*>("maxCombo");
        QCOMPARE(combo->currentText(), QString("4000"));
        combo->setCurrentIndex(0);
        QCOMPARE(settings.readInt("Last", "MaxChar"), 200);
        QVERIFY(dialog.countAll());
        QCOMPARE(dialog.findChild<QTableWidget*>("characterList")->rowCount(), 200);
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::CharTableFull});
    }

    // A count stopped from its progress dialog makes countAll return false. It fills no field,
    // shows no message and writes no MaxChar setting.
    void stoppedCountLeavesTheDialogAsItWas() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        LargeSlowSource large;
        OccurrencesDialog dialog(large, settings, ui);
        bool pressed = false;
        stopWhenTheProgressDialogShows(pressed);
        QVERIFY(!dialog.countAll());
        QVERIFY(pressed);
        QCOMPARE(dialog.findChild<QTableWidget*>("characterList")->rowCount(), 0);
        QVERIFY(dialog.findChild<QPlainTextEdit*>("codeTable")->toPlainText().isEmpty());
        QVERIFY(dialog.findChild<QLabel*>("totalBytes")->text().isEmpty());
        QVERIFY(ui.shown().empty());
        QVERIFY(!settings.isStored("Last", "MaxChar"));
    }

    // Ten dots put "123456789" at offsets 10–18. With the reference point at 10, a click at 18
    // reports the range 0000000A–00000012 with its CRC. The clicks at 9, before the reference
    // point, and at -1 show nothing, since only one message is recorded.
    void crcReportRunsFromTheReferencePointToTheClickedByte() {
        Program p;
        QVERIFY(p.open("..........123456789"));
        p.app.view().referencePoint = 10;
        reportCrc(p.app, 18, nullptr);
        reportCrc(p.app, 9, nullptr);
        reportCrc(p.app, -1, nullptr);
        QCOMPARE(p.ui.shown().size(), 1u);
        QCOMPARE(QString::fromStdString(p.ui.shown()[0].text).section('\n', 0, 1),
                 QString("Address:\t0000000A - 00000012\nCRC:\tCB F4 39 26"));
    }

    void filesFromMarkersHoldTheirBytesInTableOrder() {
        // Each byte's value equals its offset, so the written file shows exactly which ranges were
        // copied.
        Program p;
        std::string bytes(0x40, '\0');
        for (int i = 0; i < 0x40; ++i)
            bytes[i] = char(i);
        QVERIFY(p.open(bytes));
        // Marker ends are inclusive: 0x10–0x13 gives 4 bytes and 0x20–0x21 gives 2, 6 in all,
        // written in table order. The Yes answer accepts the offer to show the folder, which the
        // recorder catches.
        p.app.work().markers().append(0x10, 0x13, 0);
        p.app.work().markers().append(0x20, 0x21, 0);
        FolderRecorder recorder;
        const QString out = p.folder.filePath("out.bin");
        p.ui.chooseFile(out.toStdString()).answer(Yes);
        QVERIFY(createFileFromAllMarkers(p.app));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\x10\x11\x12\x13\x20\x21", 6));
        QCOMPARE(recorder.folders, QStringList{p.folder.path()});

        // An existing file is replaced only when the user says so.
        p.ui.clearRecord();
        // Refusing the overwrite leaves the 6-byte file as it was. Next, Yes overwrites it with
        // marker 1's 2 bytes and No declines showing the folder. Because clearRecord ran first,
        // the recorded messages are the two overwrite questions and the one folder question.
        p.ui.chooseFile(out.toStdString()).answer(No);
        QVERIFY(!createFileFromMarker(p.app, 1));
        QCOMPARE(QFileInfo(out).size(), 6);
        p.ui.chooseFile(out.toStdString()).answer(Yes).answer(No);
        QVERIFY(createFileFromMarker(p.app, 1));
        QCOMPARE(QFileInfo(out).size(), 2);
        QCOMPARE(p.ui.shownIds(), (std::vector<int>{msg::AskOverwriteFile, msg::AskOverwriteFile,
                                                    msg::AskShowSavedFolder}));
        // A marker number of -1 is refused.
        QVERIFY(!createFileFromMarker(p.app, -1));

        // The open dump file, however it is named, and the work's marker file are refused.
        const std::string dump = p.app.work().dump().path();
        // Depends on the dump being p.folder's dump.bin. The "/./" spelling must still be
        // recognised as the same file.
        const std::string dotted = p.folder.path().toStdString() + "/./dump.bin";
        const std::string mkg = p.folder.filePath("work.mkg").toStdString();
        QVERIFY(writeMarkerFile(mkg, p.app.work().header(), p.app.work().markers(), false, p.ui));
        p.app.work().setMarkerFilePath(mkg);
        const qint64 saved = QFileInfo(QString::fromStdString(mkg)).size();
        for (const auto& [name, refusal] :
             {std::pair{dump, msg::DumpFileNotATarget}, std::pair{dotted, msg::DumpFileNotATarget},
              std::pair{mkg, msg::MarkerFileNotATarget}}) {
            p.ui.clearRecord();
            p.ui.chooseFile(name);
            QVERIFY(!createFileFromMarker(p.app, 1));
            QCOMPARE(p.ui.shownIds(), std::vector<int>{refusal});
        }
        // After the three refusals, neither the dump nor the marker file has changed size.
        QCOMPARE(QFileInfo(QString::fromStdString(dump)).size(), 0x40);
        QCOMPARE(QFileInfo(QString::fromStdString(mkg)).size(), saved);
    }

    // A 1,048,576-byte dump. The other marker file holds its markers in the order 30, then 3.
    void documentInfoShowsTheFilesAndQuotesMarkers() {
        Program p;
        QVERIFY(p.open(std::string(1048576, 'x')));
        HeaderBlock header;
        MarkerTable table;
        table.append(30, 31, 0);
        table.append(3, 4, 0);
        const std::string other = p.folder.filePath("other.MKG").toStdString();
        QVERIFY(writeMarkerFile(other, header, table, false, p.ui));

        DocumentInfoDialog dialog(p.app);
        QCOMPARE(dialog.findChild<QLabel*>("dumpSize")->text(), QString("1,048,576 bytes"));
        QCOMPARE(dialog.findChild<QLineEdit*>("markerPath")->text(),
                 QString("[マーカファイル名未定義]"));
        QVERIFY(dialog.findChild<QPushButton*>("quoteButton")->toolTip().count('\n') == 2);

        p.ui.chooseFile(other);
        dialog.findChild<QPushButton*>("quoteButton")->click();
        // After quoting, markers[0] starts at 3, not 30. Quoting marks the work modified, so the
        // title gets "*".
        QCOMPARE(p.app.work().markers().count(), 2);
        QCOMPARE(p.app.work().markers()[0].start, 3);
        QVERIFY(p.app.work().modified());
        QCOMPARE(p.app.title(), QString("[マーカファイル名未定義]*"));

        // Replacing the dump with a 999-byte file updates the size and path fields while keeping
        // the 2 quoted markers.
        const std::string small = p.file("small.bin", std::string(999, 'y'));
        p.ui.chooseFile(small);
        dialog.findChild<QPushButton*>("replaceDumpButton")->click();
        QCOMPARE(dialog.findChild<QLabel*>("dumpSize")->text(), QString("999 bytes"));
        QCOMPARE(dialog.findChild<QLineEdit*>("dumpPath")->text(), QString::fromStdString(small));
        QCOMPARE(p.app.work().markers().count(), 2);

        FolderRecorder recorder;
        dialog.findChild<QPushButton*>("dumpFolderButton")->click();
        dialog.findChild<QPushButton*>("markerFolderButton")->click();
        // The dump folder is p.folder. With no marker file path, the marker folder button opens
        // the home folder.
        QCOMPARE(recorder.folders, (QStringList{p.folder.path(), QDir::homePath()}));
    }

    // The marker file is saved and the work set unmodified, so the title is the marker file's base
    // name "work" with no "*".
    void titleAndDocumentInfoFollowTheWork() {
        Program p;
        QVERIFY(p.open("abcdefgh"));
        const std::string saved = p.folder.filePath("work.mkg").toStdString();
        p.app.work().markers().append(1, 2, 0);
        QVERIFY(writeMarkerFile(saved, p.app.work().header(), p.app.work().markers(), false, p.ui));
        p.app.work().setMarkerFilePath(saved);
        p.app.work().setModified(false);
        MainWindow frame(p.app);
        QCOMPARE(frame.windowTitle(), QString("work"));
        DocumentInfoDialog dialog(p.app, &frame);
        auto* markerPath = dialog.findChild<QLineEdit*>("markerPath");
        QCOMPARE(markerPath->text(), QString::fromStdString(saved));

        // Another dump file under the same markers is a change to save.
        p.ui.chooseFile(p.file("other.bin", "0123456789"));
        dialog.findChild<QPushButton*>("replaceDumpButton")->click();
        // The same markers over another dump count as unsaved, so the title gains "*".
        QCOMPARE(frame.windowTitle(), QString("work*"));
        QCOMPARE(dialog.findChild<QLabel*>("dumpSize")->text(), QString("10 bytes"));

        // Quoted markers belong to no marker file yet: the field says so as the title does, and
        // the title marks them unsaved.
        HeaderBlock header;
        MarkerTable table;
        table.append(4, 5, 0);
        const std::string quoted = p.folder.filePath("quoted.mkg").toStdString();
        QVERIFY(writeMarkerFile(quoted, header, table, false, p.ui));
        // Answers are consumed in order: Yes for the question asked before the file choice, then
        // the file, then No for the one asked after it.
        p.ui.answer(Yes).chooseFile(quoted).answer(No);
        dialog.findChild<QPushButton*>("quoteButton")->click();
        QCOMPARE(p.app.work().markers()[0].start, 4);
        QCOMPARE(frame.windowTitle(), QString("[マーカファイル名未定義]*"));
        QCOMPARE(markerPath->text(), QString("[マーカファイル名未定義]"));
    }

    // For each dialog, gathers the Alt key of every button that has one. removeDuplicates returns
    // how many were dropped, so 0 means no two buttons share a key.
    void everyDialogHereGivesEachButtonItsOwnAltKey() {
        Program p;
        QVERIFY(p.open("abc"));
        DocumentInfoDialog info(p.app);
        testing::MemorySource source(std::string_view("abc"));
        OccurrencesDialog counter(source, p.settings, p.ui);
        for (const QWidget* dialog : std::initializer_list<const QWidget*>{&info, &counter}) {
            QStringList keys;
            for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (const QKeySequence key = QKeySequence::mnemonic(b->text()); !key.isEmpty())
                    keys << key.toString();
            QVERIFY(!keys.isEmpty());
            QVERIFY2(keys.removeDuplicates() == 0, qPrintable(keys.join(' ')));
        }
    }

    void folderOfAFileWhoseNameHoldsABackslashIsItsOwn() {
        // A backslash is a character of a Linux file name, not a separator.
        FolderRecorder recorder;
        testing::ScriptedUi ui;
        // The C++ literal holds a single backslash, so the file is x\y.txt in "/tmp/a b". A file
        // in the root gives "/".
        QVERIFY(showFolder("/tmp/a b/x\\y.txt", ui));
        QVERIFY(showFolder("/top.txt", ui));
        QCOMPARE(recorder.folders, (QStringList{"/tmp/a b", "/"}));
    }

    // The command is disabled until a dump is open. updateCommands must run after each change
    // before the action's state is read.
    void documentInfoCommandOpensTheDialogWhileADumpFileIsOpen() {
        Program p;
        MainWindow frame(p.app);
        frame.updateCommands();
        QVERIFY(!frame.commands().action(Command::DocumentInfo)->isEnabled());
        QVERIFY(p.open("abc"));
        frame.updateCommands();
        QVERIFY(frame.commands().action(Command::DocumentInfo)->isEnabled());
        QString shown;
        // The zero-delay timer fires inside the modal dialog's own event loop. It reads the
        // dialog's title and closes it, so that trigger() can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        frame.commands().action(Command::DocumentInfo)->trigger();
        QCOMPARE(shown, QString("文書情報"));
    }
};

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
