/*
 * Implements the crc command. It checks that START and END are offsets with END not before START,
 * opens FILE and refuses an END at or past its size. It then prints crcReportText for the
 * inclusive range. A read failure inside crcOfRange gives status 1; bad offsets give status 2.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"

#include "core/dumpfile/rangecrc.h"
#include "core/text/messages.h"
#include "core/tools/crcreport.h"

#include <optional>

namespace byzel::cli {

int runCrc(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Reports the CRC-32 (as zip and PNG compute it) of the bytes START to END of FILE, both\n"
        "included, in the program's report form:\n"
        "  Address:<TAB>0000000A - 00000012\n"
        "  CRC:<TAB>CB F4 39 26\n"
        "Offsets may be decimal or hexadecimal with \"0x\".\n"
        "\n"
        "Exit status: 0 done, 1 FILE could not be read or the report not written, 2 the command\n"
        "line was refused (END before START or past the end of FILE).");
    parser.addPositionalArgument("FILE", "The file.");
    parser.addPositionalArgument("START", "Offset of the first byte.");
    parser.addPositionalArgument("END", "Offset of the last byte.");
    if (auto status = parseCommandLine(parser, arguments, 3, ui))
        return *status;

    const QStringList values = parser.positionalArguments();
    const auto start = numberArgument(values[1]);
    const auto end = numberArgument(values[2]);
    // Negative numbers are refused here, so the Offset casts below never see them; both -5 and
    // "abc" give status 2.
    if (!start || *start < 0 || !end || *end < 0) {
        ui.error("START and END are offsets of 0 or more, decimal or hexadecimal with \"0x\"");
        return Refused;
    }
    // Checked before the file is opened, so a reversed range is refused even when FILE does not
    // exist.
    if (*end < *start) {
        ui.error("END " + std::to_string(*end) + " is before START " + std::to_string(*start));
        return Refused;
    }
    const std::string file = filePathArgument(values[0]);
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    // END is inclusive: on a 16-byte file END 15 is the last byte accepted, and END 16 is refused.
    if (*end >= source.size()) {
        ui.error("END " + std::to_string(*end) + " is past the end of " + file + " (" +
                 std::to_string(source.size()) + " bytes)");
        return Refused;
    }
    const auto first = static_cast<Offset>(*start);
    const auto last = static_cast<Offset>(*end);
    const auto crc = crcOfRange(source, first, last);
    if (!crc) {
        showMessage(ui, msg::ReadFailed, file + "\n");
        return FileFailed;
    }
    return printOutput(crcReportText(first, last, *crc), ui) ? Done : FileFailed;
}

} // namespace byzel::cli
