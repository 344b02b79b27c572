/*
 * Reads a marker file, applies its markers to each given file (or, with no file given, to the
 * marker file's own dump file) and writes one row per marker and file, as CSV or JSON. runValues
 * parses the command line, loads the markers and sorts them if needed, and collects the inputs. It
 * then checks that the output path is none of the files involved and streams rows file by file
 * through writeRows into one CommandOutput. A single firstRow flag runs across all files, so the
 * JSON rows of every file form one array. A file that cannot be opened or fully read is reported,
 * the others still come out, and the exit status becomes FileFailed.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"
#include "cli/markervalues.h"
#include "cli/outputtarget.h"
#include "cli/readfile.h"
#include "cli/valuesformat.h"
#include "cli/workdumpfile.h"

#include "core/markerfile/markerfile.h"
#include "core/text/argumenttext.h"
#include "core/text/sjis.h"
#include "core/ui/consoleui.h"

#include <vector>

namespace byzel::cli {
namespace {

enum class ValuesFormat { Csv, Json };

// A file to read and the name its rows carry: as given on the command line, in UTF-8.
struct ValuesInput {
    std::string path;
    std::string shownName;
};

// QString::fromUtf8 replaces invalid sequences, so the name written into a row is valid UTF-8 even
// when the path's bytes are not.
std::string shownName(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// Writes the rows of every marker in one file. False when the output failed.
bool writeRows(const MarkerTable& markers, const std::vector<std::string>& remarks,
               const FileSource& source, const std::string& name, ValuesFormat format,
               bool& firstRow, CommandOutput& output) {
    // One row is reused for every marker; only the file name stays the same across markers.
    ValueRow row;
    row.file = name;
    for (int i = 0; i < markers.count(); ++i) {
        const MarkerRecord& marker = markers[i];
        const MarkerReading reading = readMarker(source, marker);
        // Numbers are 1-based positions in the table: with the table sorted by runValues, the
        // marker at the lowest offset is number 1.
        row.number = i + 1;
        row.start = marker.start;
        row.end = marker.end;
        row.length = marker.byteCount();
        // remarks runs parallel to the table, built from it after sorting, so index i is this
        // marker's remark.
        row.remark = remarks[static_cast<std::size_t>(i)];
        row.status = statusName(reading.status);
        row.hex = hexColumn(reading);
        row.littleEndian = littleEndianValue(reading, row.length);
        row.bigEndian = bigEndianValue(reading, row.length);
        row.text = textColumn(reading);
        // For JSON the opening "[" is already written, and each object carries its own separator
        // in front: the very first gets "\n" and every later one ",\n", giving "[\n{...},\n{...}"
        // across all files.
        const bool written = format == ValuesFormat::Csv
                                 ? output.write(csvRecord(row))
                                 : output.write((firstRow ? "\n" : ",\n") + jsonObject(row));
        // Cleared after the first attempt, so the next row, in this file or a later one, is
        // preceded by a comma.
        firstRow = false;
        // A failed write stops this file's rows, and the caller then stops the whole loop.
        if (!written)
            return false;
    }
    return true;
}

} // namespace

int runValues(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Applies the markers of WORK.mkg to each FILE (without FILE: the work's own dump file)\n"
        "and writes one row per marker and file, to check a guess about a format against many\n"
        "sample files.\n"
        "\n"
        "Rows come file by file, markers in offset order, numbered as the program numbers them.\n"
        "Columns: number (the marker number), start, end (inclusive), length, remark, file (as\n"
        "given), status, hex, le, be, text. hex holds the marker's first 32 bytes as\n"
        "hexadecimal pairs, followed by \" ...\" when the marker is longer; text holds the same\n"
        "first 32 bytes read as Shift-JIS, control characters as spaces, a double-byte\n"
        "character cut at the 32nd byte left out. le and be are the unsigned value of a marker\n"
        "of 1 to 8 bytes in little- and big-endian order (empty, or null in JSON, otherwise).\n"
        "status is \"ok\"; \"short\" when the marker reaches past the end of the file (the\n"
        "bytes that exist are shown, no value); \"invalid\" for a marker with a negative start\n"
        "or an end before its start.\n"
        "\n"
        "CSV (the default) follows RFC 4180: UTF-8, a header row, CR LF line ends, fields\n"
        "quoted when they hold a quote, comma or line break. JSON is an array of one object\n"
        "per row, one per line; a value of 2^63 or more comes as a string of digits. Numbers\n"
        "are decimal. Files are read one after another, and of each marker only its first\n"
        "bytes, so any number of large files can be given.\n"
        "\n"
        "A file that cannot be read is named on standard error and the others still come out.\n"
        "\n"
        "OUT is never a file being read nor the dump file of a marker file given, even with\n"
        "--force.\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read or written (or OUT exists without\n"
        "--force), 2 the command line was refused.");
    parser.addPositionalArgument("WORK.mkg", "The marker file.");
    parser.addPositionalArgument("FILE", "Files to apply the markers to.", "[FILE...]");
    const QCommandLineOption format("format", "csv or json (default csv).", "FORMAT");
    const QCommandLineOption output({"o", "output"}, "Write to OUT instead of standard output.",
                                    "OUT");
    const QCommandLineOption force("force", "Overwrite OUT when it exists.");
    parser.addOptions({format, output, force});
    // A returned status ends the command with that code; positional.front() below needs at least
    // one positional argument to be left.
    if (auto status = parseCommandLine(parser, arguments, 1, ui, true))
        return *status;

    ValuesFormat chosenFormat = ValuesFormat::Csv;
    // Only the exact, lower-case words are accepted: "CSV" is refused with Refused.
    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        if (name == "json")
            chosenFormat = ValuesFormat::Json;
        else if (name != "csv") {
            ui.error("--format takes csv or json, not \"" + name.toStdString() + "\"");
            return Refused;
        }
    }

    const QStringList positional = parser.positionalArguments();
    const std::string work = filePathArgument(positional.front());
    // An empty string stands for no -o, and the output check below is then skipped.
    const std::string out = parser.isSet(output) ? filePathArgument(parser.value(output)) : "";
    if (isFolder(work)) {
        ui.error(work + ": is a folder, not a marker file");
        return FileFailed;
    }
    HeaderBlock header;
    MarkerTable markers;
    if (!readMarkerFile(work, header, markers, ui))
        return FileFailed;
    // Sorting gives the offset order the help text promises; numbers and remarks follow this
    // sorted order.
    if (!markers.isSorted())
        markers.sortMarkPosition(markers.count());

    std::vector<ValuesInput> inputs;
    FileSource source;
    // With only WORK.mkg, the dump file is opened now and left open in source; the loop below
    // recognises it by its reading path and reads it without opening it again.
    if (positional.size() == 1) {
        if (!openDumpOfMarkerFile(header, work, source, ui))
            return FileFailed;
        inputs.push_back({source.readingPath(), shownName(source.readingPath())});
    }
    // The shown name comes from the argument's own bytes, so the row names the file as it was
    // typed.
    for (qsizetype i = 1; i < positional.size(); ++i)
        inputs.push_back({filePathArgument(positional[i]),
                          shownName(argumentBytes(positional[i].toStdU16String()))});

    // kept lists the paths the output must not replace: the marker file, every input and the
    // places where the marker file's dump file may lie.
    if (!out.empty()) {
        auto kept = filesBeingRead({work});
        for (const auto& input : inputs)
            kept.push_back({input.path, "a file being read"});
        keepDumpFilePlaces(kept, header, work);
        if (auto status = refuseOutput(out, kept, parser.isSet(force), ui))
            return *status;
    }

    // Converted from CP932 once, not once per file, since every file repeats the same remarks.
    std::vector<std::string> remarks;
    remarks.reserve(static_cast<std::size_t>(markers.count()));
    for (const MarkerRecord& marker : markers.records())
        remarks.push_back(cp932ToUtf8(marker.remarkText()));

    CommandOutput sink;
    if (!sink.open(out, ui))
        return FileFailed;
    // The CSV header or the JSON "[" comes out even when no row follows.
    sink.write(chosenFormat == ValuesFormat::Csv ? csvHeader() : "[");
    bool everyFileRead = true;
    bool firstRow = true;
    for (const auto& input : inputs) {
        // The work's own dump file is open already.
        if (source.readingPath() != input.path && openFileArgument(source, input.path, ui)) {
            everyFileRead = false;
            continue;
        }
        // After a failed write no further file is read, but the sink is still finished below.
        if (!writeRows(markers, remarks, source, input.shownName, chosenFormat, firstRow, sink))
            break;
        // Checked after the rows are out, so a file whose reading failed still contributes the
        // rows it produced.
        if (source.readFailed()) {
            ui.error(input.path + ": reading the file failed; its rows are incomplete");
            everyFileRead = false;
        }
    }
    if (chosenFormat == ValuesFormat::Json)
        sink.write(firstRow ? "]\n" : "\n]\n");
    if (!sink.finish(ui))
        return FileFailed;
    return everyFileRead ? Done : FileFailed;
}

} // namespace byzel::cli
