#pragma once

#include "core/markerfile/headerblock.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace byzel {
class ConsoleUi;
}

namespace byzel::cli {

// A file a command's output must never replace, and what it is ("a file being read").
struct KeptInput {
    std::string path;
    std::string what;
};

// The files a command reads, to keep them from its output.
[[nodiscard]] std::vector<KeptInput> filesBeingRead(std::initializer_list<std::string> paths);

// Adds every place the dump file of the marker file at markerPath may lie, as opening it looks
// for it: a work's data is never written over, whether the command opened it or not.
void keepDumpFilePlaces(std::vector<KeptInput>& kept, const HeaderBlock& header,
                        const std::string& markerPath);

// Whether a command may write its output to out, checked before anything is written: never over
// one of kept, whatever --force says (status 2, Refused), and over an existing file only with
// force (status 1). Nothing when out may be written.
[[nodiscard]] std::optional<int>
refuseOutput(const std::string& out, std::span<const KeptInput> kept, bool force, ConsoleUi& ui);

} // namespace byzel::cli
