/*
 * Runs the import-ksy command: it checks the command line, reads a Kaitai Struct description and
 * the file it describes, lays markers over that file with layKsyDescription and writes them as a
 * new marker file. The checks come in an order that writes nothing on any refusal. Options and the
 * dump path are checked first, then the description's size, then FILE is opened and the markers
 * laid. Only then come whether FILE read to its end and whether the output may be written. Every
 * early return gives Refused or FileFailed after a message through ui, and the notes from laying
 * reach ui before anything is written.
 */
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/filesource.h"
#include "cli/outputtarget.h"
#include "cli/readfile.h"

#include "core/markerfile/markerfile.h"
#include "core/structure/ksyfile.h"
#include "core/structure/ksyimport.h"
#include "core/ui/consoleui.h"
#include "core/ui/uiport.h"

namespace byzel::cli {

// Returns the exit status, Done, FileFailed or Refused; parseCommandLine is given 2, the count of
// positional arguments declared below.
int runImportKsy(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lays markers over FILE from a Kaitai Struct description (.ksy, YAML, UTF-8) and writes\n"
        "them as a new marker file whose dump file is FILE.\n"
        "\n"
        "Read: meta/endian (le or be), the top-level seq and the user types of types (nested\n"
        "ones too), the number types u1 to u8, s1 to s8, f4 and f8, size (a number or an\n"
        "expression), size-eos, contents, str and strz (strz also up to its terminator),\n"
        "repeat: expr, and if. Expressions may name earlier fields, also through _parent,\n"
        "_root and dots (header.count), with numbers, true, false, parentheses and the\n"
        "operators + - * / % << >> & | ^ == != < <= > >= and or not ?:.\n"
        "\n"
        "Every field that is not a user type becomes a marker of its bytes, coloured by how\n"
        "deep it is nested (standard colour 1 at the top, 2 one level down, ...), with its doc\n"
        "(first line) as remark, else its path of ids (\"header.flags\", \"entries[2].name\").\n"
        "Fields of no bytes lay nothing. The fields of a description written by export-ksy come\n"
        "back as the markers they were made from: its gap and rest fields lay nothing.\n"
        "\n"
        "What the description uses beyond this (instances, switch-on, repeat: eos, bit types,\n"
        "process, methods in expressions ...) is named on standard error, and the rest is laid;\n"
        "a field whose size cannot be known ends its seq. Where a parser of the description\n"
        "stops, laying stops too, with a note, and the markers before are written: at a field\n"
        "whose bytes differ from its contents or whose integer fails its valid (eq, min, max,\n"
        "any-of; see --past-mismatch), a field past the end of FILE, a string without its\n"
        "terminator. More than 5000 markers end the laying there too.\n"
        "\n"
        "A description is bounded as hostile input may be: its size, its YAML nodes before\n"
        "and after aliases are expanded, how deep lists and maps nest and how many entries\n"
        "they hold, the length of names, type paths, expressions and contents, how deep types\n"
        "nest, the fields visited and the work done. A description past a bound of its YAML is\n"
        "refused; past the others, laying stops there with a note that names the bound.\n"
        "\n"
        "Refused, with exit status 2 and nothing written: a description that is not YAML, has\n"
        "no top-level seq or goes past the bounds of its YAML, an OFFSET outside FILE, WORK.mkg\n"
        "naming DESC or FILE.\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read or written (or WORK.mkg exists\n"
        "without --force), 2 the command line or the description was refused.");
    parser.addPositionalArgument("DESC.ksy", "The Kaitai Struct description.");
    parser.addPositionalArgument("FILE", "The file to lay the markers over.");
    const QCommandLineOption output({"o", "output"}, "The marker file to write (required).",
                                    "WORK.mkg");
    const QCommandLineOption at("at",
                                "Where in FILE the description starts (decimal, or hexadecimal "
                                "after 0x; default 0).",
                                "OFFSET");
    const QCommandLineOption force("force", "Overwrite WORK.mkg when it exists.");
    const QCommandLineOption pastMismatch(
        "past-mismatch", "Lay on past fields whose bytes differ from their contents or whose\n"
                         "value fails its valid, each noted, instead of stopping at the first.");
    parser.addOptions({output, at, force, pastMismatch});
    // A status that comes back ends the command with it; no status means the options and arguments
    // may be read.
    if (auto status = parseCommandLine(parser, arguments, 2, ui))
        return *status;
    if (!parser.isSet(output)) {
        ui.error("import-ksy needs -o WORK.mkg, the marker file to write (see --help)");
        return Refused;
    }
    // Starts at 0, so that without --at the description is laid from the first byte of FILE.
    std::optional<long long> start = 0;
    // The assignment runs inside the condition, and the test for a negative value runs only when
    // numberArgument gave a number: "0x10" is taken, while "-1" and text that is no number are
    // refused.
    if (parser.isSet(at) && (!(start = numberArgument(parser.value(at))) || *start < 0)) {
        ui.error("--at takes an offset of 0 or more, not \"" + parser.value(at).toStdString() +
                 "\"");
        return Refused;
    }

