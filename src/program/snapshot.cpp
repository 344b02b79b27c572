/*
 * Renders the dump view of one file to a PNG offscreen. The requested size is checked first, then
 * a DumpView is shown without ever reaching the screen, the file is opened and the view scrolled.
 * The view is grabbed into a PNG held in memory. Only after that is the PNG written through a
 * ReplacingFile, so an earlier file of that name stays until commit.
 */
#include "program/snapshot.h"

#include "app/byzelapp.h"
#include "app/qsettingsstore.h"
#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/replacingfile.h"
#include "core/ui/consoleui.h"
#include "program/commandlinefiles.h"
#include "program/startup.h"
#include "view/dumpview.h"

#include <QBuffer>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace byzel {

int runSnapshot(const SnapshotRequest& request) {
    // isEmpty catches a width or height of zero or less.
    if (!request.size.isValid() || request.size.isEmpty()) {
        std::cerr << "byzel: --size needs WIDTHxHEIGHT\n";
        return 1;
    }
    if (request.size.width() > kMaxSnapshotSide || request.size.height() > kMaxSnapshotSide) {
        std::cerr << "byzel: --size " << request.size.width() << 'x' << request.size.height()
                  << " is too large; at most " << kMaxSnapshotSide << 'x' << kMaxSnapshotSide
                  << '\n';
        return 1;
    }
    // Nobody is asked anything: questions are answered No, so nothing is saved.
    ConsoleUi ui("byzel");
    QSettingsStore settings;
    ByzelApp app(settings, ui);
    DumpView view(app);
    // With this attribute show() lays out and paints the widget for grab() while no window
    // appears.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(request.size);
    view.show();
    if (!openStartingWork(app, {request.file}) || !app.work().isOpen()) {
        std::cerr << "byzel: cannot show " << request.file << whyNotOpened(request.file) << '\n';
        return 1;
    }
    if (refuseWorkFileAsOutput(app.work(), request.outputPath))
        return 1;
    // Row 0 is the default and needs no scroll.
    if (request.topRow > 0)
        view.scrollToRow(request.topRow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!view.grab().toImage().save(&buffer, "PNG")) {
        std::cerr << "byzel: cannot make the PNG image\n";
        return 1;
    }
    ReplacingFile file;
    // A failure in any of the three steps is reported with the errno left by that step.
    if (!file.open(request.outputPath) ||
        !writeAll(file.fd(), png.constData(), static_cast<std::size_t>(png.size())) ||
        !file.commit()) {
        std::cerr << "byzel: cannot write " << request.outputPath << ": " << std::strerror(errno)
                  << '\n';
        return 1;
    }
    return 0;
}

} // namespace byzel
