#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"

#include "core/text/messages.h"
#include "core/tools/inspect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace byzel::cli {
namespace {

std::string rowsText(const std::vector<InspectRow>& rows) {
    std::size_t width = 0;
    for (const InspectRow& row : rows)
        width = std::max(width, row.name.size());
    std::string out;
    for (const InspectRow& row : rows)
        out += row.name + std::string(width + 2 - row.name.size(), ' ') + row.value + "\n";
    return out;
}

std::string rowsJson(const std::vector<InspectRow>& rows, Offset offset) {
    QJsonArray list;
    for (const InspectRow& row : rows) {
        QJsonObject entry;
        entry["type"] = QString::fromStdString(row.name);
        entry["value"] = QString::fromStdString(row.value);
        entry["bytes"] = row.filled ? QJsonValue(row.size) : QJsonValue();
        list.append(entry);
    }
    QJsonObject root;
    root["offset"] = QJsonValue(static_cast<qint64>(offset));
    root["rows"] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

int runInspect(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Shows what the bytes of FILE at OFFSET mean read as each common type, as the\n"
        "program's data inspector does: one row per type, its name and its value.\n"
        "\n"
        "Signed (s) and unsigned (u) integers of 8 to 64 bits and IEEE 754 floats of 16, 32\n"
        "and 64 bits, little-endian (LE) and big-endian (BE); the first byte in binary; Unix\n"
        "time (32 and 64-bit seconds), FILETIME and MS-DOS time and date, in local time and\n"
        "UTC; Shift-JIS, UTF-8 and UTF-16 text up to the first NUL or 64 bytes (characters\n"
        "that are not valid as U+FFFD, control characters as ^X); unsigned LEB128. A row that\n"
        "the bytes left before the end of FILE cannot fill shows \"-\". OFFSET may be decimal\n"
        "or hexadecimal with \"0x\".\n"
        "\n"
        "--json prints {\"offset\": N, \"rows\": [{\"type\", \"value\", \"bytes\"}]} instead,\n"
        "where bytes is how many bytes the value was read from (null for \"-\").\n"
        "\n"
        "Exit status: 0 done, 1 FILE could not be read or the rows not written, 2 the command\n"
        "line was refused (OFFSET past the end of FILE).");
    parser.addPositionalArgument("FILE", "The file.");
    parser.addPositionalArgument("OFFSET", "Offset of the first byte read.");
    const QCommandLineOption json("json", "Print the rows as JSON.");
    parser.addOption(json);
    if (auto status = parseCommandLine(parser, arguments, 2, ui))
        return *status;

    const QStringList values = parser.positionalArguments();
    const auto offset = numberArgument(values[1]);
    if (!offset || *offset < 0) {
        ui.error("OFFSET is an offset of 0 or more, decimal or hexadecimal with \"0x\"");
        return Refused;
    }
    const std::string file = filePathArgument(values[0]);
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    if (*offset >= source.size()) {
        ui.error("OFFSET " + std::to_string(*offset) + " is past the end of " + file + " (" +
                 std::to_string(source.size()) + " bytes)");
        return Refused;
    }
    const auto at = static_cast<Offset>(*offset);
    const std::vector<InspectRow> rows = inspectAt(source, at);
    if (source.readFailed()) {
        showMessage(ui, msg::ReadFailed, file + "\n");
        return FileFailed;
    }
    const std::string out = parser.isSet(json) ? rowsJson(rows, at) : rowsText(rows);
    return printOutput(out, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
