/*
 * Implements the search command, which prints the decimal offsets where HEX occurs in FILE.
 * runSearch validates the pattern and options, opens FILE and a CommandOutput, then either streams
 * every match through forEachMatch or asks findPattern for one match from --from in the chosen
 * direction. Both paths print through the same lambda, which also records that something was
 * found. Read failures are checked after the search and before the output is finished.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"

#include "core/search/patternsearch.h"

#include <charconv>

namespace byzel::cli {

int runSearch(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Finds the bytes HEX in FILE and prints where they start, as a decimal offset.\n"
        "\n"
        "HEX is 1 to 12 bytes as hexadecimal digit pairs, blanks between bytes allowed\n"
        "(\"41 42 43\" or 414243). The search compares bytes, so capitals and small letters of\n"
        "a text differ. Without --up the first place at or after --from is printed; with --up\n"
        "the first at or before it, going toward the start of the file. --all prints every\n"
        "place from the start, one per line, overlapping places included (AA AA in AA AA AA\n"
        "gives 0 and 1). Offsets may be decimal or hexadecimal with \"0x\".\n"
        "\n"
        "Exit status: 0 found, 1 not found, the file could not be read or the offsets not\n"
        "written, 2 the command line was refused.");
    parser.addPositionalArgument("FILE", "The file to search.");
    parser.addPositionalArgument("HEX", "The bytes to find.");
    const QCommandLineOption from("from", "Where to start (default 0).", "OFFSET");
    const QCommandLineOption up("up", "Search toward the start of the file.");
    const QCommandLineOption all("all", "Print every place the bytes are found.");
    parser.addOptions({from, up, all});
    if (auto status = parseCommandLine(parser, arguments, 2, ui))
        return *status;

    const auto pattern = hexArgument(parser.positionalArguments()[1], 1, 12, "HEX", ui);
    if (!pattern)
        return Refused;
    std::optional<long long> start = 0;
    if (parser.isSet(from) && (!(start = numberArgument(parser.value(from))) || *start < 0)) {
        ui.error("--from takes an offset of 0 or more, not \"" + parser.value(from).toStdString() +
                 "\"");
        return Refused;
    }
    // isSet is true even for an explicit --from 0, so that too is refused together with --all.
    if (parser.isSet(all) && (parser.isSet(up) || parser.isSet(from))) {
        ui.error("--all lists the whole file; it goes without --up and --from");
        return Refused;
    }

    const std::string file = filePathArgument(parser.positionalArguments().front());
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    CommandOutput output;
    if (!output.open({}, ui))
        return FileFailed;
    bool found = false;
    const auto print = [&](Offset hit) {
        found = true;
        char text[24];
        // to_chars is given one byte less than the buffer, which always leaves room for the
        // newline; a 64-bit offset needs at most 20 characters.
        char* end = std::to_chars(text, text + sizeof text - 1, hit).ptr;
        *end++ = '\n';
        return output.write({text, end});
    };
    bool readFailed = false;
    if (parser.isSet(all)) {
        readFailed = forEachMatch(source, *pattern, print) == ScanEnd::ReadFailed;
    } else {
        // Offsets beyond the file hold nothing to find.
        const auto first = static_cast<Offset>(std::min<long long>(*start, source.size()));
        const SearchDirection direction =
            parser.isSet(up) ? SearchDirection::Up : SearchDirection::Down;
        if (const auto hit = findPattern(source, *pattern, first, direction, {}))
            print(*hit);
    }
    // findPattern gives only a hit or nothing, so on that path it is source.readFailed() that
    // tells a failed read from no match.
    if (readFailed || source.readFailed()) {
        ui.error(file + ": reading failed");
        return FileFailed;
    }
    if (!output.finish(ui))
        return FileFailed;
    // Not found gives status 1, the same as a failed read, but without an error message.
    return found ? Done : FileFailed;
}

} // namespace byzel::cli
