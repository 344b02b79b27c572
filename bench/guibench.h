#pragma once

// Set-up that the benchmarks of the desktop program share.
#include "app/listingfont.h"
#include "app/tormelapp.h"
#include "benchsetup.h"
#include "core/settings/memorysettings.h"
#include "core/ui/consoleui.h"

#include <QApplication>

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
    byzel::CTormelApp app{settings, ui};

    // Opens path as the dump file, its working copy complete.
    bool open(const char* path) { return openWithWorkingCopy(app.work().dump(), path, ui); }
};

} // namespace bench
