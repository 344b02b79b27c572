/*
 * Reads and writes marker files: a header block, a big-endian marker count, fixed-size records and
 * an optional extension block. readMarkerFile reads at most kMaxMarkerFileBytes and hands the
 * bytes to parseMarkerFile. That decodes the header and records, then lets readExtension replace
 * the records with their wide form and take the fingerprint. encodeMarkerFile does the reverse:
 * records that fit go in the plain part, and a wide-marker or fingerprint section goes into an
 * extension block behind them. writeMarkerFile writes that image through a ReplacingFile.
 */
#include "core/markerfile/markerfile.h"

#include "core/base/byteorder.h"
#include "core/markerfile/fingerprintsection.h"
#include "core/markerfile/widemarkers.h"

#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumpfile/uniquefd.h"
#include "core/ui/uiport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {
namespace {

bool hasTerminator(const char* text, std::size_t within) {
    return std::memchr(text, 0, within) != nullptr;
}

// The marker count is the one number stored big-endian; the header's numbers are little-endian.
void storeBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Reads at most limit bytes; nothing on a read error. The buffer grows with what arrives, as
// most files are far smaller than the limit.
std::optional<std::vector<std::uint8_t>> readPrefix(int fd, std::size_t limit) {
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    std::vector<std::uint8_t> data;
    while (data.size() < limit) {
        const std::size_t got = data.size();
        // Grows by at most 64 KiB a step: a 100 KiB file may take a full 64 KiB read, then 36 KiB,
        // then a read of 0 that ends the loop.
        data.resize(std::min(limit, got + kChunk));
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        // Trims back to what arrived; a failed read adds nothing, and EINTR only repeats the read.
        data.resize(got + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return std::nullopt;
    }
    return data;
}

// Takes over what the extension block at the start of rest holds. A block that cannot be read
// and a malformed section are passed over and noted: the records are read either way. A
// fingerprint that does not fit the markers is dropped too; it only helps find them again.
void readExtension(std::span<const std::uint8_t> rest, MarkerFileContents& contents) {
    const ExtensionRead block = parseExtensionBlock(rest);
    contents.extension.block = block.state;
    // A block that is not Sound leaves extent at the end of the records and keeps the records as
    // read.
    if (block.state != ExtensionState::Sound)
        return;
    contents.extent += block.size;
    const auto sectionsTagged = [&](const SectionTag& tag) {
        std::vector<const ExtensionSection*> found;
        for (const auto& section : block.sections)
            if (section.tag == tag)
                found.push_back(&section);
        return found;
    };
    const auto wide = sectionsTagged(kWideMarkersTag);
    // Only exactly one wide-marker section is used; two or more, or one that does not join onto
    // the records, keep the records as read and note the loss.
    if (wide.size() == 1) {
        auto table = joinWideMarkers(contents.records, wide.front()->data);
        if (table)
            contents.records = std::move(*table);
        else
            contents.extension.wideMarkersLost = true;
    } else if (wide.size() > 1) {
        contents.extension.wideMarkersLost = true;
    }
    const auto fingerprint = sectionsTagged(kFingerprintTag);
    // The fingerprint is checked against the count after the wide join, so it must fit the markers
    // actually kept.
    if (fingerprint.size() == 1)
        contents.fingerprint =
            readFingerprintSection(fingerprint.front()->data, contents.records.size());
    // Lost means one or more fingerprint sections were present, yet none was taken.
    contents.extension.fingerprintLost = !fingerprint.empty() && !contents.fingerprint;
}

} // namespace

std::optional<MarkerFileContents> parseMarkerFile(std::span<const std::uint8_t> image,
                                                  StandardColors colors) {
    if (image.size() < static_cast<std::size_t>(kMarkerRecordsAt))
        return std::nullopt;
    MarkerFileContents contents;
    contents.header = HeaderBlock::decode(image.first<kHeaderBlockSize>());
    if (!hasTerminator(contents.header.path.data(), contents.header.path.size()))
        return std::nullopt;
    // The count in memory is 16 bits wide: the high half of the stored value never counted.
    const std::size_t count = loadBe32(&image[kMarkerCountAt]) & 0xFFFF;
    if (count > static_cast<std::size_t>(MarkerTable::kCapacity))
        return std::nullopt;
    // The subtraction cannot wrap, since the image is at least kMarkerRecordsAt bytes long.
    if (image.size() - kMarkerRecordsAt < count * kMarkerRecordSize)
        return std::nullopt;
    contents.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto at =
            image.subspan(kMarkerRecordsAt + i * kMarkerRecordSize).first<kMarkerRecordSize>();
        MarkerRecord r = MarkerRecord::decode(at);
        // Each remark must end with a NUL within kMaxRemarkBytes + 1 bytes, or the whole file is
        // refused.
        if (!hasTerminator(r.remark.data(), kMaxRemarkBytes + 1))
            return std::nullopt;
        contents.records.push_back(r);
    }
    contents.extent = kMarkerRecordsAt + count * kMarkerRecordSize;
    readExtension(image.subspan(contents.extent), contents);
    // Colours are applied after the extension join, so wide markers get standard colours as well.
    if (colors == StandardColors::Applied)
        for (auto& r : contents.records)
            if (isStandardColorIndex(r.colorIndex))
                r.color = standardColor(r.colorIndex);
    return contents;
}

