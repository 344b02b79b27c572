/*
 * Writes dump list text to a file. exportDumpListText asks before overwriting, opens a
 * DumpListFile with the given recoder and progress, and calls writeDumpListText. That function
 * works out the rows for the range and has outputDumpList fill the file. A cancel puts topRow
 * back; any other failure shows a message.
 */
#include "core/dumplist/dumpexport.h"

#include "core/dumpfile/bytesource.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumplist/dumplist.h"
#include "core/dumplist/dumplistfile.h"
#include "core/markers/markertable.h"
#include "core/ui/uiport.h"

#include <algorithm>

namespace byzel {

bool exportDumpListText(const std::string& path, ExportRange range, int pageCount, Row rowsPerPage,
                        bool dumpOnly, const DumpListData& data, Offset& topRow, UiPort& ui,
                        DumpRowRecoder* recoder, const ProgressFn& progress) {
    // nameTaken counts a link leading nowhere too, so the question comes even then.
    if (nameTaken(path) && showMessage(ui, msg::AskOverwriteFile, {}, BoxStyle::YesNo) != Yes)
        return false;

    DumpListFile file;
    if (!file.open(path)) {
        showMessage(ui, msg::OpenFailed);
        return false;
    }
    file.recodeRowsWith(recoder);
    file.reportProgressTo(progress);

    // WholeFile sets topRow to 0, so a cancel restores the row the user had.
    const Offset startingTopRow = topRow;
    if (!writeDumpListText(file, range, pageCount, rowsPerPage, dumpOnly, data, topRow)) {
        if (file.cancelled())
            topRow = startingTopRow;
        else
            showMessage(ui, msg::WriteFailed);
        return false;
    }
    return true;
}

bool writeDumpListText(DumpListFile& file, ExportRange range, int pageCount, Row rowsPerPage,
                       bool dumpOnly, const DumpListData& data, Offset& topRow) {
    Row rows = 0;
    switch (range) {
    case ExportRange::WholeFile:
        // Every row, and a file whose size is a multiple of 16 ends with an empty one.
        rows = data.source.size() / kBytesPerRow + 1;
        topRow = 0;
        break;
    case ExportRange::CurrentPage:
        rows = rowsPerPage;
        break;
    case ExportRange::FollowingPages:
        rows = pageCount * rowsPerPage;
        break;
    }

    // The data may end before the range does.
    const std::int64_t dataRows = data.source.size() / kBytesPerRow + 1 - topRow;
    file.expectRows(std::clamp<std::int64_t>(dataRows, 0, rows));
    outputDumpList(data.source, data.markers, topRow, data.remarkColumnStart, rows, file, dumpOnly);
    // The export succeeds only if closing the file reports success too.
    return file.close();
}

} // namespace byzel
