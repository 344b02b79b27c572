#pragma once

#include <string>

namespace byzel {

class Work;

// For the file options of the program's command line (--snapshot, --print-pdf), which work
// without a window and tell on standard error.

// Why the file named on the command line did not open, to follow its name: ": " and the
// system's reason for a missing or unreadable file, ": is a folder", or nothing when opening
// has already said why.
[[nodiscard]] std::string whyNotOpened(const std::string& file);

// Refuses an output that names one of the work's own files (the file given, its dump file),
// however it is spelled, saying so. True when refused.
[[nodiscard]] bool refuseWorkFileAsOutput(const Work& work, const std::string& output);

} // namespace byzel
