#include "print/printcommand.h"

#include "app/byzelapp.h"
#include "print/printdialog.h"
#include "view/dumpview.h"

namespace byzel {

void runPrintCommand(ByzelApp& app, DumpView& view, QWidget* owner) {
    // Printing and the text export run while the dialog is open and read the file throughout.
    if (!app.work().isOpen() || !app.finishDumpCopy(owner))
        return;
    const int fontSize = app.settings().readInt(section::Settings, key::FontSize);
    const Offset topRow = app.view().topRow;
    PrintDialog dialog(app, owner);
    dialog.exec();
    if (app.settings().readInt(section::Settings, key::FontSize) != fontSize)
        view.layoutDumpView();
    else if (app.view().topRow != topRow)
        view.refreshAfterScroll();
}

} // namespace byzel
