#pragma once

// Set-up that the benchmark programs share.
#include "core/dumpfile/dumpfile.h"
#include "core/ui/uiport.h"

namespace bench {

// Opens path in dump and waits until its working copy is complete, so that what is measured
// reads as the program does once the copy is made.
inline bool openWithWorkingCopy(byzel::DumpFile& dump, const char* path, byzel::UiPort& ui) {
    return dump.open(path, ui) && dump.waitForWorkingCopy({}) &&
           dump.settleWorkingCopy() != byzel::CopyOutcome::SourceChanged;
}

} // namespace bench
