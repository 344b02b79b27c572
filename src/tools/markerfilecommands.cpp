/*
 * Turns a choice of markers into a list of indexes and passes it to writeMarkersToFile. The call
 * also gets the dump, the markers, the kept work files and the UI port, plus one callback that
 * shows the written file's folder and one that runs the writing under a progress dialog.
 */
#include "tools/markerfilecommands.h"

#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/tools/markerfiles.h"
#include "core/workflow/workfiles.h"
#include "tools/showfolder.h"

#include <QApplication>

namespace byzel {

bool createFileFromMarker(ByzelApp& app, int clickedMarker) {
    if (clickedMarker < 0 || app.work().markers().empty())
        return false;
    // A one-element array, so the single clicked marker goes through the same span-taking path as
    // a full list.
    const int index[] = {clickedMarker};
    return createFileFromMarkers(app, index);
}

bool createFileFromAllMarkers(ByzelApp& app) {
    return createFileFromMarkers(app, allMarkerIndexes(app.work().markers()));
}

bool createFileFromMarkers(ByzelApp& app, std::span<const int> indexes) {
    // Nothing is written while no file is open or while finishDumpCopy returns false.
    if (!app.work().isOpen() || !app.finishDumpCopy(QApplication::activeWindow()))
        return false;
    UiPort& ui = app.ui();
    return writeMarkersToFile(
        app.work().dump(), app.work().markers(), indexes, workFilesKept(app.work()), ui,
        [&ui](const std::string& path) { return showFolder(path, ui); },
        [](const auto& pass) {
            // The progress dialog is parented to whatever window is active when the writing
            // starts.
            return ProgressRunner::run(QApplication::activeWindow(),
                                       QStringLiteral("ファイルを作成しています..."), pass);
        });
}

} // namespace byzel
