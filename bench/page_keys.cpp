// Holds Page Down, then Page Up, on the dump view of a large dump file at 1920 x 1080 with 5000
// markers and linked scrolling on, and prints median times in nanoseconds: handling one key
// press, painting the new page it shows, and painting that page once more: "key page repaint".
// Usage: page_keys dump-file presses
#include "app/byzelapp.h"
#include "guibench.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

long long median(std::vector<long long> ns) {
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

// Markers spread evenly over the file, so that linked scrolling finds one on most pages.
void layMarkers(byzel::MarkerTable& markers, byzel::Offset lastOffset) {
    const byzel::Offset spacing = lastOffset / byzel::MarkerTable::kCapacity;
    for (int i = 0; i < byzel::MarkerTable::kCapacity; ++i)
        markers.append(i * spacing, i * spacing + 15,
                       byzel::kStandardColors[static_cast<size_t>(i % 8)]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s dump-file presses\n", argv[0]);
        return 2;
    }
    bench::OffscreenApplication application(argc, argv);
    const int presses = std::max(1, std::atoi(argv[2]));

    bench::BenchProgram program;
    if (!program.open(argv[1]))
        return 1;
    byzel::ByzelApp& app = program.app;
    layMarkers(app.work().markers(), app.work().dump().lastOffset());
    app.work().header().linkedScrolling = 1;

    byzel::DumpView view(app);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1920, 1080);
    view.show();
    view.layOut();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    // The first frames fill the glyph caches.
    for (int i = 0; i < 3; ++i)
        view.viewport()->render(&image);

    std::vector<long long> keys;
    std::vector<long long> pages;
    std::vector<long long> repaints;
    for (int i = 0; i < presses; ++i) {
        // Down through the first half of the presses, then back up.
        const auto key = i < presses / 2 ? Qt::Key_PageDown : Qt::Key_PageUp;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(&view, &press);
        const auto handled = Clock::now();
        view.viewport()->render(&image);
        const auto painted = Clock::now();
        view.viewport()->render(&image);
        keys.push_back(nanoseconds(handled - start));
        pages.push_back(nanoseconds(painted - handled));
        repaints.push_back(nanoseconds(Clock::now() - painted));
    }
    std::printf("%lld %lld %lld\n", median(keys), median(pages), median(repaints));
    return 0;
}
