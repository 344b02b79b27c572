/*
 * Builds the list of files a command's output must not land on, and checks an output path against
 * that list. filesBeingRead and keepDumpFilePlaces fill one vector of KeptInput, which
 * refuseOutput then searches before anything is written.
 */
#include "cli/outputtarget.h"

#include "cli/commands.h"
#include "cli/workdumpfile.h"

#include "core/dumpfile/replacingfile.h"
#include "core/ui/consoleui.h"
#include "core/ui/savetarget.h"
#include "core/workflow/dumprelocation.h"

#include <algorithm>

namespace byzel::cli {

std::vector<KeptInput> filesBeingRead(std::initializer_list<std::string> paths) {
    std::vector<KeptInput> kept;
    // Each path gets the same description, which refuseOutput puts into its error message.
    for (const auto& path : paths)
        kept.push_back({path, "a file being read"});
    return kept;
}

void keepDumpFilePlaces(std::vector<KeptInput>& kept, const HeaderBlock& header,
                        const std::string& markerPath) {
    for (const auto& place : dumpFilePlaces(header, programFolder(), markerPath))
        kept.push_back({place.path, "the dump file of " + markerPath});
}

std::optional<int> refuseOutput(const std::string& out, std::span<const KeptInput> kept, bool force,
                                ConsoleUi& ui) {
    const auto hit =
        std::ranges::find_if(kept, [&](const KeptInput& file) { return sameFile(out, file.path); });
    if (hit != kept.end()) {
        ui.error(out + ": is " + hit->what + "; choose another output");
        return Refused;
    }
    // This check is reached only when out matches none of the kept files, so --force can never
    // lift the first refusal.
    if (!force && nameTaken(out)) {
        ui.error(out + ": exists; add --force to overwrite it");
        return FileFailed;
    }
    return std::nullopt;
}

} // namespace byzel::cli
