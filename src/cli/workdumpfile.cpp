/*
 * Helps the command-line tool around marker files: recognising one by its ending, finding the
 * program's own folder, and opening a marker file's dump file. openDumpOfMarkerFile tries each
 * place dumpFilePlaces gives, in order, and the first that opens wins; otherwise it reports the
 * saved path and every other place tried.
 */
#include "cli/workdumpfile.h"

#include "core/ui/consoleui.h"
#include "core/workflow/dumprelocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace byzel::cli {

bool isMarkerFile(const std::string& path) {
    // The size check keeps substr in range; the comparison ignores case, so "DATA.MKG" counts as a
    // marker file.
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                       .compare(".mkg", Qt::CaseInsensitive) == 0;
}

std::string programFolder() {
    // encodeName gives the folder in the local file name encoding, as the byte-string paths
    // elsewhere expect.
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

bool openDumpOfMarkerFile(const HeaderBlock& header, const std::string& markerPath,
                          FileSource& source, ConsoleUi& ui) {
    const std::vector<std::string> stored = header.dumpPathCandidates();
    if (stored.empty()) {
        ui.error(markerPath + ": the marker file names no dump file");
        return false;
    }
    const auto tried = dumpFilePlaces(header, programFolder(), markerPath);
    for (const auto& place : tried)
        if (source.open(place.path, ui) == FileSource::OpenResult::Opened)
            return true;
    std::string places;
    // The saved path is already quoted in the message, so it is left out of the list of other
    // places.
    for (const auto& place : tried)
        if (place.path != stored.front())
            places += (places.empty() ? "" : ", ") + place.path;
    ui.error(markerPath + ": the dump file is not where it was saved (\"" + stored.front() + "\")" +
             (places.empty() ? "" : " nor at " + places));
    return false;
}

} // namespace byzel::cli
