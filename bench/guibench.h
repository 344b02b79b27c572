#pragma once

// Set-up that the benchmarks of the desktop program share.
#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "benchsetup.h"
#include "core/settings/memorysettings.h"
#include "core/ui/consoleui.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// The application object of a benchmark: drawn off screen unless QT_QPA_PLATFORM asks for a
// window system, with the listing fonts the program uses.
class OffscreenApplication : public QApplication {
public:
    OffscreenApplication(int& argc, char** argv) : QApplication(offscreenUnlessAsked(argc), argv) {
        byzel::installFontSubstitutions();
    }

private:
    static int& offscreenUnlessAsked(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// The program's state, with messages on standard error and settings in memory.
struct BenchProgram {
    byzel::MemorySettingsStore settings;
    byzel::ConsoleUi ui{"bench"};
    byzel::ByzelApp app{settings, ui};

    // Opens path as the dump file, its working copy complete.
    bool open(const char* path) { return openWithWorkingCopy(app.work().dump(), path, ui); }
};

// The median time of drawing widget into image, in nanoseconds, over frames frames; three frames
// before them fill the glyph caches.
inline long long medianRenderNs(QWidget& widget, QImage& image, int frames) {
    std::vector<long long> ns;
    for (int i = 0; i < frames + 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        widget.render(&image);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (i >= 3)
            ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

} // namespace bench
