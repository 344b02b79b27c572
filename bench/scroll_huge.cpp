// Scrolls the dump view through a huge (sparse) dump file, page by page with Page Down and then
// in big jumps of the scroll bar, painting every page, and prints the peak resident memory in
// KiB before and after the scrolling: "opened scrolled".
// Usage: scroll_huge dump-file pages jumps
#include "guibench.h"
#include "view/dumpview.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// VmHWM of /proc/self/status: the most memory the process has held, in KiB.
long long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s dump-file pages jumps\n", argv[0]);
        return 2;
    }
    bench::OffscreenApplication application(argc, argv);
    const int pages = std::max(1, std::atoi(argv[2]));
    const int jumps = std::max(1, std::atoi(argv[3]));

    bench::BenchProgram program;
    if (!program.open(argv[1]))
        return 1;
    byzel::DumpView view(program.app);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1920, 1080);
    view.show();
    view.layOut();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
    const long long opened = peakResidentKiB();

    for (int i = 0; i < pages; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        view.viewport()->render(&image);
    }
    // Across the whole bar and back, every jump a different far part of the file.
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i <= jumps; ++i) {
        const int step = i * 7919 % (jumps + 1);
        bar->setValue(bar->minimum() +
                      static_cast<int>(static_cast<long long>(bar->maximum() - bar->minimum()) *
                                       step / jumps));
        view.viewport()->render(&image);
    }
    bar->setValue(bar->maximum());
    view.viewport()->render(&image);
    std::printf("%lld %lld\n", opened, peakResidentKiB());
    return 0;
}
