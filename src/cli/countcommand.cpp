/*
 * Implements the count command. It parses --type and --max, opens the file and counts its
 * characters and byte values with countOccurrences. It then prints a tab-separated list of
 * character rows, followed by the 16 x 16 byte table and the total. characterTable chooses and
 * orders the rows; when it reports full, an information message is shown before the list is
 * printed. All output goes through printOutput, so a failed write gives status 1.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"

#include "core/text/harmlesstext.h"
#include "core/text/messages.h"
#include "core/text/sjis.h"
#include "core/tools/occurrences.h"

#include <optional>

namespace byzel::cli {
namespace {

// Used for --max when the option is not given: the number of distinct characters listed at most.
constexpr int kDefaultCapacity = 4000;

// The character of a row, one line whatever its bytes: control characters become ".", also
// where they follow a lead byte (0x81 0x0A is a character code here, but no character).
std::string printableCharacter(std::uint16_t code) {
    return harmlessText(cp932ToUtf8(characterBytes(code)), {.dots = true});
}

} // namespace

int runCount(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Counts how often each character of FILE occurs, read as Shift-JIS text, and how often\n"
        "each byte value occurs, as the program's occurrence counter shows them.\n"
        "\n"
        "First one line per character, most frequent first (equal counts in the order the\n"
        "characters first occur): the count, the character (UTF-8; control characters as \".\"),\n"
        "its code as 0x%04X and in decimal, separated by tabs. CR and LF are no characters.\n"
        "Then a blank line, the 16 x 16 table of byte value counts and the total in brackets.\n"
        "\n"
        "--type chooses the characters counted: 0 all, 1 double-byte, 2 single-byte, 3 the\n"
        "letters A-Z and a-z, 4 kanji (double-byte from 0x889F). --max is the number of\n"
        "distinct characters listed at most (the first ones met); when it is reached a note\n"
        "says so.\n"
        "\n"
        "Exit status: 0 done, 1 FILE could not be read or the counts not written, 2 the command\n"
        "line was refused.");
    parser.addPositionalArgument("FILE", "The file.");
    const QCommandLineOption type("type", "Characters counted, 0 to 4 (default 0).", "N");
    const QCommandLineOption max("max", "Distinct characters at most (default 4000).", "N");
    parser.addOptions({type, max});
    if (auto status = parseCommandLine(parser, arguments, 1, ui))
        return *status;

    // Defaults when the options are absent: every character type (0) and kDefaultCapacity distinct
    // characters.
    std::optional<long long> filter = 0, capacity = kDefaultCapacity;
    // The assignment inside the test stores the parsed number. An unparsable value leaves filter
    // empty and is refused just like a number outside 0 to 4, such as --type 5.
    if (parser.isSet(type) &&
        (!(filter = numberArgument(parser.value(type))) || *filter < 0 || *filter > 4)) {
        ui.error("--type takes 0 to 4, not \"" + parser.value(type).toStdString() + "\"");
        return Refused;
    }
    if (parser.isSet(max) &&
        (!(capacity = numberArgument(parser.value(max))) || *capacity < 1 || *capacity > 65536)) {
        ui.error("--max takes 1 to 65536, not \"" + parser.value(max).toStdString() + "\"");
        return Refused;
    }

    const std::string file = filePathArgument(parser.positionalArguments().front());
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    const auto counts = countOccurrences(source);
    if (!counts) {
        showMessage(ui, msg::ReadFailed, file + "\n");
        return FileFailed;
    }
    // The casts lose nothing: after the checks above, filter lies within 0 to 4 and capacity
    // within 1 to 65536.
    const CharacterTable table =
        characterTable(*counts, static_cast<int>(*filter), static_cast<int>(*capacity));
    if (table.full)
        showMessage(ui, msg::CharTableFull, {}, BoxStyle::Information);
    std::string out;
    for (const CharacterRow& row : table.rows)
        out += countText(row.count) + "\t" + printableCharacter(row.code) + "\t" +
               codeText(row.code) + "\t" + decimalText(row.code) + "\n";
    std::string codeTable = codeTableText(counts->byteCounts());
    // codeTableText ends its lines with CR LF. Erasing the CR at each match leaves plain LF lines,
    // and the next search starts at the LF just kept.
    for (auto at = codeTable.find("\r\n"); at != std::string::npos; at = codeTable.find("\r\n", at))
        codeTable.erase(at, 1);
    out += "\n" + codeTable + totalText(counts->totalBytes()) + "\n";
    return printOutput(out, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
