/*
 * Tests laying markers from a Kaitai Struct description through the LayDescription command. Each
 * test queues a .ksy file for the scripted file chooser and arms whenShown for the modal offset or
 * report dialog the command opens. It then runs the command, which comes back only after those
 * dialogs have closed. Afterwards it checks the messages shown, the markers, the marker file image
 * and the modified flag. The dump holds bytes 00 to FF with one marker at 80..8F, so descriptions
 * laid near 0x80 run into it.
 */
#include "app/byzelapp.h"
#include "core/structure/ksyfile.h"
#include "core/text/messages.h"
#include "core/ui/termination.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "markers/markercommands.h"
#include "programrig.h"
#include "tools/ksyoffsetdialog.h"
#include "tools/ksyreportdialog.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <csignal>

#include <functional>
#include <memory>

using namespace byzel;

namespace {

constexpr int kDumpSize = 0x100;

// The frame on an unnamed work over a dump file of the bytes 00 to FF, with one marker at
// 80..8F as a marker file just opened holds it.
struct Program : testing::ProgramRig {
    Program()
        : ProgramRig(testing::ProgramStart()
                         .dump(testing::countingBytes(kDumpSize))
                         .fontSize(11)
                         .noWindow()
                         .windowSize(1000, 700)) {
        loadMarkers({{0x80, 0x8F}}, 0x0000FF);
        show();
        // Refreshed after show() so LayDescription is enabled by the open work.
        frame->updateCommands();
    }
    void layDescription() { frame->commands().trigger(Command::LayDescription); }
};

// Deals with the first modal dialog of type Dialog that shows while owner lives; the flag
// says whether one did.
template <typename Dialog>
std::shared_ptr<bool> whenShown(QObject* owner, std::function<void(Dialog&)> handle) {
    // The flag is shared so the caller can still read it after the timer and its lambda are gone.
    auto shown = std::make_shared<bool>(false);
    // A modal dialog runs its own event loop inside the command, so only a timer started
    // beforehand can reach it. The timer polls every 10 ms and is owned by owner, so it ends with
    // it if no such dialog shows.
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [poll, handle, shown] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            *shown = true;
            // Stopped before handle runs, so neither a later dialog of the same type nor the same
            // one still open is handled again.
            poll->stop();
            handle(*dialog);
        }
    });
    poll->start(10);
    return shown;
}

void acceptOffset(Program& p, const QString& hex) {
    // The flag is dropped; the handler is armed before the caller runs the command.
    whenShown<KsyOffsetDialog>(p.frame.get(), [hex](KsyOffsetDialog& dialog) {
        dialog.offsetBox()->setText(hex);
        dialog.accept();
    });
}

// Big-endian u2 then u4, six bytes: a takes offset..offset+1 and b takes offset+2..offset+5.
const char* const kPair = "meta:\n  id: pair\n  endian: be\n"
                          "seq:\n  - id: a\n    type: u2\n  - id: b\n    type: u4\n";

} // namespace

class TestKsyLaying : public QObject {
    Q_OBJECT

private slots:
    void theCommandAsksForTheFileWithAKsyFilterAndNeedsAnOpenWork() {
        Program p;
        QVERIFY(p.frame->commands().action(Command::LayDescription)->isEnabled());
        p.layDescription();
        QCOMPARE(p.ui.fileRequests().size(), std::size_t{1});
        // Two filters come back, the first matching only *.ksy.
        const auto filters = parseFileFilter(p.ui.fileRequests()[0].filter);
        QCOMPARE(filters.front().patterns, std::vector<std::string>{"*.ksy"});
        QCOMPARE(filters.size(), std::size_t{2});

        // With the work closed there is nothing to lay on, and the command is disabled.
        QVERIFY(p.app->workflow().closeWork());
        p.frame->updateCommands();
        QVERIFY(!p.frame->commands().action(Command::LayDescription)->isEnabled());
    }

