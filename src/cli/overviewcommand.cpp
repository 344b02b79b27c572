/*
 * Implements the overview command: it cuts FILE into at most --blocks blocks, summarises each
 * block's entropy and class, and with --markers measures how much of FILE a marker file's markers
 * cover. runOverview checks the arguments and reads the marker file before it opens FILE. It then
 * lays out the grid from FILE's size, fills one summary per grid block, and hands grid, summaries
 * and coverage to asText or asJson. Both renderers read the same grid, so block offsets agree
 * between the two forms, and the resulting string is printed in one piece.
 */
#include "cli/commandline.h"
#include "cli/commandoutput.h"
#include "cli/commands.h"
#include "cli/filesource.h"
#include "cli/readfile.h"

#include "core/markerfile/markerfile.h"
#include "core/markers/coverage.h"
#include "core/text/messages.h"
#include "core/tools/overview.h"
#include "core/ui/uiport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <optional>

namespace byzel::cli {
namespace {

// kDefaultBlocks applies when --blocks is absent; kMostBlocks (1 << 20, that is 1048576) is the
// largest count that --blocks accepts.
constexpr long long kDefaultBlocks = 64;
constexpr long long kMostBlocks = 1 << 20;

// Upper-case hexadecimal padded to at least eight digits: 0x1F0 prints as 000001F0, while a larger
// value such as 0x123456789 prints all nine digits.
std::string hex8(std::int64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(offset));
    return text;
}

// printf rounds to three decimals, so an entropy of 7.99961 prints as 8.000.
std::string entropyText(float entropy) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(entropy));
    return text;
}

// Decodes the path's bytes with Qt's file-name encoding, so the JSON gets a proper string rather
// than raw bytes.
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string asText(const OverviewGrid& grid, std::span<const BlockSummary> blocks,
                   const std::optional<MarkerCoverage>& coverage) {
    std::string out;
    // Ranges are inclusive, because the last offset is endOf minus one: a block with first 0 and
    // end 0x40 prints as 00000000-0000003F.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto block = static_cast<std::int64_t>(b);
        out += hex8(grid.firstOf(block)) + "-" + hex8(grid.endOf(block) - 1) + "\t" +
               entropyText(blocks[b].entropy) + "\t" + std::string(blockKindName(blocks[b].kind)) +
               "\n";
    }
    // This part appears only with --markers: a blank line, one coverage summary line, then one
    // line per gap, with each gap's end also printed inclusive.
    if (coverage) {
        const auto gaps = coverage->gaps();
        out += "\ncoverage\t" + coveragePercentText(coverage->coveredBytes(), coverage->size()) +
               "\t" + std::to_string(coverage->coveredBytes()) + " of " +
               std::to_string(coverage->size()) + " bytes\t" + std::to_string(gaps.size()) +
               " gaps\n";
        for (const ByteRun& gap : gaps)
            out += "gap\t" + hex8(gap.first) + "-" + hex8(gap.end - 1) + "\t" +
                   std::to_string(gap.length()) + " bytes\n";
    }
    return out;
}

// Turns a half-open run into inclusive JSON: a run with first 16 and end 32 gives start 16 and end
// 31.
QJsonObject runObject(const ByteRun& run) {
    return {{"start", static_cast<qint64>(run.first)},
            {"end", static_cast<qint64>(run.end - 1)},
            {"length", static_cast<qint64>(run.length())}};
}

std::string asJson(const std::string& file, const OverviewGrid& grid,
                   std::span<const BlockSummary> blocks, const std::string& markerFile,
                   const std::optional<MarkerCoverage>& coverage) {
    QJsonArray list;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto block = static_cast<std::int64_t>(b);
        list.append(QJsonObject{
            {"start", static_cast<qint64>(grid.firstOf(block))},
            {"end", static_cast<qint64>(grid.endOf(block) - 1)},
            // Three decimals, as the text form shows them.
            {"entropy", std::round(static_cast<double>(blocks[b].entropy) * 1000) / 1000},
            {"class", QString::fromLatin1(blockKindName(blocks[b].kind))},
        });
    }
    QJsonObject object{{"file", pathText(file)},
                       {"size", static_cast<qint64>(grid.size)},
                       {"blockLength", static_cast<qint64>(grid.blockLength)},
                       {"blocks", list}};
    if (coverage) {
        QJsonArray gaps;
        for (const ByteRun& gap : coverage->gaps())
            gaps.append(runObject(gap));
        // Integer arithmetic cuts rather than rounds: 9999 of 10000 bytes gives 9999 * 1000 /
        // 10000 = 999, which divided by 10 is 99.9. A FILE of size 0 gives 0 instead of dividing
        // by zero.
        object["coverage"] = QJsonObject{
            {"markerFile", pathText(markerFile)},
            {"coveredBytes", static_cast<qint64>(coverage->coveredBytes())},
            // Cut to one decimal as the text says it, so that only a whole cover is 100.
            {"percent", static_cast<double>(coverage->size() > 0
                                                ? coverage->coveredBytes() * 1000 / coverage->size()
                                                : 0) /
                            10},
            {"gaps", gaps},
        };
    }
    // Indented JSON, returned as its UTF-8 bytes in a std::string.
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

