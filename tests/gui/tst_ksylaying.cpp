#include "app/tormelapp.h"
#include "core/markerfile/markerfile.h"
#include "core/settings/memorysettings.h"
#include "core/structure/ksyfile.h"
#include "core/text/messages.h"
#include "core/viewmodel/commandids.h"
#include "frame/commandtable.h"
#include "frame/mainframe.h"
#include "scriptedui.h"
#include "tools/ksyoffsetdlg.h"
#include "tools/ksyreportdlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>

using namespace byzel;

namespace {

constexpr int kDumpSize = 0x100;

// The frame on an unnamed work over a dump file of the bytes 00 to FF, with one marker at
// 80..8F as a marker file just opened holds it.
struct Program {
    MemorySettingsStore settings;
    testing::ScriptedUi ui;
    QTemporaryDir folder;
    std::unique_ptr<CTormelApp> app;
    std::unique_ptr<CMainFrame> frame;

    Program() {
        settings.writeInt(section::Settings, "FontSize", 11);
        app = std::make_unique<CTormelApp>(settings, ui, folder.path());
        app->work().setMarkerFilePath(std::string(kUnnamedMarkerFile));
        std::string bytes(kDumpSize, '\0');
        for (int i = 0; i < kDumpSize; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
        const std::string path = file("dump.bin", bytes);
        if (!app->workflow().openAsNewWork(path))
            qWarning("dump file not opened");
        app->work().markers().append(0x80, 0x8F, 0x0000FF);
        app->work().startHistory();
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        frame->updateCommands();
    }
    Work& work() { return app->work(); }
    std::string file(const QString& name, const std::string& content) {
        const std::string path = folder.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    [[nodiscard]] std::vector<std::uint8_t> image() {
        return encodeMarkerFile(work().header(), work().markers().records());
    }
    void run() { frame->commands().trigger(ID_LAY_KSY); }
};

// Deals with the first modal dialog of type Dialog that shows while owner lives; the flag
// says whether one did.
template <typename Dialog>
std::shared_ptr<bool> whenShown(QObject* owner, std::function<void(Dialog&)> handle) {
    auto shown = std::make_shared<bool>(false);
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [poll, handle, shown] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            *shown = true;
            poll->stop();
            handle(*dialog);
        }
    });
    poll->start(10);
    return shown;
}

void acceptOffset(Program& p, const QString& hex) {
    whenShown<CKsyOffsetDlg>(p.frame.get(), [hex](CKsyOffsetDlg& dialog) {
        dialog.offsetBox()->setText(hex);
        dialog.accept();
    });
}

const char* const kPair = "meta:\n  id: pair\n  endian: be\n"
                          "seq:\n  - id: a\n    type: u2\n  - id: b\n    type: u4\n";

} // namespace

class TestKsyLaying : public QObject {
    Q_OBJECT

private slots:
    void theCommandAsksForTheFileWithAKsyFilterAndNeedsAnOpenWork() {
        Program p;
        QVERIFY(p.frame->commands().action(ID_LAY_KSY)->isEnabled());
        p.run();
        QCOMPARE(p.ui.fileRequests().size(), std::size_t{1});
        const auto filters = parseFileFilter(p.ui.fileRequests()[0].filter);
        QCOMPARE(filters.front().patterns, std::vector<std::string>{"*.ksy"});
        QCOMPARE(filters.size(), std::size_t{2});

        QVERIFY(p.app->workflow().closeWork());
        p.frame->updateCommands();
        QVERIFY(!p.frame->commands().action(ID_LAY_KSY)->isEnabled());
    }

    void theOffsetStartsAtTheReferencePointAndOffsetsPastTheEndAreRefusedInTheDialog() {
        Program p;
        p.app->view().referencePoint = 0x2A;
        p.ui.chooseFile(p.file("pair.ksy", kPair));
        QString prefilled, error;
        whenShown<CKsyOffsetDlg>(p.frame.get(), [&](CKsyOffsetDlg& dialog) {
            prefilled = dialog.offsetBox()->text();
            dialog.offsetBox()->setText(QStringLiteral("100"));
            dialog.accept();
            error = dialog.errorText();
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        p.run();
        QCOMPARE(prefilled, QStringLiteral("2A"));
        QCOMPARE(error, QString::fromUtf8(stringText(msg::OffsetPastEnd)));
        QVERIFY(p.ui.shown().empty());
        QVERIFY(!p.work().modified());
    }

    void badFilesAreRefusedBeforeTheOffsetIsAsked() {
        Program p;
        const auto before = p.image();
        p.ui.chooseFile(p.file("huge.ksy", std::string(kMaxDescriptionBytes + 10, '#')));
        const auto asked =
            whenShown<CKsyOffsetDlg>(p.frame.get(), [](CKsyOffsetDlg& dialog) { dialog.reject(); });
        p.run();
        QVERIFY(!*asked);
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyTooLarge});
        QCOMPARE(p.image(), before);
        QVERIFY(!p.work().modified());
    }

    void aRefusedDescriptionShowsWhyAndChangesNothing() {
        Program p;
        const auto before = p.image();
        const std::string path = p.file("list.ksy", "[1, 2, 3]\n");
        p.ui.chooseFile(path);
        acceptOffset(p, QStringLiteral("0"));
        p.run();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyRefused});
        const std::string& text = p.ui.shown()[0].text;
        QVERIFY(text.starts_with(path + "\n" + std::string(stringText(msg::KsyRefused)) + "\n"));
        QVERIFY(text.size() > path.size() + stringText(msg::KsyRefused).size() + 2);
        QCOMPARE(p.image(), before);
        QVERIFY(!p.work().modified());
    }

    // Needs the description reader itself, not only its refusals.
    void laidMarkersAreReportedAndOneUndoTakesThemAllBack() {
        Program p;
        const auto before = p.image();
        p.ui.chooseFile(p.file("pair.ksy", kPair));
        acceptOffset(p, QStringLiteral("7E"));
        p.run();
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::KsyMarkersLaid});
        QVERIFY(p.ui.shown()[0].text.starts_with("1 個のマーカを配置しました\n1 項目は"));
        QCOMPARE(p.work().markers().count(), 2);
        QCOMPARE(p.work().markers()[0].start, Offset{0x7E});
        QCOMPARE(p.work().markers()[0].end, Offset{0x7F});
        QVERIFY(p.work().modified());

        p.frame->updateCommands();
        p.frame->commands().trigger(ID_EDIT_UNDO);
        QCOMPARE(p.image(), before);
        QVERIFY(!p.work().modified());
    }

    // Needs the description reader itself, not only its refusals.
    void notesAreListedInTheReport() {
        Program p;
        p.ui.chooseFile(p.file("notes.ksy", std::string(kPair) +
                                                "instances:\n  x:\n    pos: 0\n    type: u1\n"));
        acceptOffset(p, QStringLiteral("0"));
        QString notes;
        const auto reported = whenShown<CKsyReportDlg>(p.frame.get(), [&](CKsyReportDlg& dialog) {
            notes = dialog.notesBox()->toPlainText();
            QVERIFY(dialog.notesBox()->isReadOnly());
            dialog.accept();
        });
        p.run();
        QVERIFY(*reported);
        QVERIFY(notes.contains(QStringLiteral("instances")));
        QCOMPARE(p.work().markers().count(), 3);
    }
};

QTEST_MAIN(TestKsyLaying)
#include "tst_ksylaying.moc"
