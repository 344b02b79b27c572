// Moves the reference point of the dump view of a large dump file one byte at a time with the
// arrow keys, first without the data inspector and then with it following, and prints median
// times in nanoseconds: a key press with the repaint of the view it causes without the
// inspector, the same with it, and the inspector's own update: "bare with update".
// Usage: inspector_update dump-file presses
#include "app/byzelapp.h"
#include "guibench.h"
#include "tools/inspectorpanel.h"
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

// Right arrow presses, each with its time and the repaint of the view it asks for; the
// reference point starts far into the file, where the working copy's pages have not been read.
std::vector<long long> pressRight(byzel::DumpView& view, int presses) {
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
    std::vector<long long> times;
    for (int i = 0; i < presses; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(&view, &press);
        view.viewport()->render(&image);
        times.push_back(nanoseconds(Clock::now() - start));
    }
    return times;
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

    byzel::DumpView view(app);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1280, 800);
    view.show();
    view.layOut();
    const byzel::Offset middle = app.work().dump().lastOffset() / 2;
    app.view().referencePoint = middle;
    app.view().topRow = middle / 16;
    const long long bare = median(pressRight(view, presses));

    byzel::InspectorPanel panel(app, view);
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.show();
    app.view().referencePoint = middle + middle / 2;
    app.view().topRow = app.view().referencePoint / 16;
    const long long withPanel = median(pressRight(view, presses));

    std::vector<long long> updates;
    for (int i = 0; i < presses; ++i) {
        app.view().referencePoint = static_cast<byzel::Offset>(
            (static_cast<long long>(i) * 7919 * 4099) % app.work().dump().lastOffset());
        const auto start = Clock::now();
        panel.refresh();
        updates.push_back(nanoseconds(Clock::now() - start));
    }
    std::printf("%lld %lld %lld\n", bare, withPanel, median(updates));
    return 0;
}
