#pragma once

#include "core/markerfile/extensionblock.h"
#include "core/markerfile/extensiontrouble.h"
#include "core/markerfile/headerblock.h"
#include "core/markers/markerrecord.h"
#include "core/markers/markertable.h"
#include "core/refind/fingerprint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace byzel {

class UiPort;

// Offset of the big-endian marker count, which follows the header block.
inline constexpr int kMarkerCountAt = kHeaderBlockSize;
inline constexpr int kMarkerRecordsAt = kMarkerCountAt + 4;
// A full table of records and the largest extension block we read; anything after them is
// never looked at.
inline constexpr std::size_t kMaxMarkerFileBytes =
    kMarkerRecordsAt + std::size_t{MarkerTable::kCapacity} * kMarkerRecordSize +
    kExtensionHeadSize + kMaxExtensionPayloadBytes;

struct MarkerFileContents {
    HeaderBlock header;
    // Every marker in table order, those of the extension block included.
    std::vector<MarkerRecord> records;
    // Where the records, and the extension block when there is one, end in the image.
    std::size_t extent = 0;
    // What the file keeps of its dump file to find the markers again, when it keeps it.
    std::optional<DumpFingerprint> fingerprint;
    // What of the extension block could not be read.
    ExtensionTrouble extension;
};

enum class StandardColors { Applied, AsStored };

// Reads a marker file image. Only the low 16 bits of the count are significant. A marker with
// a colour number 1 to 8 gets that standard colour unless asked for the colours as stored; the
// number itself stays for the next save. Refuses (nothing) an image shorter than its count
// says, a count above the table's capacity, a path without its terminator, or a remark without
// one within its 240 bytes. An extension block that is damaged or of a later version is passed
// over, and so is a damaged section of it: the records are read, and contents.extension says
// what was not. Other bytes after the last record are ignored, as old files may carry them.
[[nodiscard]] std::optional<MarkerFileContents>
parseMarkerFile(std::span<const std::uint8_t> image,
                StandardColors colors = StandardColors::Applied);

// The image of a work: its header block, the big-endian count, then the records of the markers
// whose offsets fit in 32 bits, in table order; the count and the count copy give how many
// these are. The other markers follow in an extension block, so that a reader of the plain
// format reads every marker it can hold, and only those.
// A fingerprint, when given, goes into the extension block too.
[[nodiscard]] std::vector<std::uint8_t>
encodeMarkerFile(const HeaderBlock& header, std::span<const MarkerRecord> records,
                 const DumpFingerprint* fingerprint = nullptr);

// Whether a read tells the user what of the extension block it could not take over.
enum class ExtensionNotes { Told, Untold };

// Reads the marker file at path. Shows msg::OpenFailed with the path when it cannot be opened and
// msg::ReadFailed with the path when it is not a well-formed marker file; tells what of its
// extension block could not be read unless asked not to.
[[nodiscard]] std::optional<MarkerFileContents>
readMarkerFile(const std::string& path, UiPort& ui, ExtensionNotes notes = ExtensionNotes::Told);
// The same, taking the header block and the markers over only when the whole file was read, so
// a refused file leaves the work as it was. The markers are neither sorted nor checked.
bool readMarkerFile(const std::string& path, HeaderBlock& header, MarkerTable& markers, UiPort& ui);

// Saves header and markers to path. With ask set, an existing file is overwritten only after
// msg::AskOverwriteFile was answered other than No. The file is written beside the target and
// renamed over it, so a failed save (msg::OpenFailed when nothing can be created, msg::WriteFailed
// when writing fails) leaves the previous file whole. An existing file keeps its permission bits.
bool writeMarkerFile(const std::string& path, const HeaderBlock& header, const MarkerTable& markers,
                     bool ask, UiPort& ui, const DumpFingerprint* fingerprint = nullptr);

} // namespace byzel
