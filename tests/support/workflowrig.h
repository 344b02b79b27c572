#pragma once

#include "core/dumpfile/workfolder.h"
#include "core/settings/memorysettings.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"
#include "quietview.h"
#include "scriptedui.h"
#include "tempfolder.h"

namespace byzel::testing {

// A work driven through the document workflow as the program drives it, with its work folder
// in a temporary folder of its own, a scripted UI and settings kept in memory.
struct WorkflowRig {
    TempFolder tmp;
    WorkFolder folder{tmp.path()};
    Work work{folder};
    ViewState viewState;
    QuietView view;
    ScriptedUi ui;
    MemorySettingsStore settings;
    RecentFileList recent{settings};
    DocumentWorkflow flow{work, viewState, view, ui, settings, recent, tmp.path()};
};

} // namespace byzel::testing
