/*
 * Computes and reports the CRC-32 of the bytes between the view's reference point and a clicked
 * offset, running the computation under a progress dialog.
 */
#include "tools/crcreportcommand.h"

#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/dumpfile/rangecrc.h"
#include "core/tools/crcreport.h"

namespace byzel {

void reportCrc(ByzelApp& app, Offset clicked, QWidget* parent) {
    const Offset reference = app.view().referencePoint;
    // The checks short-circuit, so the dump copy is only finished once the work is open and the
    // range is valid.
    if (!app.work().isOpen() || !crcRangeValid(reference, clicked) || !app.finishDumpCopy(parent))
        return;
    const DumpFile& dump = app.work().dump();
    std::optional<std::uint32_t> crc;
    const bool done = ProgressRunner::run(parent, QStringLiteral("CRCを計算しています..."),
                                          [&](const ProgressFn& progress) {
                                              crc = crcOfRange(dump, reference, clicked, progress);
                                              return crc.has_value();
                                          });
    if (done)
        showCrcReport(app.ui(), reference, clicked, *crc);
}

} // namespace byzel