    const std::string desc = filePathArgument(parser.positionalArguments()[0]);
    const std::string file = filePathArgument(parser.positionalArguments()[1]);
    const std::string out = filePathArgument(parser.value(output));
    // The header takes FILE as its dump path before any file is read, so a path too long for a
    // marker file is refused without opening anything.
    HeaderBlock header;
    if (!header.setDumpPath(file)) {
        ui.error(file + ": the path is too long for a marker file (255 bytes in Shift-JIS)");
        return Refused;
    }

    // A folder given as the description counts as a file that could not be read (exit 1), not as a
    // refused command line.
    if (isFolder(desc)) {
        ui.error(desc + ": is a folder, not a description");
        return FileFailed;
    }
    // Asking for one byte past the bound tells a description of exactly kMaxDescriptionBytes from
    // a larger one without reading all of a huge file.
    const auto text = readFilePrefix(desc, kMaxDescriptionBytes + 1);
    if (!text) {
        showMessage(ui, msg::OpenFailed, desc + "\n");
        return FileFailed;
    }
    if (text->size() > kMaxDescriptionBytes) {
        ui.error(desc + ": too large for a description; nothing was written");
        return Refused;
    }
    // openFileArgument reports its own failure; its status ends the command before any laying.
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;

    KsyLayOptions options;
    options.pastMismatch = parser.isSet(pastMismatch);
    // Laying begins at *start in FILE and gives either a KsyRefusal or a KsyLaying; options
    // carries only the --past-mismatch choice.
    const auto laid = layKsyDescription({reinterpret_cast<const char*>(text->data()), text->size()},
                                        source, *start, options);
    // A refused description ends the command with exit 2 before any output path is looked at.
    if (const auto* refusal = std::get_if<KsyRefusal>(&laid)) {
        ui.error(desc + ": " + refusal->reason.english + "; nothing was written");
        return Refused;
    }
    const KsyLaying& laying = std::get<KsyLaying>(laid);
    // Notes are shown even when a later step fails and nothing is written.
    for (const auto& note : laying.notes)
        ui.note(desc + ": " + note.english);
    // Checked after laying because FILE is read while markers are laid: a read error partway would
    // otherwise be written as if FILE ended there.
    if (source.readFailed()) {
        ui.error(file + ": could not be read to its end; nothing was written");
        return FileFailed;
    }
    // Checked last, after all reading: an output that is DESC or FILE is refused, and an existing
    // one only without --force.
    if (auto status = refuseOutput(out, filesBeingRead({desc, file}), parser.isSet(force), ui))
        return *status;
    MarkerTable markers;
    markers.assign(laying.markers);
    ui.nameOutput(out);
    // A failed write gives exit 1; success gives 0.
    return writeMarkerFile(out, header, markers, false, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
