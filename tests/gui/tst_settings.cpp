/*
 * Checks the settings dialog, the manual window and the about dialog, both on their own and
 * through the main window's commands. Dialog tests build a SettingsDialog over an in-memory
 * settings store and a ScriptedUi that records message boxes, drive its widgets, accept or reject
 * it, and read back what was stored. Program-level tests use the Program rig, whose runWithModal
 * starts a zero-delay timer before triggering a command, so the callback runs inside the modal
 * window's own event loop. initTestCase installs the font substitutions once, before any test
 * runs.
 */
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "app/programicon.h"
#include "core/settings/memorysettings.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "programrig.h"
#include "scriptedui.h"
#include "settings/aboutdialog.h"
#include "settings/manualwindow.h"
#include "settings/settingsdialog.h"
#include "view/dumpview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace byzel;

namespace {

// A program with its main window on an open dump file.
struct Program : testing::ProgramRig {
    // Opens a dump of 0x1000 = 4096 'x' bytes, so the main window has a file open when commands
    // are triggered.
    Program() : ProgramRig(testing::ProgramStart().dump(std::string(0x1000, 'x'))) {}
    // Runs a command whose modal window act handles; the window is closed afterwards if act
    // left it open. Returns whether a modal window was seen.
    bool runWithModal(Command id, const std::function<void(QWidget*)>& act) {
        // Stays false when no modal window is active at the timeout, as when a command reports
        // through a message box of the scripted UI instead of opening a window.
        bool seen = false;
        // Owned here, so that it cannot fire into a later test when no window came up.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal != nullptr;
            if (modal) {
                act(modal);
                // Closing ends the modal loop so trigger() can return; a callback that only
                // inspects the window would otherwise leave the test waiting.
                if (modal->isVisible())
                    modal->close();
            }
        });
        // A zero-millisecond single shot fires on the next pass of whichever event loop runs
        // first; when the command opens a modal dialog, that is the dialog's own loop, so
        // activeModalWidget finds it.
        timer.start(0);
        // Blocks while a modal window's loop runs; when no window opens it returns at once and the
        // timer, destroyed with this scope, never fires.
        frame->commands().action(id)->trigger();
        return seen;
    }
};

// Seven names with a repeated "IPAGothic", an "@" name and a "%" name; the font list test expects
// only four of them to be offered.
const QStringList kFaces = {"IPAGothic", "@IPAGothic", "Beta Mono", "IPAGothic",
                            "%Sym",      "IPAPGothic", "alpha"};

