/*
 * Implements the replace command, which rewrites FILE with every non-overlapping occurrence of
 * HEX, or the one at --at, replaced by REPLHEX. runReplace checks the arguments and that FILE is
 * not a folder, then calls replaceInFile while termination signals are turned into a stop request.
 * replaceInFile first reports rewrites that earlier runs left unfinished, opens FILE through a
 * FileReplacer with a note folder, and reports leftovers beside FILE. It then does one replaceAt
 * or replaceAll. A pending signal ends the process; otherwise the count replaceInFile returns is
 * printed.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/readfile.h"

#include "core/dumpfile/leftovers.h"
#include "core/dumpfile/workfolder.h"
#include "core/rewrite/filereplacer.h"
#include "core/text/messages.h"
#include "core/text/thousands.h"
#include "core/ui/consoleui.h"
#include "core/ui/progress.h"
#include "core/ui/termination.h"

namespace byzel::cli {
namespace {

// Tells of rewrites in place that runs killed outright never ended, of any file, by the program
// or by byzel-cli.
void tellInterruptedRewrites(ConsoleUi& ui) {
    // Runs before FILE is opened, so the reports may concern any file. Each interrupted rewrite is
    // shown with its dump path and then its backup path.
    for (const InterruptedRewrite& interrupted : reclaimStaleWorkFolders().interrupted) {
        showMessage(ui, msg::InterruptedRewrite, interrupted.dumpPath + "\n",
                    BoxStyle::Information);
        ui.note("its backup: " + interrupted.backupPath);
    }
}

// Tells of files that a killed rewrite of this one was writing beside it; whether to remove them
// is the user's call.
void tellLeftovers(const std::string& file, ConsoleUi& ui) {
    std::string leftovers;
    // Builds one line per leftover, with its size in thousands-grouped digits; nothing is asked
    // when none is found.
    for (const Leftover& left : findLeftoversBeside(file))
        leftovers += left.path + " (" + groupThousands(std::to_string(left.size)) + " バイト)\n";
    if (!leftovers.empty())
        showMessage(ui, msg::AskRemoveLeftovers, leftovers, BoxStyle::YesNo);
}

// Rewrites file; the number of places replaced, 0 when nothing was.
std::int64_t replaceInFile(const std::string& file, const std::vector<std::uint8_t>& pattern,
                           const std::vector<std::uint8_t>& replacement,
                           std::optional<long long> offset, ConsoleUi& ui) {
    tellInterruptedRewrites(ui);
    // The file is read where it lies: no working copy, and no work folder unless a rewrite in
    // place needs its note, which is kept where a killed run leaves it for the next one.
    WorkFolder notes(rewriteNoteRoot());
    FileReplacer replacer(ui, notes, runPassHere);
    // Both failures return 0, which runReplace prints and turns into status 1; only Missing gets
    // an error line here.
    switch (replacer.open(file)) {
    case FileReplacer::OpenResult::Opened:
        break;
    case FileReplacer::OpenResult::Missing:
        ui.error(file + ": cannot be opened");
        return 0;
    case FileReplacer::OpenResult::Failed:
        return 0;
    }
    tellLeftovers(file, ui);
    if (offset) {
        // Comparing against size minus the pattern length avoids adding to the user's offset. For
        // a 100-byte file and a 4-byte HEX, --at 96 passes and --at 97 is refused; a HEX longer
        // than the file makes every offset fail.
        if (*offset > replacer.size() - static_cast<long long>(pattern.size())) {
            ui.error("--at " + std::to_string(*offset) + " leaves no room for HEX in " + file +
                     " (" + std::to_string(replacer.size()) + " bytes)");
            return 0;
        }
        // replaceAt reports only success or failure, so the count is 1 or 0.
        return replacer.replaceAt(*offset, pattern, replacement) ? 1 : 0;
    }
    // replaceAll returns how many places it replaced, which may be 0.
    return replacer.replaceAll(pattern, replacement);
}

} // namespace

// Returns Refused for bad arguments, FileFailed for a folder, a failed print or nothing replaced,
// and Done when at least one place was replaced.
int runReplace(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Replaces the bytes HEX in FILE by REPLHEX, rewriting FILE itself, and prints the\n"
        "number of places replaced.\n"
        "\n"
        "HEX is 1 to 12 bytes as hexadecimal digit pairs, blanks between bytes allowed;\n"
        "REPLHEX 0 to 20 bytes (\"\" deletes). --all replaces every place the bytes are found,\n"
        "places not overlapping: each search goes on after the bytes just replaced. --at\n"
        "replaces the bytes at OFFSET, which must be HEX. A replacement of another length\n"
        "makes the file shorter or longer, but never longer than 2^63 - 1 bytes: such a\n"
        "replacement is refused before anything is written. Offsets may be decimal or\n"
        "hexadecimal with \"0x\".\n"
        "\n"
        "As in the program, FILE is first backed up beside itself with \"_Back\" before its\n"
        "extension (data.bin gives data_Back.bin); when the backup cannot be made, nothing is\n"
        "written. A read-only FILE (without its owner's write permission, or one that may\n"
        "not be opened for writing: another owner's, immutable) is refused before anything\n"
        "is made or changed. While FILE is rewritten it is locked: a second replace on it\n"
        "(or the program's) is refused.\n"
        "FILE is read where it lies, once, as the new content is written; should another\n"
        "program change it meanwhile, it is left as it is.\n"
        "\n"
        "What an interruption leaves:\n"
        "- A failed write, SIGINT (Ctrl+C), SIGTERM or SIGHUP: FILE keeps its previous content\n"
        "  (or, should the signal come after the last byte, the new one), never a part of\n"
        "  either; then byzel-cli ends, by that signal.\n"
        "- Killed outright (SIGKILL, a power cut): FILE with a single name, in a folder we may\n"
        "  write, is replaced by a complete new file at once, so it holds either content, and a\n"
        "  file \".byzel-*.tmp\" may be left beside it. FILE with other hard links or another\n"
        "  owner is rewritten in place and may be left incomplete; its backup holds the\n"
        "  previous content whole in every case, and a note of the rewrite is left in\n"
        "  $XDG_STATE_HOME/byzel (~/.local/state/byzel). The next replace (or the program)\n"
        "  tells of both. Nothing is left in the temporary folder.\n"
        "\n"
        "Exit status: 0 replaced, 1 nothing to replace or a file could not be read or\n"
        "written, 2 the command line was refused.");
    parser.addPositionalArgument("FILE", "The file to rewrite.");
    parser.addPositionalArgument("HEX", "The bytes to replace.");
    parser.addPositionalArgument("REPLHEX", "The bytes to put in their place.");
    const QCommandLineOption all("all", "Replace every place the bytes are found.");
    const QCommandLineOption at("at", "Replace the bytes at OFFSET.", "OFFSET");
    parser.addOptions({all, at});
    if (auto status = parseCommandLine(parser, arguments, 3, ui))
        return *status;

    // HEX must be 1 to 12 bytes, and REPLHEX 0 to 20, where 0 deletes the matched bytes.
    const auto pattern = hexArgument(parser.positionalArguments()[1], 1, 12, "HEX", ui);
    const auto replacement = hexArgument(parser.positionalArguments()[2], 0, 20, "REPLHEX", ui);
    if (!pattern || !replacement)
        return Refused;
    // Exactly one of the two options must be given: both, or neither, is refused.
    if (parser.isSet(all) == parser.isSet(at)) {
        ui.error("give either --all or --at OFFSET (see --help)");
        return Refused;
    }
    std::optional<long long> offset;
    // An unparsable --at leaves offset empty and a negative one fails the second test; both are
    // refused with the same message.
    if (parser.isSet(at) && (!(offset = numberArgument(parser.value(at))) || *offset < 0)) {
        ui.error("--at takes an offset of 0 or more, not \"" + parser.value(at).toStdString() +
                 "\"");
        return Refused;
    }

    const std::string file = filePathArgument(parser.positionalArguments().front());
    if (isFolder(file)) {
        ui.error(file + ": is a folder");
        return FileFailed;
    }
    // A signal stops the rewrite cleanly; the note folder is gone before the program ends.
    const TerminationSignalsStopWork signalsStopWork;
    const std::int64_t replaced = replaceInFile(file, *pattern, *replacement, offset, ui);
    // The check comes after replaceInFile returns, whatever it returned, so an interrupted run
    // ends by its signal instead of printing a count.
    if (const int signal = requestedTermination())
        endBySignal(signal);
    if (!printOutput(std::to_string(replaced) + "\n", ui))
        return FileFailed;
    // A count of 0 is still printed, but the status is then FileFailed (1).
    return replaced > 0 ? Done : FileFailed;
}

} // namespace byzel::cli