    void theOffsetStartsAtTheReferencePointAndOffsetsPastTheEndAreRefusedInTheDialog() {
        Program p;
        // The dialog offers the reference point 0x2A, written in hex without a prefix.
        p.app->view().referencePoint = 0x2A;
        p.ui.chooseFile(p.file("pair.ksy", kPair));
        QString prefilled, error;
        whenShown<KsyOffsetDialog>(p.frame.get(), [&](KsyOffsetDialog& dialog) {
            prefilled = dialog.offsetBox()->text();
            // "100" is hex 0x100 = 256, one past the last byte FF. accept() must refuse it, keep
            // the dialog open and set the error, so the handler rejects it itself.
            dialog.offsetBox()->setText(QStringLiteral("100"));
            dialog.accept();
            error = dialog.errorText();
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        p.layDescription();
        QCOMPARE(prefilled, QStringLiteral("2A"));
        QCOMPARE(error, QString::fromUtf8(stringText(msg::OffsetPastEnd)));
        // A refusal inside the dialog shows no message through the UI and changes nothing.
        QVERIFY(p.ui.shown().empty());
        QVERIFY(!p.work().modified());
    }

    void badFilesAreRefusedBeforeTheOffsetIsAsked() {
        Program p;
        const auto before = p.markerFileImage();
        // Ten bytes over kMaxDescriptionBytes is refused before the offset is asked, so the flag
        // stays false and only KsyTooLarge is shown.
        p.ui.chooseFile(p.file("huge.ksy", std::string(kMaxDescriptionBytes + 10, '#')));
        const auto asked = whenShown<KsyOffsetDialog>(
            p.frame.get(), [](KsyOffsetDialog& dialog) { dialog.reject(); });
        p.layDescription();
        QVERIFY(!*asked);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyTooLarge});
        QCOMPARE(p.markerFileImage(), before);
        QVERIFY(!p.work().modified());
    }