// Returns Refused for a bad command line, FileFailed when the marker file or FILE cannot be read
// or the output cannot be written, and Done otherwise.
int runOverview(const QStringList& arguments, ConsoleUi& ui) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The file at a glance: FILE cut into blocks of equal length (the last one perhaps\n"
        "shorter, none shorter than 64 bytes), one line per block with its first and last\n"
        "offset in hexadecimal, the Shannon entropy of its bytes in bits per byte (0 for one\n"
        "value throughout, 8 for all 256 values equally often) and its class: zero (nothing\n"
        "but zero bytes), text (ASCII or Shift-JIS text), high-entropy (compressed or\n"
        "encrypted: values spread about as evenly as the block's length allows, and nothing\n"
        "in the bytes predicts the next, neither repeats nor small steps) or binary (anything\n"
        "else: code, tables, and sound samples, whose values are spread but follow each\n"
        "other in small steps).\n"
        "\n"
        "With --markers, how much of FILE the markers of WORK.mkg cover (each byte once,\n"
        "whatever overlaps), and every gap no marker covers.\n"
        "\n"
        "--json gives the same as JSON: offsets in decimal, \"end\" inclusive.\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read or the output not written, 2 the\n"
        "command line was refused.");
    parser.addPositionalArgument("FILE", "The file.");
    const QCommandLineOption blocks("blocks", "Blocks at most (default 64).", "N");
    const QCommandLineOption json("json", "JSON instead of lines of text.");
    const QCommandLineOption markers("markers", "Marker file whose coverage is shown.", "WORK.mkg");
    parser.addOptions({blocks, json, markers});
    if (auto status = parseCommandLine(parser, arguments, 1, ui))
        return *status;

    std::optional<long long> wanted = kDefaultBlocks;
    // wanted keeps the default unless --blocks is set; the assignment inside the condition
    // replaces it. An unparsable value (nullopt) or one outside 1 to kMostBlocks is refused, for
    // example --blocks 0 or --blocks 2000000.
    if (parser.isSet(blocks) && (!(wanted = numberArgument(parser.value(blocks))) || *wanted < 1 ||
                                 *wanted > kMostBlocks)) {
        ui.error("--blocks takes 1 to " + std::to_string(kMostBlocks) + ", not \"" +
                 parser.value(blocks).toStdString() + "\"");
        return Refused;
    }

    std::vector<MarkerRecord> records;
    std::string markerFile;
    // The marker file is read before FILE is opened, so a bad marker file fails the command
    // without FILE ever being touched.
    if (parser.isSet(markers)) {
        markerFile = filePathArgument(parser.value(markers));
        if (isFolder(markerFile)) {
            ui.error(markerFile + ": is a folder, not a marker file");
            return FileFailed;
        }
        // Reading one byte past kMaxMarkerFileBytes lets an over-long marker file show as longer
        // than the limit, instead of being cut exactly at it.
        const auto image = readFilePrefix(markerFile, kMaxMarkerFileBytes + 1);
        if (!image) {
            showMessage(ui, msg::OpenFailed, markerFile + "\n");
            return FileFailed;
        }
        auto contents = parseMarkerFile(*image);
        if (!contents) {
            showMessage(ui, msg::ReadFailed, markerFile + "\n");
            return FileFailed;
        }
        tellExtensionTrouble(ui, markerFile, contents->extension);
        // Only the records are kept from the parsed contents; the header is not used by this
        // command.
        records = std::move(contents->records);
    }

    const std::string file = filePathArgument(parser.positionalArguments().front());
    FileSource source;
    if (auto status = openFileArgument(source, file, ui))
        return *status;
    // The grid decides the real block count, which can be below wanted (per the help, no block is
    // shorter than 64 bytes); summaries gets exactly one entry per grid block.
    const OverviewGrid grid = overviewGrid(source.size(), *wanted);
    std::vector<BlockSummary> summaries(static_cast<std::size_t>(grid.blockCount));
    // Any ending other than Complete fails the command before anything is printed, so no partial
    // table is ever shown.
    if (summariseBlocks(source, grid, summaries, {}) != ScanEnd::Complete) {
        showMessage(ui, msg::ReadFailed, file + "\n");
        return FileFailed;
    }
    std::optional<MarkerCoverage> coverage;
    // Coverage is measured against FILE's own size, whichever file the marker file was made for.
    if (parser.isSet(markers))
        coverage.emplace(records, source.size());
    // markerFile is empty when --markers is absent, but asJson reads it only when coverage is
    // present.
    const std::string out = parser.isSet(json) ? asJson(file, grid, summaries, markerFile, coverage)
                                               : asText(grid, summaries, coverage);
    return printOutput(out, ui) ? Done : FileFailed;
}

} // namespace byzel::cli
