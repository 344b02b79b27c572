/*
 * Runs the inspect command: it reads the bytes of FILE at one offset as each type inspectAt knows
 * and prints one row per type, as aligned text or as JSON. rowsText pads names to a shared column.
 * rowsJson builds one object per row, and valueJson turns each row's number into a JSON value that
 * a reader keeping every number as a double still gets exactly. runInspect refuses an offset
 * outside FILE before anything is read, and checks for a failed read after inspectAt and before
 * printing.
 */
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
#include <cmath>
#include <cstdint>
#include <variant>

namespace byzel::cli {
namespace {

// Pads each name to the longest one plus two spaces so the values line up: with names of 2 and 6
// bytes the width is 6, the short name gets 6 spaces and the long one 2.
std::string rowsText(const std::vector<InspectRow>& rows) {
    std::size_t width = 0;
    for (const InspectRow& row : rows)
        width = std::max(width, row.name.size());
    std::string out;
    for (const InspectRow& row : rows)
        out += row.name + std::string(width + 2 - row.name.size(), ' ') + row.value + "\n";
    return out;
}

// Integers beyond this lose digits in a reader that takes every JSON number for a double.
constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;

// What a script reads as the row's value: a number for integers and floats, exactly (an integer
// too large for a double as a string of its digits, a float that is no JSON number as "inf",
// "-inf" or "nan"); the text shown for the other rows; null for a row not filled.
QJsonValue valueJson(const InspectRow& row) {
    // An unfilled row gives null before its number is looked at, whatever its type.
    if (!row.filled)
        return QJsonValue();
    // Values up to 2^53 fit both qint64 and a double exactly; above that, for example
    // 18446744073709551615, the digits are written as a string.
    if (const auto* u = std::get_if<std::uint64_t>(&row.number))
        return *u <= kExactInDouble ? QJsonValue(static_cast<qint64>(*u))
                                    : QJsonValue(QString::number(*u));
    if (const auto* i = std::get_if<std::int64_t>(&row.number)) {
        // The magnitude is taken in unsigned arithmetic so that the most negative int64, whose
        // negation overflows as signed, gives 2^63 and goes to the string form.
        const std::uint64_t magnitude =
            *i < 0 ? 0 - static_cast<std::uint64_t>(*i) : static_cast<std::uint64_t>(*i);
        return magnitude <= kExactInDouble ? QJsonValue(static_cast<qint64>(*i))
                                           : QJsonValue(QString::number(*i));
    }
    // Finite floats are JSON numbers; infinities and NaN have no JSON number, so they become
    // strings.
    if (const auto* f = std::get_if<double>(&row.number)) {
        if (std::isfinite(*f))
            return *f;
        return std::isnan(*f) ? QStringLiteral("nan")
               : *f > 0       ? QStringLiteral("inf")
                              : QStringLiteral("-inf");
    }
    // A LEB128 number too large for 64 bits has no value to give.
    if (row.field.type == InspectType::Leb128)
        return QJsonValue();
    // A filled row with no number, such as the text, time and binary rows, gives the text it
    // shows.
    return QString::fromStdString(row.value);
}

// Each object carries the row's value twice, as valueJson's typed value and as the shown text;
// bytes is null exactly when value is null because the row is unfilled.
std::string rowsJson(const std::vector<InspectRow>& rows, Offset offset) {
    QJsonArray list;
    for (const InspectRow& row : rows) {
        QJsonObject entry;
        entry["key"] = QString::fromStdString(row.field.key());
        entry["type"] = QString::fromStdString(row.name);
        entry["value"] = valueJson(row);
        entry["text"] = QString::fromStdString(row.value);
        entry["bytes"] = row.filled ? QJsonValue(row.size) : QJsonValue();
        list.append(entry);
    }
    QJsonObject root;
    root["offset"] = QJsonValue(static_cast<qint64>(offset));
    root["rows"] = list;
    // Indented output, so the JSON reads line by line for people as well as scripts.
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

// Returns the exit status; parseCommandLine is given 2, the count of positional arguments, FILE
// and OFFSET.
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
        "--json prints {\"offset\": N, \"rows\": [...]} instead, one object per row, in the\n"
        "order above:\n"
        "  key    the type, for scripts; these keys never change:\n"
        "           u8 s8 u16le u16be s16le s16be u24le u24be s24le s24be u32le u32be s32le\n"
        "           s32be u64le u64be s64le s64be f16le f16be f32le f32be f64le f64be binary\n"
        "           unix32le_local unix32le_utc unix32be_local unix32be_utc unix64le_local\n"
        "           unix64le_utc unix64be_local unix64be_utc filetime_local filetime_utc\n"
        "           dostime shift_jis utf8 utf16le utf16be uleb128\n"
        "  type   the type's name as the program shows it (\"u32 LE\")\n"
        "  value  integers and floats as JSON numbers, exactly: an integer beyond 2^53 as a\n"
        "         string of its digits (\"18446744073709551615\", \"-9223372036854775808\"), a\n"
        "         float that is no number as \"inf\", \"-inf\" or \"nan\"; the other rows as the\n"
        "         text shown; null when the bytes do not fill the row (and for a LEB128\n"
        "         number beyond 64 bits)\n"
        "  text   the value as the program shows it (\"1,234\", \"-\" when not filled)\n"
        "  bytes  how many bytes the value was read from (null when not filled)\n"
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
    // Gives nothing for text that is no decimal or 0x number; that and a negative value are
    // refused alike.
    const auto offset = numberArgument(values[1]);
    if (!offset || *offset < 0) {
        ui.error("OFFSET is an offset of 0 or more, decimal or hexadecimal with \"0x\"");
        return Refused;
    }
    const std::string file = filePathArgument(values[0]);
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    // An offset equal to the size is refused too, so inspectAt always has at least one byte; an
    // empty FILE refuses every offset.
    if (*offset >= source.size()) {
        ui.error("OFFSET " + std::to_string(*offset) + " is past the end of " + file + " (" +
                 std::to_string(source.size()) + " bytes)");
        return Refused;
    }
    // The cast cannot lose the value: the checks above hold 0 <= offset < size.
    const auto at = static_cast<Offset>(*offset);
    const std::vector<InspectRow> rows = inspectAt(source, at);
    // A read that failed while the rows were filled gives exit 1, and the rows are not printed.
    if (source.readFailed()) {
        showMessage(ui, msg::ReadFailed, file + "\n");
        return FileFailed;
    }
    const std::string out = parser.isSet(json) ? rowsJson(rows, at) : rowsText(rows);
    // A failure to print the rows also gives exit 1.
    return printOutput(out, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