    void aRefusedDescriptionShowsWhyAndChangesNothing() {
        Program p;
        const auto before = p.markerFileImage();
        // A YAML sequence is readable YAML but not a map. The message gives the path, the refusal
        // text and then the reason.
        const std::string path = p.file("list.ksy", "[1, 2, 3]\n");
        p.ui.chooseFile(path);
        acceptOffset(p, QStringLiteral("0"));
        p.layDescription();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyRefused});
        const std::string& text = p.ui.shown()[0].text;
        QVERIFY(text.starts_with(path + "\n" + std::string(stringText(msg::KsyRefused)) + "\n"));
        QVERIFY(text.ends_with("Kaitai Struct の構造定義 (YAML のマップ) ではありません"));
        QCOMPARE(p.markerFileImage(), before);
        QVERIFY(!p.work().modified());
    }

    // Needs the description reader itself, not only its refusals.
    void laidMarkersAreReportedAndOneUndoTakesThemAllBack() {
        Program p;
        const auto before = p.markerFileImage();
        p.ui.chooseFile(p.file("pair.ksy", kPair));
        // At 0x7E, a takes 7E..7F. b would take 80..83, inside the marker at 80..8F, so only a is
        // laid and the report says one item was not. That leaves two markers, the new one first.
        acceptOffset(p, QStringLiteral("7E"));
        p.layDescription();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyMarkersLaid});
        QVERIFY(p.ui.shown()[0].text.starts_with("1 個のマーカを配置しました\n1 項目は"));
        QCOMPARE(p.work().markers().count(), 2);
        QCOMPARE(p.work().markers()[0].start, Offset{0x7E});
        QCOMPARE(p.work().markers()[0].end, Offset{0x7F});
        QVERIFY(p.work().modified());

        p.frame->updateCommands();
        // The whole laying is one undo step: one Undo restores the marker file image and the
        // unmodified state.
        p.frame->commands().trigger(Command::Undo);
        QCOMPARE(p.markerFileImage(), before);
        QVERIFY(!p.work().modified());
    }

    // Needs the description reader itself, not only its refusals.
    void notesAreListedInTheReport() {
        Program p;
        // The report lists instances as not read. At offset 0, a (0..1) and b (2..5) are laid
        // beside the marker at 80..8F, three in all.
        p.ui.chooseFile(p.file("notes.ksy", std::string(kPair) +
                                                "instances:\n  x:\n    pos: 0\n    type: u1\n"));
        acceptOffset(p, QStringLiteral("0"));
        QString notes;
        const auto reported =
            whenShown<KsyReportDialog>(p.frame.get(), [&](KsyReportDialog& dialog) {
                notes = dialog.notesBox()->toPlainText();
                QVERIFY(dialog.notesBox()->isReadOnly());
                dialog.accept();
            });
        p.layDescription();
        QVERIFY(*reported);
        QVERIFY(notes.contains(QStringLiteral("instances: instances は読み取りません")));
        QCOMPARE(p.work().markers().count(), 3);
    }

    void theContextMenuProposesTheClickedByte() {
        Program p;
        p.app->view().referencePoint = 0x2A;
        p.ui.chooseFile(p.file("pair.ksy", kPair));
        QString prefilled;
        whenShown<KsyOffsetDialog>(p.frame.get(), [&](KsyOffsetDialog& dialog) {
            prefilled = dialog.offsetBox()->text();
            dialog.reject();
        });
        // The menu is run at the middle of byte 0x35's cell, so the dialog offers 35 rather than
        // the reference point 2A.
        const PixelRect cell = p.frame->view()->byteCellRect(0x35);
        p.frame->markerCommands().run(MarkerMenuCommand::LayDescription, -1,
                                      QPoint((cell.left + cell.right) / 2, cell.top + 2));
        QCOMPARE(prefilled, QStringLiteral("35"));
    }

    // At offset 0x20 the bytes are 20 21 22 23: the signature 22 24 differs from 22 23.
    void whereTheFileDiffersTheUserChoosesWhetherToLayOn() {
        const std::string signed_ = "meta: {endian: be}\n"
                                    "seq:\n  - {id: a, type: u2}\n"
                                    "  - {id: sig, contents: [0x22, 0x24]}\n"
                                    "  - {id: b, type: u1}\n";
        // Each answer gets a fresh program. With No only a is laid before the mismatch, giving two
        // markers with 80..8F. With Yes, a, sig and b are all laid, giving four.
        for (const bool layOn : {false, true}) {
            Program p;
            p.ui.chooseFile(p.file("signed.ksy", signed_));
            p.ui.answer(layOn ? Yes : No);
            acceptOffset(p, QStringLiteral("20"));
            QString notes;
            bool allInView = false;
            const auto reported =
                whenShown<KsyReportDialog>(p.frame.get(), [&](KsyReportDialog& dialog) {
                    notes = dialog.notesBox()->toPlainText();
                    // A zero maximum means the notes need no horizontal scrolling.
                    allInView = dialog.notesBox()->horizontalScrollBar()->maximum() == 0;
                    dialog.accept();
                });
            p.layDescription();
            QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyAskPastMismatch});
            const std::string& question = p.ui.shown()[0].text;
            QVERIFY(
                question.starts_with("seq/1 (sig): オフセット 0x22 のバイト (22 23) が contents "
                                     "(22 24) と異なります。"));
            QVERIFY(question.ends_with(std::string(stringText(msg::KsyAskPastMismatch))));
            QVERIFY(*reported);
            QVERIFY(allInView);
            QCOMPARE(p.work().markers().count(), layOn ? 4 : 2);
            QVERIFY(notes.contains(layOn ? QStringLiteral("構わずに配置を続けました")
                                         : QStringLiteral("配置もここで止めました")));
        }
    }

    // By its button, or by a termination signal, which the program then follows at once.
    void aLayingThatTakesLongShowsItsProgressAndCanBeStopped_data() {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("中止") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void aLayingThatTakesLongShowsItsProgressAndCanBeStopped() {
        QFETCH(bool, bySignal);
        Program p;
        const auto before = p.markerFileImage();
        // Each element evaluates an expression of some 4,000 bytes: seconds of work in all.
        std::string slow = "(";
        // 1990 copies of "1+" and a last 1 sum to 1991, so the expression is 0. Each element has
        // size 0, and only evaluating the expression takes time.
        for (int i = 0; i < 1990; ++i)
            slow += "1+";
        slow += "1) - 1991";
        p.ui.chooseFile(p.file("slow.ksy", "seq: [{id: e, size: '" + slow +
                                               "', repeat: expr, repeat-expr: 50000}]\n"));
        acceptOffset(p, QStringLiteral("0"));
        bool stopped = false;
        QTimer poll;
        // Every 50 ms the poll looks for a visible progress dialog among the top-level windows.
        // stopped makes it act only once, either by a SIGTERM request or by clicking the first
        // push button found in the dialog.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(w);
                    dialog && dialog->isVisible() && !stopped) {
                    QVERIFY(dialog->labelText().contains(QStringLiteral("構造定義")));
                    stopped = true;
                    if (bySignal)
                        requestTermination(SIGTERM);
                    else
                        dialog->findChild<QPushButton*>()->click();
                }
        });
        poll.start(50);
        // Should the laying end before the dialog shows, the test fails rather than waits.
        const auto reported = whenShown<KsyReportDialog>(
            p.frame.get(), [](KsyReportDialog& dialog) { dialog.reject(); });
        QElapsedTimer timer;
        timer.start();
        p.layDescription();
        // Cleared as soon as the laying returns, so the request made here is not left set for the
        // rest of the process.
        clearTerminationRequest();
        QVERIFY(stopped);
        QVERIFY(!*reported);
        // The stop must end seconds of work in under 2.5 s. Nothing is shown, no report appears,
        // and the marker file image and modified flag stay as they were.
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(p.ui.shown().empty());
        QCOMPARE(p.markerFileImage(), before);
        QVERIFY(!p.work().modified());
    }
};

QTEST_MAIN(TestKsyLaying)
#include "tst_ksylaying.moc"
