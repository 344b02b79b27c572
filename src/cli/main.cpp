#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "core/text/argumenttext.h"
#include "core/ui/consoleui.h"

#include <QCoreApplication>

#include <cstdio>

using namespace byzel::cli;

// Returns the exit status of the command run, or its own for help, version and an unknown command.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("byzel-cli");
    QCoreApplication::setApplicationVersion(QStringLiteral(BYZEL_VERSION));
    byzel::ConsoleUi ui("byzel-cli");

    // Each argument as text that gives its bytes back exactly: file names need not be UTF-8.
    QStringList arguments;
    // argv[0] is converted too, so the list starts with the program name as parsers expect.
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromStdU16String(byzel::argumentText(argv[i])));
    // An empty command means only the program name was given.
    const QString command = arguments.size() > 1 ? arguments[1] : QString();
    if (command == "-h" || command == "--help" || command == "help")
        return printOutput(overviewHelp().toLocal8Bit().toStdString(), ui) ? Done : FileFailed;
    if (command == "--version")
        return printOutput("byzel-cli " BYZEL_VERSION "\n", ui) ? Done : FileFailed;

    // The command's own arguments, named after it for its help text.
    arguments.removeFirst();
    // After argv[0] is dropped, the command word comes first and becomes "byzel-cli NAME", which
    // QCommandLineParser shows as the program name in the command's help.
    if (!arguments.isEmpty())
        arguments.first() = "byzel-cli " + command;
    if (command == "dump")
        return runDump(arguments, ui);
    if (command == "markers")
        return runMarkers(arguments, ui);
    if (command == "import-markers")
        return runImportMarkers(arguments, ui);
    if (command == "crc")
        return runCrc(arguments, ui);
    if (command == "count")
        return runCount(arguments, ui);
    if (command == "search")
        return runSearch(arguments, ui);
    if (command == "replace")
        return runReplace(arguments, ui);
    if (command == "values")
        return runValues(arguments, ui);
    if (command == "export-ksy")
        return runExportKsy(arguments, ui);
    if (command == "import-ksy")
        return runImportKsy(arguments, ui);
    if (command == "inspect")
        return runInspect(arguments, ui);
    if (command == "overview")
        return runOverview(arguments, ui);
    if (command == "refind")
        return runRefind(arguments, ui);

    // With no command at all the message says so instead of naming an empty command.
    ui.error(command.isEmpty() ? std::string("no command given")
                               : "unknown command \"" + command.toStdString() + "\"");
    // The usage line goes straight to standard error after ui's message, listing every command
    // dispatched above.
    std::fputs("Usage: byzel-cli "
               "dump|markers|import-markers|crc|count|search|replace|values|export-ksy|"
               "import-ksy|inspect|overview|refind ... (byzel-cli --help tells more)\n",
               stderr);
    return Refused;
}
