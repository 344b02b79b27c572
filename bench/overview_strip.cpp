// The overview strip over a large dump file: the time from opening until every block is
// summarised (as the window does it, on the strip's own thread), and the median time per frame
// of the dump view at 1920 x 1080 with the strip shown and hidden, with 5000 markers for its
// band. Prints nanoseconds: "summarised shown hidden".
// Usage: overview_strip dump-file frames
#include "app/byzelapp.h"
#include "guibench.h"
#include "view/dumpview.h"
#include "view/overviewstrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

void layMarkers(byzel::MarkerTable& markers, byzel::Offset lastOffset) {
    const byzel::Offset spacing = lastOffset / byzel::MarkerTable::kCapacity;
    for (int i = 0; i < byzel::MarkerTable::kCapacity; ++i)
        markers.append(i * spacing, i * spacing + spacing / 2,
                       byzel::kStandardColors[static_cast<size_t>(i % 8)]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s dump-file frames\n", argv[0]);
        return 2;
    }
    bench::OffscreenApplication application(argc, argv);
    const int frames = std::max(1, std::atoi(argv[2]));

    bench::BenchProgram program;
    if (!program.open(argv[1]))
        return 1;
    byzel::ByzelApp& app = program.app;
    layMarkers(app.work().markers(), app.work().dump().lastOffset());

    byzel::DumpView view(app);
    auto* strip = new byzel::OverviewStrip(app, view, &view);
    QObject::connect(&view, &byzel::DumpView::repainted, strip, qOverload<>(&QWidget::update));
    view.setSideStrip(strip);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1920, 1080);

    QElapsedTimer summarising;
    summarising.start();
    view.show();
    view.layOut();
    strip->followWork();
    // The strip learns of the blocks done from its timer: events must flow.
    while (strip->computing()) {
        QThread::msleep(2);
        QApplication::processEvents();
    }
    const long long summarised = summarising.nsecsElapsed();

    const byzel::Offset page = app.work().dump().totalRows() * 3 / 4;
    view.scrollToRow(page);
    QImage image(view.size(), QImage::Format_RGB32);
    // Shown, hidden, shown, hidden: a machine that slows down or speeds up meanwhile weighs on
    // both alike.
    long long shown = 0;
    long long hidden = 0;
    for (int round = 0; round < 2; ++round) {
        strip->show();
        view.setSideStrip(strip);
        shown += bench::medianRenderNs(view, image, frames);
        strip->hide();
        view.setSideStrip(strip);
        hidden += bench::medianRenderNs(view, image, frames);
    }
    std::printf("%lld %lld %lld\n", summarised, shown / 2, hidden / 2);
    return 0;
}
