/*
 * Helpers shared by the command-line commands. parseCommandLine adds --help, parses, prints help
 * or an error, and checks the count of file arguments. It returns an exit code to stop with, or
 * nullopt to go on. The other helpers turn one argument into an absolute file path, a decimal or
 * 0x-prefixed number, or a bounded run of hexadecimal bytes, reporting bad bytes through ui.
 */
#include "cli/commandline.h"

#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "core/search/hextext.h"
#include "core/text/argumenttext.h"

#include <filesystem>

namespace byzel::cli {
namespace {

// The parser takes "-1" for an option; no number below 0 is taken anywhere, so that is what
// is said of it.
std::string parseError(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    // The program name is skipped, and the scan stops at "--", after which arguments are never
    // options.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == "--")
            break;
        const bool negativeNumber =
            argument.size() > 1 && argument[0] == '-' && argument[1].isDigit();
        // Only the first digit is checked against the unknown option names, so "-12" is recognised
        // through the unknown name "1".
        if (negativeNumber && unknown.contains(argument.mid(1, 1)))
            return "\"" + argument.toStdString() +
                   "\" is a negative number; offsets and numbers here are 0 or more";
    }
    // Any other failure uses Qt's own error text.
    return parser.errorText().toStdString();
}

} // namespace

std::optional<int> parseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    int positional, ConsoleUi& ui, bool orMore) {
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        ui.error(parseError(parser, arguments) + " (see --help)");
        return Refused;
    }
    if (parser.isSet(help)) {
        // Qt names the program by its full path; the usage line reads better with the command.
        QString text = parser.helpText();
        const auto options = text.indexOf(" [options]");
        // The text between "Usage: " (7 characters) and " [options]" becomes the command as typed;
        // if either piece is missing, Qt's help is printed unchanged.
        if (text.startsWith("Usage: ") && options > 0)
            text.replace(7, options - 7, arguments.first());
        if (!text.endsWith('\n'))
            text += '\n';
        // Help goes out in the local 8-bit encoding: Done when printed, FileFailed when printing
        // fails.
        return printOutput(text.toLocal8Bit().toStdString(), ui) ? Done : FileFailed;
    }
    const auto given = parser.positionalArguments().size();
    // With orMore, positional is a minimum; otherwise it is exact. With 2 expected and 1 given,
    // the error reads "expected 2 file arguments, got 1 (see --help)".
    if (orMore ? given < positional : given != positional) {
        ui.error(std::string("expected ") + (orMore ? "at least " : "") +
                 std::to_string(positional) + " file argument" + (positional == 1 ? "" : "s") +
                 ", got " + std::to_string(parser.positionalArguments().size()) + " (see --help)");
        return Refused;
    }
    return std::nullopt;
}

std::string filePathArgument(const QString& argument) {
    const std::string path = argumentBytes(argument.toStdU16String());
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be made, the path is kept as given; otherwise "." and ".." parts
    // are removed lexically, without looking at the file system.
    return ec ? path : absolute.lexically_normal().string();
}

std::optional<long long> numberArgument(const QString& text) {
    bool ok = false;
    // "0x" or "0X" selects hexadecimal and anything else is decimal, so "010" is ten. Text that
    // does not parse gives nullopt.
    const long long n = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                   : text.toLongLong(&ok, 10);
    return ok ? std::optional(n) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> hexArgument(const QString& text, std::size_t minBytes,
                                                     std::size_t maxBytes, const char* name,
                                                     ConsoleUi& ui) {
    auto bytes = parseHexBytes(text.toStdString());
    // Both byte bounds are inclusive, and text that does not parse gets the same message as a
    // wrong length.
    if (bytes && bytes->size() >= minBytes && bytes->size() <= maxBytes)
        return bytes;
    ui.error(std::string(name) + " takes " + std::to_string(minBytes) + " to " +
             std::to_string(maxBytes) + " bytes as hexadecimal digit pairs, not \"" +
             text.toStdString() + "\"");
    return std::nullopt;
}

} // namespace byzel::cli