std::vector<std::uint8_t> encodeMarkerFile(const HeaderBlock& header,
                                           std::span<const MarkerRecord> records,
                                           const DumpFingerprint* fingerprint) {
    // Records too large for the 268-byte record are left out of the plain part; the stored count
    // and countCopy both count only the records written there.
    std::vector<const MarkerRecord*> fitting;
    for (const auto& r : records)
        if (fitsInRecord(r))
            fitting.push_back(&r);
    std::vector<std::uint8_t> image(kMarkerRecordsAt + fitting.size() * kMarkerRecordSize);
    HeaderBlock written = header;
    written.countCopy = static_cast<std::uint16_t>(fitting.size());
    written.encode(std::span(image).first<kHeaderBlockSize>());
    storeBe32(&image[kMarkerCountAt], static_cast<std::uint32_t>(fitting.size()));
    for (std::size_t i = 0; i < fitting.size(); ++i)
        fitting[i]->encode(std::span(image)
                               .subspan(kMarkerRecordsAt + i * kMarkerRecordSize)
                               .first<kMarkerRecordSize>());
    std::vector<ExtensionSection> sections;
    // wideMarkerSection is given every record and yields nothing when it makes no section.
    if (auto wide = wideMarkerSection(records))
        sections.push_back(std::move(*wide));
    if (fingerprint)
        sections.push_back(fingerprintSection(*fingerprint));
    // With no section, the file stays in the plain format, with no extension block.
    if (!sections.empty()) {
        const auto block = encodeExtensionBlock(sections);
        image.insert(image.end(), block.begin(), block.end());
    }
    return image;
}

std::optional<MarkerFileContents> readMarkerFile(const std::string& path, UiPort& ui,
                                                 ExtensionNotes notes) {
    const std::string pathLine = path + "\n";
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then refuses anything
    // but a regular file.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        showMessage(ui, msg::OpenFailed, pathLine);
        return std::nullopt;
    }
    auto image = readPrefix(fd.get(), kMaxMarkerFileBytes);
    auto contents = image ? parseMarkerFile(*image) : std::nullopt;
    if (!contents)
        showMessage(ui, msg::ReadFailed, pathLine);
    else if (notes == ExtensionNotes::Told)
        tellExtensionTrouble(ui, path, contents->extension);
    return contents;
}

bool readMarkerFile(const std::string& path, HeaderBlock& header, MarkerTable& markers,
                    UiPort& ui) {
    // header and markers change only when the read succeeds.
    auto contents = readMarkerFile(path, ui);
    if (!contents)
        return false;
    header = contents->header;
    markers.assign(std::move(contents->records));
    return true;
}

bool writeMarkerFile(const std::string& path, const HeaderBlock& header, const MarkerTable& markers,
                     bool ask, UiPort& ui, const DumpFingerprint* fingerprint) {
    struct stat existing;
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // The question is asked only when the file exists; a No answer returns false with nothing
    // written.
    if (ask && exists && showMessage(ui, msg::AskOverwriteFile, {}, BoxStyle::YesNo) == No)
        return false;
    // A marker file is a file: a device or pipe in its place is refused, not written.
    ReplacingFile file;
    if ((exists && !S_ISREG(existing.st_mode)) || !file.open(path)) {
        showMessage(ui, msg::OpenFailed);
        return false;
    }
    const auto image = encodeMarkerFile(header, markers.records(), fingerprint);
    // commit() runs only after the whole image is written; a failure of either step reports
    // WriteFailed.
    if (!writeAll(file.fd(), image.data(), image.size()) || !file.commit()) {
        showMessage(ui, msg::WriteFailed);
        return false;
    }
    return true;
}

} // namespace byzel