// The painter is destroyed before the writer, which ends painting and completes the one-page file
// before the caller opens it.
void writeSmallPdf(const QString& path) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, "Manual");
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // From kFaces the duplicate, "@IPAGothic" and "%Sym" are dropped, leaving four; "alpha"
    // sorting before "Beta Mono" shows the order ignores case. The stored "ipa" selects
    // "IPAGothic", though "IPAPGothic" also begins with it.
    void fontListShowsEachFaceOnceAndPicksTheStoredPrefix() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        settings.writeText("Settings", "FontName", "ipa");
        SettingsDialog dialog(settings, ui, kFaces);
        QComboBox* names = dialog.fontNameBox();
        QCOMPARE(names->count(), 4);
        QCOMPARE(names->itemText(0), QString("alpha"));
        QCOMPARE(names->findText("@IPAGothic"), -1);
        QCOMPARE(names->currentText(), QString("IPAGothic"));
    }

    // A stored face that is not offered leaves no selection (index -1); accepting then shows an
    // error box, keeps the dialog rejected and stores nothing, not even the changed size. Once a
    // face is picked, the same accept stores both values.
    void aFaceNoLongerInstalledMustBePickedBeforeStoring() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        settings.writeText("Settings", "FontName", "Gone Face");
        SettingsDialog dialog(settings, ui, kFaces);
        QCOMPARE(dialog.fontNameBox()->currentIndex(), -1);
        dialog.fontSizeBox()->setValue(20);
        dialog.accept();
        QCOMPARE(ui.shownIds(), std::vector<int>{msg::NoFontSelected});
        QCOMPARE(ui.shown().front().style, BoxStyle::Error);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!settings.isStored("Settings", "FontSize"));

        dialog.fontNameBox()->setCurrentText("Beta Mono");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings.readText("Settings", "FontName"), std::string("Beta Mono"));
        QCOMPARE(settings.readInt("Settings", "FontSize"), 20);
    }

    // Typing "5" and accepting stores 8, so a too-small size is raised. Fingerprints start
    // checked; unchecking stores 0 and a new dialog over the same store reads it back unchecked.
    void storesAllSixValuesAndRaisesATooSmallSize() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        SettingsDialog dialog(settings, ui, kFaces);
        QVERIFY2(dialog.fingerprintsBox()->isChecked(), "fingerprints are kept unless refused");
        dialog.fontNameBox()->setCurrentText("alpha");
        // The size is typed through the spin box's editor, as a user would enter it, rather than
        // set with setValue.
        auto* edit = dialog.fontSizeBox()->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, "5");
        dialog.boldButton()->setChecked(true);
        dialog.openLastBox()->setChecked(true);
        dialog.leftScrollBarBox()->setChecked(true);
        dialog.fingerprintsBox()->setChecked(false);
        dialog.accept();
        QCOMPARE(settings.readText("Settings", "FontName"), std::string("alpha"));
        QCOMPARE(settings.readInt("Settings", "FontSize"), 8);
        QCOMPARE(settings.readInt("Settings", "FontBold"), 1);
        QCOMPARE(settings.readInt("Settings", "OpenLast"), 1);
        // The key is spelled "LeftScrolBar", and the test must use that spelling to find the
        // stored value.
        QCOMPARE(settings.readInt("Settings", "LeftScrolBar"), 1);
        QCOMPARE(settings.readInt("Settings", "Fingerprints"), 0);
        SettingsDialog again(settings, ui, kFaces);
        QVERIFY(!again.fingerprintsBox()->isChecked());
    }

    // reject() keeps the FontName written beforehand and stores none of the other five values,
    // though every control was changed.
    void closingAfterChangingEverythingStoresNothing() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        settings.writeText("Settings", "FontName", "IPAGothic");
        SettingsDialog dialog(settings, ui, kFaces);
        dialog.fontNameBox()->setCurrentText("alpha");
        dialog.fontSizeBox()->setValue(30);
        dialog.boldButton()->setChecked(true);
        dialog.openLastBox()->setChecked(true);
        dialog.leftScrollBarBox()->setChecked(true);
        dialog.fingerprintsBox()->setChecked(false);
        dialog.reject();
        QCOMPARE(settings.readText("Settings", "FontName"), std::string("IPAGothic"));
        for (const char* name :
             {"FontSize", "FontBold", "OpenLast", "LeftScrolBar", "Fingerprints"})
            QVERIFY2(!settings.isStored("Settings", name), name);
    }

    // A larger font must take effect without reopening: the view's font becomes 24 points and
    // fewer rows fit than before.
    void aNewSizeShowsAtOnceAndTheScrollBarMovesOnlyWhenItsSideChanged() {
        Program p;
        DumpView* view = p.frame->view();
        const int rowsBefore = p.app->view().visibleRows;
        // The usual Windows face is offered, through the font it stands for.
        QVERIFY(p.runWithModal(Command::Settings, [](QWidget* modal) {
            auto* dialog = qobject_cast<SettingsDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->fontNameBox()->currentText(), QString("ＭＳ ゴシック"));
            dialog->fontSizeBox()->setValue(24);
            dialog->accept();
        }));
        QCOMPARE(view->listingFont().pointSize(), 24);
        QVERIFY(p.app->view().visibleRows < rowsBefore);

        // Unchanged: the bar stays wherever it is.
        view->setLayoutDirection(Qt::RightToLeft);
        p.runWithModal(Command::Settings,
                       [](QWidget* modal) { qobject_cast<SettingsDialog*>(modal)->accept(); });
        QCOMPARE(view->layoutDirection(), Qt::RightToLeft);

        // Reset to LeftToRight so that checking the box is a change the next accept must apply.
        view->setLayoutDirection(Qt::LeftToRight);
        p.runWithModal(Command::Settings, [](QWidget* modal) {
            auto* dialog = qobject_cast<SettingsDialog*>(modal);
            dialog->leftScrollBarBox()->setChecked(true);
            dialog->accept();
        });
        QCOMPARE(view->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(view->viewport()->layoutDirection(), Qt::LeftToRight);
    }

    // Manual.pdf is looked for in the program's folder; the window must come up maximised, titled
    // "Manual", holding the single page written, with no message box shown.
    void theManualOpensMaximisedWhenItIsBesideTheProgram() {
        Program p;
        writeSmallPdf(p.folder.filePath("Manual.pdf"));
        QString title;
        bool maximised = false;
        int pages = 0;
        QVERIFY(p.runWithModal(Command::Manual, [&](QWidget* modal) {
            title = modal->windowTitle();
            maximised = modal->isMaximized();
            if (auto* help = qobject_cast<ManualWindow*>(modal))
                pages = help->document()->pageCount();
        }));
        QCOMPARE(title, QString("Manual"));
        QVERIFY(maximised);
        QCOMPARE(pages, 1);
        QVERIFY(p.ui.shown().empty());
    }

    // With no file there is no window, only an Information box; a file that is not a PDF gives
    // OpenFailed instead.
    void aMissingOrDamagedManualIsOnlyReported() {
        Program p;
        QVERIFY(!p.runWithModal(Command::Manual, [](QWidget*) {}));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::ManualMissing});
        QCOMPARE(p.ui.shown().front().style, BoxStyle::Information);

        // Cleared so shownIds holds only the message from the damaged file.
        p.ui.clearRecord();
        std::ofstream(p.folder.filePath("Manual.pdf").toStdString()) << "not a PDF";
        QVERIFY(!p.runWithModal(Command::Manual, [](QWidget*) {}));
        QCOMPARE(p.ui.shownIds(), std::vector<int>{msg::OpenFailed});
    }

    // Splitting the history on '\n' gives 11 pieces: ten versions, newest at index 0 and oldest at
    // index 9, then an empty piece after the final newline.
    void aboutListsTheHistoryNewestFirst() {
        Program p;
        QStringList lines;
        QString tip;
        QVERIFY(p.runWithModal(Command::About, [&](QWidget* modal) {
            auto* about = qobject_cast<AboutDialog*>(modal);
            QVERIFY(about);
            // The program's own icon, not a generic one.
            bool programIconShown = false;
            // Each label's pixmap is compared as an image with the 48x48 program icon; any one
            // match passes.
            for (const QLabel* label : about->findChildren<QLabel*>())
                programIconShown = programIconShown || label->pixmap().toImage() ==
                                                           programIcon().pixmap(48, 48).toImage();
            QVERIFY(programIconShown);
            lines = about->historyBox()->toPlainText().split('\n');
            auto* ok = about->findChild<QPushButton*>();
            tip = ok->toolTip();
            QCOMPARE(ok->text(), QString("確認 (&Y)"));
            // Clicking the only push button must hide the dialog itself, so runWithModal has
            // nothing left to close.
            ok->click();
            QVERIFY(!about->isVisible());
        }));
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.front(), QString("Ver. 1.09 2022.11.12 Windows 11対応"));
        QCOMPARE(lines.at(9), QString("Ver. 1.00 2010.06.26 新規作成"));
        QVERIFY(lines.back().isEmpty());
        QCOMPARE(tip, QString("バージョン情報ウィンドウを閉じて戻ります"));
    }
};

// Generates main, which creates the QApplication the widgets need and runs each private slot in
// declaration order.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
