/*
 * Implements the command that prints a marker file as JSON. It parses the command line for one
 * file path and refuses a folder. It reads at most one byte more than the largest marker file and
 * parses the image with colours as stored. Notes and warnings about what a save would change, and
 * about markers that import-markers would refuse, go to the ConsoleUi before markersToJson's text
 * is printed.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/markerchecks.h"
#include "cli/markerjson.h"
#include "cli/readfile.h"

#include "core/base/byteorder.h"
#include "core/ui/uiport.h"

#include <algorithm>

namespace byzel::cli {
namespace {

// What a marker file written back from the JSON cannot keep, because every save writes it anew.
void noteWhatASaveChanges(const MarkerFileContents& contents, std::span<const std::uint8_t> image,
                          const std::string& path, ConsoleUi& ui) {
    // The count is stored as a big-endian 32-bit word, and only its low 16 bits are the count.
    // Bytes 00 01 00 05 give a count of 5 and a note, since the high half is 1.
    const std::size_t count = loadBe32(&image[kMarkerCountAt]) & 0xFFFF;
    if (image[kMarkerCountAt] != 0 || image[kMarkerCountAt + 1] != 0)
        ui.note(path + ": the high half of the stored marker count is not zero; a save writes 0");
    // A count copy that differs from the count is reported, because a save writes the count there.
    if (contents.header.countCopy != count)
        ui.note(path + ": the count copy (" + std::to_string(contents.header.countCopy) +
                ") differs from the marker count; a save writes the count");
    // Bytes past the parsed extent are not in the JSON, so they are reported.
    if (image.size() > contents.extent)
        ui.note(path + ": bytes after the last marker record are not shown; a save drops them");
}

// Markers that import-markers refuses, so that a round trip failing later is no surprise.
void warnAboutBrokenMarkers(const MarkerFileContents& contents, const std::string& path,
                            ConsoleUi& ui) {
    // At most ten problems are listed, with the rest summed up: 13 problems give ten lines, then
    // "3 more like these".
    constexpr std::size_t kShown = 10;
    const auto problems = markerProblems(contents.records);
    if (problems.empty())
        return;
    for (std::size_t i = 0; i < std::min(problems.size(), kShown); ++i)
        ui.warning(path + ": " + problems[i]);
    if (problems.size() > kShown)
        ui.warning(path + ": " + std::to_string(problems.size() - kShown) + " more like these");
    ui.warning(path + ": import-markers refuses such markers; mend them in the JSON first");
}

} // namespace

// Exit statuses: Done after printing, FileFailed for a folder, an unreadable or unparsable file,
// or output that was not written. When parseCommandLine returns a status, that status is returned
// unchanged.
int runMarkers(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Shows a marker file as JSON (UTF-8) on standard output: the dump file path, both\n"
        "display switches, the header words nobody interprets (reserved, countCopy, padding)\n"
        "and every marker with its number, start, end (inclusive), colorIndex, the colour the\n"
        "program shows it in as \"#RRGGBB\" (color), the stored 0x00BBGGRR value (colorRef)\n"
        "and remark.\n"
        "\n"
        "Texts are the file's Shift-JIS decoded. A path or remark whose stored bytes the text\n"
        "alone cannot give back (bytes that are not Shift-JIS, bytes after the end of the\n"
        "text) also comes as \"dumpPathBytes\" / \"remarkBytes\": the whole field in hex,\n"
        "trailing zero bytes left out. A record with colorIndex 1 to 8 is shown in that\n"
        "index's standard colour whatever colorRef holds, so color then differs from it.\n"
        "\n"
        "A marker file that keeps a fingerprint for finding its markers again in a changed\n"
        "dump file (see refind) shows it last, as \"fingerprint\": the file's size and CRC-32\n"
        "(\"crc\", left out when the file was too large for one) and one entry per marker in\n"
        "table order: the range it was taken of, how many of its bytes were hashed (\"length\")\n"
        "and their hash, and the hashes of its first bytes and of the bytes before and after it\n"
        "with their lengths, each hash as 16 hex digits.\n"
        "\n"
        "Markers that import-markers would refuse (a negative offset, start after end,\n"
        "markers sharing a byte) are shown as they are, with a warning on standard error.\n"
        "\n"
        "\"byzel-cli import-markers\" turns this JSON back into the same marker file, byte for\n"
        "byte.\n"
        "\n"
        "Exit status: 0 done, 1 the file could not be read or is no marker file, or the JSON\n"
        "not written, 2 the command line was refused.");
    parser.addPositionalArgument("WORK.mkg", "The marker file.");
    if (auto status = parseCommandLine(parser, arguments, 1, ui))
        return *status;

    const std::string path = filePathArgument(parser.positionalArguments().front());
    if (isFolder(path)) {
        ui.error(path + ": is a folder, not a marker file");
        return FileFailed;
    }
    // One byte past the maximum is read, so that an oversized file does not look like one that
    // merely ends at the limit.
    const auto image = readFilePrefix(path, kMaxMarkerFileBytes + 1);
    if (!image) {
        showMessage(ui, msg::OpenFailed, path + "\n");
        return FileFailed;
    }
    // The JSON shows the colour field as it is in the file, not the standard colour a colour
    // number stands for.
    auto contents = parseMarkerFile(*image, StandardColors::AsStored);
    if (!contents) {
        showMessage(ui, msg::ReadFailed, path + "\n");
        return FileFailed;
    }
    tellExtensionTrouble(ui, path, contents->extension);
    // The notes and warnings come before the JSON is built and printed, so they are reported even
    // when printing fails.
    noteWhatASaveChanges(*contents, *image, path, ui);
    warnAboutBrokenMarkers(*contents, path, ui);
    const std::string json = markersToJson(*contents);
    return printOutput(json, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
