/*
 * Qt Test suite for the basic pieces the GUI is built on. It checks that the main window title
 * follows the work's marker path and modified flag, and that message boxes from QtUiPort show
 * their caption, icon, Japanese button labels and plain text. It also checks that QSettingsStore
 * round-trips an INI file, that listing fonts resolve and clamp their size, and that Windows-style
 * filter strings convert to Qt filters and appear in the open dialog. initTestCase installs font
 * substitutions before every test, and the font test depends on them. The two dialog tests queue a
 * zero-delay single-shot timer that runs once the modal loop has started, then inspect and close
 * the dialog from there.
 */
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "app/qsettingsstore.h"
#include "app/qtuiport.h"
#include "core/settings/memorysettings.h"
#include "mainwindow/mainwindow.h"
#include "scriptedui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace byzel;

class TestFoundation : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test; the listing-font checks rely on the substituted family resolving
    // to an installed face.
    void initTestCase() { installFontSubstitutions(); }

    void mainWindowTitleFollowsTheWork() {
        MemorySettingsStore settings;
        testing::ScriptedUi ui;
        ByzelApp app(settings, ui);
        // The frame follows the app's work, so setting the path or the modified flag retitles it
        // with no call on the frame itself.
        MainWindow frame(app);
        app.work().setMarkerFilePath(std::string(kUnnamedMarkerFile));
        app.work().setModified(false);
        QCOMPARE(frame.windowTitle(), QString("[マーカファイル名未定義]"));
        app.work().setMarkerFilePath("/home/user/解析/data.bin.mkg");
        app.work().setModified(true);
        // The title is the marker file name with its last extension dropped, "data.bin.mkg" giving
        // "data.bin", plus "*" while the work is modified.
        QCOMPARE(frame.windowTitle(), QString("data.bin*"));
        app.work().setModified(false);
        QCOMPARE(frame.windowTitle(), QString("data.bin"));
    }

    // Each row gives a BoxStyle, the button labels expected, the QMessageBox icon, the label to
    // click and the id showMessage must return; enums travel as int.
    void messageBoxShowsCaptionIconAndJapaneseButtons_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("error") << int(BoxStyle::Error) << QStringList{"OK"}
                               << int(QMessageBox::Critical) << "OK" << int(Ok);
        QTest::newRow("information") << int(BoxStyle::Information) << QStringList{"OK"}
                                     << int(QMessageBox::Information) << "OK" << int(Ok);
        // The "&Y" and "&N" mnemonics stay in the button text, so the press label must include
        // them to match.
        QTest::newRow("yes/no") << int(BoxStyle::YesNo) << QStringList{"はい(&Y)", "いいえ(&N)"}
                                << int(QMessageBox::Question) << "いいえ(&N)" << int(No);
        QTest::newRow("yes/no/cancel")
            << int(BoxStyle::YesNoCancel) << QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}
            << int(QMessageBox::Question) << "キャンセル" << int(Cancel);
    }

    void messageBoxShowsCaptionIconAndJapaneseButtons() {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QFETCH(int, icon);
        QFETCH(QString, press);
        QFETCH(int, expected);

        QtUiPort port;
        QString caption, text;
        QStringList seen;
        int seenIcon = -1;
        // A zero-delay timer fires only once showMessage's modal loop is running, so
        // activeModalWidget is then the box under test.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            seenIcon = box->icon();
            QAbstractButton* toPress = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen << b->text();
                if (b->text() == press)
                    toPress = b;
            }
            QVERIFY(toPress);
            toPress->click();
        });
        // Blocks until the timer lambda clicks a button, then returns that button's id.
        const int pressed =
            showMessage(port, msg::OpenFailed, "<b>/tmp/a.mkg</b>\n", static_cast<BoxStyle>(style));
        QCOMPARE(pressed, expected);
        QCOMPARE(caption, QString("Byzel"));
        QCOMPARE(seenIcon, icon);
        // QMessageBox orders buttons by the platform style, so only the sets of labels are
        // compared.
        seen.sort();
        buttons.sort();
        QCOMPARE(seen, buttons);
        // User data is shown as plain text, markup and all.
        QCOMPARE(text, QString("<b>/tmp/a.mkg</b>\nファイルのオープン失敗しました"));
    }

    void settingsStoreKeepsSectionsNamesAndTypes() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Byzel.conf");
        {
            // The file does not exist yet, so reads return defaults, such as 640 for Last/SX; the
            // block ends the store after sync so the reopen below reads from disk.
            QSettingsStore store(ini);
            QCOMPARE(store.readInt("Last", "SX"), 640);
            QCOMPARE(QString::fromStdString(store.readText("Settings", "FontName")),
                     QString("ＭＳ ゴシック"));
            store.writeInt("Last", "PX", 1280);
            store.writeText("Last", "OpenFile", "/tmp/データ.bin");
            store.writeText("Recent File List", "File1", "/tmp/a.mkg");
            // A key made only of digits must round-trip as a key like any other.
            store.writeText("Last", "8000", "4A");
            store.sync();
        }
        QSettingsStore reopened(ini);
        QCOMPARE(reopened.readInt("Last", "PX"), 1280);
        QCOMPARE(QString::fromStdString(reopened.readText("Last", "OpenFile")),
                 QString("/tmp/データ.bin"));
        QCOMPARE(QString::fromStdString(reopened.readText("Recent File List", "File1")),
                 QString("/tmp/a.mkg"));
        QCOMPARE(QString::fromStdString(reopened.readText("Last", "8000")), QString("4A"));
        // Plain QSettings reading "Last/PX" shows the store writes ordinary INI sections and keys.
        QSettings raw(ini, QSettings::IniFormat);
        QCOMPARE(raw.value("Last/PX").toInt(), 1280);
    }

    void listingFontMapsWindowsFacesToAnInstalledJapaneseFont() {
        MemorySettingsStore settings;
        // With nothing stored, the defaults apply: the default face name, 12 points and normal
        // weight.
        QFont font = createListingFont(settings);
        QCOMPARE(font.family(), QString("ＭＳ ゴシック"));
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.weight(), QFont::Normal);
        // font.family() keeps the requested name while QFontInfo reports the installed face
        // actually matched through the substitution.
        QCOMPARE(QFontInfo(font).family(), QString("IPAGothic"));
        const QFontMetrics metrics(font);
        // Equal advances for 'i' and 'W' show the face is monospaced, and a kana glyph takes two
        // such cells.
        QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
        QCOMPARE(metrics.horizontalAdvance(QString("あ")), 2 * metrics.horizontalAdvance('W'));

        settings.writeInt("Settings", "FontBold", 1);
        settings.writeText("Settings", "FontName", "Courier New");
        // The second argument overrides the stored size, giving 20 here, while FontBold=1 makes
        // the weight bold.
        QFont bold = createListingFont(settings, 20);
        QCOMPARE(bold.weight(), QFont::Bold);
        QCOMPARE(bold.pointSize(), 20);
        QCOMPARE(QFontInfo(bold).family(), QString("IPAGothic"));

        // Sizes from a hand-edited settings file that no dialog offers.
        for (int points : {0, -5, 145, 2147483647}) {
            settings.writeInt("Settings", "FontSize", points);
            // Each of these stored sizes, whether zero, negative, too large or INT_MAX, falls back
            // to the 12-point default.
            QCOMPARE(createListingFont(settings).pointSize(), 12);
        }
        settings.writeInt("Settings", "FontSize", 72);
        // 72 is kept as stored, so the accepted range reaches at least 72 and stops below 145.
        QCOMPARE(createListingFont(settings).pointSize(), 72);
    }

    void windowsFiltersBecomeQtFilters() {
        // Each '|'-separated label and pattern pair becomes "label (pattern)", pairs are joined by
        // ";;" and "||" ends the list; "*.*" becomes "*" so files without an extension match.
        QCOMPARE(toQtFilter("マーカファイル(*.mkg)|*.mkg||"),
                 QString("マーカファイル(*.mkg) (*.mkg)"));
        QCOMPARE(toQtFilter("a(*.txt)|*.txt|b(*.*)|*.*||"),
                 QString("a(*.txt) (*.txt);;b(*.*) (*)"));
    }

    // The dialog names each filter once, as the program wrote it, and "*.*" lists files
    // without an extension too.
    void fileDialogShowsTheFilterNamesAsWritten() {
        QTemporaryDir folder;
        // The only file in the folder has no extension, so only the "*" filter can list it.
        QFile(folder.filePath("noextension")).open(QIODevice::WriteOnly);
        QStringList shown;
        bool listed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // "fileTypeCombo" and "listView" are object names of Qt's own file dialog widgets; if
            // they are absent, shown stays empty and listed stays false.
            if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
            // This picks the second filter and waits for its model to list exactly the one file;
            // qWaitFor keeps events flowing while the directory model fills in.
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            if (auto* list = dialog->findChild<QListView*>("listView"))
                listed = QTest::qWaitFor(
                    [list] { return list->model()->rowCount(list->rootIndex()) == 1; });
            // Rejecting closes the dialog, so chooseOpenFile returns an empty string.
            dialog->reject();
        });
        QtUiPort ui;
        FileDialogRequest request;
        request.filter = "マーカファイル(*.mkg)|*.mkg|すべてのファイル(*.*)|*.*||";
        request.initialPath = folder.path().toStdString();
        QCOMPARE(ui.chooseOpenFile(request), std::string());
        QCOMPARE(shown, QStringList({"マーカファイル(*.mkg)", "すべてのファイル(*.*)"}));
        QVERIFY(listed);
    }
};

QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
