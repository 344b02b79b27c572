#include "app/byzelapp.h"
#include "app/colors.h"
#include "app/listingfont.h"
#include "core/dumplist/dumplist.h"
#include "core/settings/memorysettings.h"
#include "hugesource.h"
#include "memorysource.h"
#include "print/printjob.h"
#include "scriptedui.h"
#include "tempfolder.h"
#include "view/dumppainter.h"
#include "view/dumpview.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>

using namespace byzel;

namespace {

constexpr Offset k4G = Offset{1} << 32;

// A view of a sparse dump file just past 4 GiB, in a listing font of 8 x 16 pixel cells, with
// the rows around 4 GiB on top. Nothing but the few bytes put in reaches the disk.
struct WideFixture {
    WideFixture() {
        settings.writeInt(section::Settings, "FontSize", 11);
        const std::string path = folder.path("big.bin");
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        Q_ASSERT(fd >= 0);
        const bool made = ::ftruncate(fd, k4G + 40) == 0 && ::pwrite(fd, "Wide", 4, k4G) == 4;
        ::close(fd);
        Q_ASSERT(made);
        const bool opened = app.work().dump().open(path, ui);
        Q_ASSERT(opened);
        view = std::make_unique<DumpView>(app);
        view->resize(900, 600);
        view->show();
        app.view().topRow = k4G / 16 - 1;
        view->layOut();
    }

    [[nodiscard]] QWidget* viewport() const { return view->viewport(); }
    [[nodiscard]] const CellMetrics& m() const { return view->metrics(); }
    // Middle of the hexadecimal cell of byte b, from the view's own columns.
    [[nodiscard]] QPoint at(Offset b) const {
        const auto line = static_cast<int>(b / 16 - app.view().topRow);
        const auto column = static_cast<int>(b % 16);
        return {(10 + 3 * column) * m().charWidth + m().charWidth - view->horizontalPosition(),
                (2 + line) * m().lineHeight + m().lineHeight / 2};
    }

    testing::TempFolder folder;
    MemorySettingsStore settings;
    testing::ScriptedUi ui;
    ByzelApp app{settings, ui};
    std::unique_ptr<DumpView> view;
};

} // namespace

class TestWideListing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // The ninth address digit moves the cells, the number cells and the header width one
    // character right; pointing, painting and the reference point follow them.
    void cellsPointsAndColoursFollowTheWiderAddress() {
        WideFixture f;
        QCOMPARE(f.view->columns().addressDigits, 9);
        QCOMPARE(f.view->headerWidth(), 77 * f.m().charWidth);

        QCOMPARE(f.view->offsetAtPoint(f.at(k4G + 3)), k4G + 3);
        QCOMPARE(f.view->offsetAtPoint(f.at(k4G - 1)), k4G - 1);
        // The ninth digit of the address is no byte.
        QCOMPARE(f.view->offsetAtPoint({9 * f.m().charWidth + 2, f.at(k4G).y()}), Offset{-1});

        f.app.work().markers().append(k4G, k4G + 3, 0xB0B0FF);
        QVERIFY(f.app.work().markers().setRemark(0, "wide"));
        f.app.view().remarkStart = 0;
        f.view->repaint();
        const QImage image = f.viewport()->grab().toImage();
        // The right end of the marker's last cell is coloured, which it would not be in the
        // eight-digit columns.
        const PixelRect last = f.view->byteCellRect(k4G + 3);
        QCOMPARE(image.pixelColor(last.right - 2, last.top + 1), toQColor(0xB0B0FF));
        QCOMPARE(image.pixelColor(last.right + 2, last.top + 1), QColor(Qt::white));
        // The remark entry's number cell starts after the wider row line.
        const int numberCell = kTextOrigin + 77 * f.m().charWidth;
        QCOMPARE(image.pixelColor(numberCell + 1, kTextOrigin + 2 * 16 + 1), toQColor(0xB0B0FF));
        QCOMPARE(image.pixelColor(numberCell - 2, kTextOrigin + 2 * 16 + 1), QColor(Qt::white));
        QCOMPARE(f.view->markerNumberAtPoint({numberCell + 4, 2 * 16 + 8}), 0);

        QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.at(k4G + 2));
        QCOMPARE(f.app.view().referencePoint, k4G + 2);
    }

    // The last rows of the largest file there can be: sixteen digits, and the marker over its
    // last bytes coloured right up to the last one.
    void theLastRowsOfTheLargestFileAreDrawn() {
        constexpr Offset kLargest = std::numeric_limits<Offset>::max();
        const testing::HugeSource source(kLargest);
        MarkerTable markers;
        markers.append(kLargest - 5, kLargest - 1, 0xB0B0FF);
        MemorySettingsStore settings;
        const QFont font = createListingFont(settings, 11);
        const RenderInput in{.source = source,
                             .markers = markers,
                             .searchHit = {},
                             .topRow = kMaxRow - 5,
                             .visibleRows = 30,
                             .remarkStart = 0,
                             .referencePoint = kLargest - 1,
                             .metrics = listingMetrics(font)};
        QImage image(1200, 40 * in.metrics.lineHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderDumpList(painter, font, in);
        painter.end();
        const auto cell = [&](Offset b) {
            return byteCellRect(b, in.metrics, in.topRow, in.visibleRows, kWidestColumns);
        };
        QCOMPARE(image.pixelColor(cell(kLargest - 5).left + 1, cell(kLargest - 5).top + 1),
                 toQColor(0xB0B0FF));
        QCOMPARE(image.pixelColor(cell(kLargest - 6).left + 1, cell(kLargest - 6).top + 1),
                 QColor(Qt::white));
        // The reference point on the last byte is drawn inverted.
        QCOMPARE(image.pixelColor(cell(kLargest - 1).left + 1, cell(kLargest - 1).top + 1),
                 QColor(0x00, 0x4F, 0x4F));
    }

    // A printed page of a nine-digit listing has a column less for the remarks: a remark that
    // fills the line of an eight-digit page is cut a character earlier.
    void printedRemarksEndAtTheSameEdgeWithTheWiderAddress() {
        MemorySettingsStore settings;
        const QFont font = createListingFont(settings, 10);
        const SheetLayout sheet = layOutSheet(pdfPageLayout(9, 1), {}, font, 10);
        MarkerTable markers;
        markers.append(0, 0, 0xB0B0FF);
        QVERIFY(markers.setRemark(0, std::string(200, 'r')));
        const auto kept = [&](const ByteSource& source, Row top) {
            const DumpPage page{source, markers, top, sheet.rowsPerPage};
            const auto cuts =
                DumpPageRenderer(sheet.font, sheet.origin, sheet.clip).cutRemarks(page);
            return cuts.size() == 1 ? cuts.front().remark.size() : std::size_t{0};
        };
        const testing::MemorySource narrow(std::string_view("0123456789"));
        const testing::HugeSource wide(k4G + 16);
        const std::size_t narrowKept = kept(narrow, 0);
        QVERIFY(narrowKept > 10);
        const std::size_t wideKept = kept(wide, k4G / 16);
        QVERIFY(wideKept < narrowKept && wideKept + 2 >= narrowKept);
    }
};

QTEST_MAIN(TestWideListing)
#include "tst_widelisting.moc"
