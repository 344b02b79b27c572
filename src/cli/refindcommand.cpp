/*
 * Implements the refind command: it looks for a marker file's markers again in a changed FILE,
 * lists where each marker went, and with -o writes a new marker file that holds the markers at
 * their new places. runRefind reads the marker file and refuses an output that would land on a
 * file being read or on the work's dump file. It then opens FILE, gets a fingerprint through
 * fingerprintOfWork, and runs refindMarkers. With -o, every found move is offered to applyRefound
 * over a MarkerTable. Moves that applyRefound leaves undone are flagged in stays, which
 * listAsText, listAsJson and the summary all read.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"
#include "cli/outputtarget.h"
#include "cli/readfile.h"
#include "cli/workdumpfile.h"

#include "core/markerfile/markerfile.h"
#include "core/markers/markertable.h"
#include "core/refind/applyrefound.h"
#include "core/refind/refind.h"
#include "core/ui/consoleui.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

namespace byzel::cli {
namespace {

// NotFound breaks out of the switch, so NotFound and any value outside the enum both give
// notFound.
const char* outcomeName(RefindOutcome outcome) {
    switch (outcome) {
    case RefindOutcome::AtOldPlace:
        return "atOldPlace";
    case RefindOutcome::Moved:
        return "moved";
    case RefindOutcome::Changed:
        return "changed";
    case RefindOutcome::NotFound:
        break;
    }
    return "notFound";
}

// The magnitude is taken in unsigned arithmetic, which stays defined even for the most negative
// value, where negating the signed number would overflow: -16 prints as -00000010.
std::string hexOffset(Offset offset) {
    char text[24];
    // Eight digits at least; a damaged negative offset keeps its sign.
    if (offset < 0)
        std::snprintf(text, sizeof text, "-%08" PRIX64,
                      static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(offset));
    else
        std::snprintf(text, sizeof text, "%08" PRIX64, static_cast<std::uint64_t>(offset));
    return text;
}

// "  12  00000100-0000010F  moved by +100  00000164-00000173"; a changed marker reads
// "changed in place" or "changed, moved by +100"; a marker whose move was taken but could not be
// made ends in "; stays: another marker holds those bytes".
std::string listAsText(std::span<const MarkerRecord> markers,
                       std::span<const RefoundMarker> results, const std::vector<bool>& stays) {
    std::string text;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RefoundMarker& r = results[i];
        // Each result points back to its record through r.index. The printed number is that index
        // plus one, and the old range is the record's stored start and end.
        const MarkerRecord& m = markers[r.index];
        char number[16];
        std::snprintf(number, sizeof number, "%4zu", r.index + 1);
        text += std::string(number) + "  " + hexOffset(m.start) + "-" + hexOffset(m.end) + "  ";
        switch (r.outcome) {
        case RefindOutcome::AtOldPlace:
            text += "at its old place";
            break;
        case RefindOutcome::Moved:
        case RefindOutcome::Changed: {
            const bool moved = r.outcome == RefindOutcome::Moved;
            char shift[48];
            // A Changed marker with shift 0 reads "changed in place". Otherwise %+ forces a sign,
            // so a shift of -8 reads "moved by -8".
            if (!moved && r.shift == 0)
                std::snprintf(shift, sizeof shift, "changed in place");
            else
                std::snprintf(shift, sizeof shift, "%s by %+" PRId64,
                              moved ? "moved" : "changed, moved", r.shift);
            text += shift;
            text += "  " + hexOffset(r.start) + "-" + hexOffset(r.end);
            break;
        }
        case RefindOutcome::NotFound:
            text += "not found";
            break;
        }
        // stays is indexed by the result's position i, not by the marker's number.
        if (stays[i])
            text += "; stays: another marker holds those bytes";
        text += "\n";
    }
    return text;
}

std::string listAsJson(std::span<const MarkerRecord> markers,
                       std::span<const RefoundMarker> results, const std::vector<bool>& stays,
                       bool fingerprintStored) {
    // The JSON is built by hand. Every value is either a decimal number or one of a few fixed
    // words, so nothing needs escaping.
    std::string json = "{\n  \"fingerprint\": \"";
    json += fingerprintStored ? "stored" : "taken";
    json += "\",\n  \"markers\": [";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RefoundMarker& r = results[i];
        const MarkerRecord& m = markers[r.index];
        json += i == 0 ? "\n" : ",\n";
        json += "    { \"number\": " + std::to_string(r.index + 1) +
                ", \"start\": " + std::to_string(m.start) + ", \"end\": " + std::to_string(m.end) +
                ", \"outcome\": \"" + outcomeName(r.outcome) + "\"";
        // newStart, newEnd and shift are written only for found markers, since a NotFound result
        // has no new range.
        if (r.outcome != RefindOutcome::NotFound)
            json += ", \"newStart\": " + std::to_string(r.start) +
                    ", \"newEnd\": " + std::to_string(r.end) +
                    ", \"shift\": " + std::to_string(r.shift);
        if (stays[i])
            json += ", \"stays\": true";
        json += " }";
    }
    // An empty list closes as "markers": [] on the same line; otherwise the bracket closes on its
    // own indented line.
    json += results.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

std::string summary(std::span<const RefoundMarker> results, std::size_t stay) {
    // counts is indexed by the outcome's numeric value. The labels take AtOldPlace, Moved, Changed
    // and NotFound to be 0 to 3 in that order, so two Moved results and one NotFound read "0 at
    // their old place, 2 moved, 0 changed, 1 not found".
    std::array<std::size_t, 4> counts{};
    for (const auto& r : results)
        ++counts[static_cast<std::size_t>(r.outcome)];
    std::string text = std::to_string(counts[0]) + " at their old place, " +
                       std::to_string(counts[1]) + " moved, " + std::to_string(counts[2]) +
                       " changed, " + std::to_string(counts[3]) + " not found";
    // stay counts found markers that applyRefound left in place, which can be non-zero only with
    // -o.
    if (stay > 0)
        text += "; " + std::to_string(stay) + " of those found stay where they were";
    return text;
}

// The fingerprint the markers are looked for by: the one the work keeps, else one taken from
// the work's own dump file as it is now.
std::optional<DumpFingerprint> fingerprintOfWork(const MarkerFileContents& contents,
                                                 const std::string& work, ConsoleUi& ui) {
    // A stored fingerprint is always preferred; the dump file is opened only when the work keeps
    // none.
    if (contents.fingerprint)
        return contents.fingerprint;
    FileSource dump;
    if (!openDumpOfMarkerFile(contents.header, work, dump, ui)) {
        ui.error(work + ": holds no fingerprint and its dump file cannot be read; there is "
                        "nothing to find the markers by");
        return std::nullopt;
    }
    ui.note(work + ": holds no fingerprint; taking one from " + dump.readingPath());
    // The fingerprint is taken over the work's records as they stand. A read that does not reach
    // the end yields nothing, and the caller then fails with FileFailed.
    auto print = takeFingerprint(dump, contents.records, {});
    if (!print)
        ui.error(dump.readingPath() + ": could not be read to its end");
    return print;
}

} // namespace

// Returns Refused for a bad command line or a dump path too long to keep. It returns FileFailed
// for any read or write failure, a refused output, or a move that could not be made, and Done
// otherwise.
int runRefind(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Finds the markers of WORK.mkg again in FILE, a changed version of their dump file (or\n"
        "another file of the same kind), and lists for every marker its number, its old range,\n"
        "and whether its bytes are at their old place, moved by a number of bytes, changed\n"
        "(its own bytes differ but the bytes around it were found) or not found, with the\n"
        "range where it now lies. A marker whose own bytes tell nothing of where it lies\n"
        "(zeros, a record repeated many times, a few bytes) goes with the markers on either\n"
        "side of it when those moved alike or stayed and its bytes lie there too.\n"
        "\n"
        "Markers are looked for by the fingerprint the marker file keeps, taken when the work\n"
        "was saved. A marker file without one gets it from its dump file as it is now (found\n"
        "where the marker file says, else by its name beside it, then in the SampleData folder\n"
        "beside byzel-cli); with neither the command is refused.\n"
        "\n"
        "With -o, a new marker file is written for FILE: the markers found moved to their new\n"
        "places, the others where they were. A move that would make two markers share a byte\n"
        "is not made: the list ends that marker's line with \"stays\", standard error names it,\n"
        "and the exit status is 1. The new work's fingerprint takes the markers placed as they\n"
        "lie in FILE; the markers not found or left where they were keep their old entries, so\n"
        "that a later refind still looks for the bytes they were laid on. WORK.mkg, FILE and the\n"
        "work's dump file are never written.\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read or written (or OUT exists without\n"
        "--force), or a move found could not be made, 2 the command line was refused.");
    parser.addPositionalArgument("WORK.mkg", "The marker file.");
    parser.addPositionalArgument("FILE", "The file to find the markers in.");
    const QCommandLineOption output(
        {"o", "output"}, "Write a marker file for FILE with the markers found moved.", "NEW.mkg");
    const QCommandLineOption json("json", "List as JSON (UTF-8) instead of text.");
    const QCommandLineOption force("force", "Overwrite NEW.mkg when it exists.");
    parser.addOptions({output, json, force});
    if (auto status = parseCommandLine(parser, arguments, 2, ui))
        return *status;

    const std::string work = filePathArgument(parser.positionalArguments()[0]);
    const std::string file = filePathArgument(parser.positionalArguments()[1]);
    // An empty out means no -o was given; each later step that concerns the output tests
    // out.empty().
    const std::string out = parser.isSet(output) ? filePathArgument(parser.value(output)) : "";

    if (isFolder(work)) {
        ui.error(work + ": is a folder, not a marker file");
        return FileFailed;
    }
    const auto contents = readMarkerFile(work, ui);
    if (!contents)
        return FileFailed;
    // The output is checked right after the marker file is read, before FILE is opened or
    // searched, so a refused output costs no search. The dump file places come from the header,
    // whether or not the dump is ever opened.
    if (!out.empty()) {
        auto kept = filesBeingRead({work, file});
        keepDumpFilePlaces(kept, contents->header, work);
        if (auto status = refuseOutput(out, kept, parser.isSet(force), ui))
            return *status;
    }
    FileSource changed;
    if (auto status = openFileArgument(changed, file, ui))
        return *status;
    // The new work copies the old header with its dump path pointed at FILE. A path the header
    // cannot hold is refused before the search begins.
    HeaderBlock newHeader = contents->header;
    if (!out.empty() && !newHeader.setDumpPath(file)) {
        ui.error(file + ": the path is too long for a marker file to keep");
        return Refused;
    }
    const auto print = fingerprintOfWork(*contents, work, ui);
    if (!print)
        return FileFailed;

    // A result of nothing means FILE could not be read to its end, not that no markers were found.
    const auto results = refindMarkers(changed, contents->records, *print, {});
    if (!results) {
        ui.error(file + ": could not be read to its end");
        return FileFailed;
    }
    // Every found marker is taken; what the list says is what the new work holds.
    MarkerTable markers;
    markers.assign(contents->records);
    std::vector<bool> stays(results->size(), false);
    RefoundApplied applied;
    if (!out.empty()) {
        // accepted holds one true flag per result, so applyRefound is offered every found move. A
        // bool array is used because std::vector<bool> has no contiguous bool storage to view as a
        // span.
        const auto accepted = std::make_unique<bool[]>(results->size());
        std::fill_n(accepted.get(), results->size(), true);
        applied = applyRefound(markers, *results, std::span(accepted.get(), results->size()));
        // leftInPlace holds result positions, which index stays and results directly.
        for (const std::size_t r : applied.leftInPlace)
            stays[r] = true;
    }
    const bool stored = contents->fingerprint.has_value();
    const std::string list = parser.isSet(json)
                                 ? listAsJson(contents->records, *results, stays, stored)
                                 : listAsText(contents->records, *results, stays);
    // The list is printed before any message about moves left undone and before the new file is
    // written. A print failure stops the command without writing the output.
    if (!printOutput(list, ui))
        return FileFailed;
    ui.note(file + ": " + summary(*results, applied.leftInPlace.size()));
    // Without -o the command ends with Done, however many markers were not found.
    if (out.empty())
        return Done;

    for (const std::size_t r : applied.leftInPlace) {
        const RefoundMarker& found = (*results)[r];
        // old is the marker's record as it was read; MarkerTable's copy may differ, but an unmade
        // move leaves the marker where it was.
        const MarkerRecord& old = contents->records[found.index];
        ui.error("marker " + std::to_string(found.index + 1) + ": not moved to " +
                 hexOffset(found.start) + "-" + hexOffset(found.end) +
                 ", where another marker holds bytes; it stays at " + hexOffset(old.start) + "-" +
                 hexOffset(old.end));
    }
    // The print is refreshed from FILE for the markers applyRefound placed, starting from the
    // fingerprint they were looked for by.
    const auto fresh = refreshFingerprint(changed, markers.records(), applied.placed, *print, {});
    if (!fresh) {
        ui.error(file + ": could not be read to its end");
        return FileFailed;
    }
    ui.nameOutput(out);
    if (!writeMarkerFile(out, newHeader, markers, false, ui, &*fresh))
        return FileFailed;
    // The new file is written even when some moves stayed undone, but the status is then
    // FileFailed.
    return applied.leftInPlace.empty() ? Done : FileFailed;
}

} // namespace byzel::cli
