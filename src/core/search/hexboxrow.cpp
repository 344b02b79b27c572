/*
 * Reads, stores and recalls the search console's rows of hexadecimal boxes. readHexBoxRow checks a
 * row, turns it into bytes and writes every box under Last, which storedHexRow reads back. The
 * search and replacement rows also keep a recent list under Recent, kept by updateRecentPatterns.
 * An entry is a row's box texts joined, which entryToBoxes splits again and recentMenuText shows
 * with its text.
 */
#include "core/search/hexboxrow.h"

#include "core/settings/settings.h"
#include "core/text/sjis.h"
#include "core/ui/uiport.h"

#include <algorithm>
#include <cctype>

namespace byzel {
namespace {

std::string recentPrefix(int rowId) {
    // Only the replacement row has a list of its own; every other id uses the search names.
    return rowId == kReplaceRowId ? "Replace" : "Search";
}

std::string upper(std::string text) {
    // toupper gets unsigned char values, so bytes above 127 are passed legally.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

std::size_t hexRowStart(std::span<const std::string> boxes) {
    const auto filled =
        std::ranges::find_if(boxes, [](const std::string& b) { return !b.empty(); });
    return filled == boxes.end() ? 0 : static_cast<std::size_t>(filled - boxes.begin());
}

HexRowReading readHexBoxRow(std::vector<std::string>& boxes, int firstId, bool emptyAllowed,
                            UiPort& ui, SettingsStore& settings) {
    HexRowReading reading;
    const std::size_t rowStart = hexRowStart(boxes);
    std::size_t rowEnd = boxes.size();
    // Stops at the first box that is empty or longer than two characters. Filled boxes after it
    // are outside the row.
    for (std::size_t i = rowStart; i < boxes.size(); ++i) {
        std::string& box = boxes[i];
        if (box.size() == 1) {
            if (!isHexDigitText(box, ui)) {
                reading.focusBox = static_cast<int>(i);
                return reading;
            }
            const std::string lead = "｢" + box + "｣ は ｢0" + box + "｣と\n";
            if (showMessage(ui, msg::AskPadHexDigit, lead, BoxStyle::YesNo) != Yes) {
                reading.focusBox = static_cast<int>(i);
                return reading;
            }
            // The padded text is written back into the box, so it is also what gets stored and
            // shown.
            box = "0" + box;
        } else if (box.size() == 2) {
            // Each character is checked alone: the pair as a whole would pass only as a run within
            // 0123456789ABCDEF, such as 45, and fail for 4A.
            if (!isCapitalHexText(box.substr(0, 1)) || !isCapitalHexText(box.substr(1, 1))) {
                showMessage(ui, msg::EnterHex, {}, BoxStyle::Error);
                reading.focusBox = static_cast<int>(i);
                return reading;
            }
        } else {
            rowEnd = i;
            break;
        }
    }
    // rowEnd equal to rowStart means no bytes, and every box being empty gives rowStart 0. Only
    // callers passing emptyAllowed accept that.
    if (rowEnd == rowStart && !emptyAllowed) {
        showMessage(ui, msg::EnterSearchText, {}, BoxStyle::Error);
        reading.focusBox = static_cast<int>(rowStart);
        return reading;
    }
    std::string entry;
    // Every box is written, those outside the row as empty, so storedHexRow reads back no stale
    // text beyond the row.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const bool inRow = i >= rowStart && i < rowEnd;
        const std::string text = inRow ? boxes[i] : std::string();
        if (inRow)
            reading.bytes.push_back(hexPairToByte(text));
        entry += text;
        settings.writeText(section::Last, std::to_string(firstId + static_cast<int>(i)), text);
    }
    if (firstId == kSearchRowId || firstId == kReplaceRowId)
        updateRecentPatterns(settings, firstId, entry);
    reading.ok = true;
    return reading;
}

std::vector<std::string> storedHexRow(const SettingsStore& settings, int firstId, int count) {
    std::vector<std::string> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(upper(settings.readText(section::Last, std::to_string(firstId + i))));
    return boxes;
}

void updateRecentPatterns(SettingsStore& settings, int rowId, std::string_view entry) {
    std::vector<std::string> list{std::string(entry)};
    for (const std::string& stored : recentPatterns(settings, rowId)) {
        // Example: entry B over the stored list A, B, C and four empties gives B, A, C and four
        // empties. The entry goes first, and its copies further down are dropped.
        if (list.size() == kRecentPatternCount)
            break;
        if (stored != entry)
            list.push_back(stored);
    }
    // Padding with empty strings lets all seven names be rewritten.
    list.resize(kRecentPatternCount);
    const std::string prefix = recentPrefix(rowId);
    for (int i = 0; i < kRecentPatternCount; ++i)
        settings.writeText(section::Recent, prefix + std::to_string(i),
                           list[static_cast<std::size_t>(i)]);
}

std::vector<std::string> recentPatterns(const SettingsStore& settings, int rowId) {
    std::vector<std::string> list;
    const std::string prefix = recentPrefix(rowId);
    for (int i = 0; i < kRecentPatternCount; ++i)
        list.push_back(settings.readText(section::Recent, prefix + std::to_string(i)));
    return list;
}

std::string recentMenuText(std::string_view entry) {
    // The digits are made capital for hexPairToByte. When cp932Text gives nothing, the digits are
    // shown alone.
    const auto text = cp932Text(hexTextToString(upper(std::string(entry))));
    return text ? std::string(entry) + "(" + *text + ")" : std::string(entry);
}

std::vector<std::string> entryToBoxes(std::string_view entry, int count) {
    std::vector<std::string> boxes(static_cast<std::size_t>(count));
    // An odd last digit becomes a box of one character.
    for (std::size_t i = 0; i < boxes.size() && i * 2 < entry.size(); ++i)
        boxes[i] = upper(std::string(entry.substr(i * 2, 2)));
    return boxes;
}

std::vector<std::string> textToBoxes(std::string_view bytes, int count) {
    std::vector<std::string> boxes(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < boxes.size() && i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        boxes[i] = upper(bytesToHexText(std::span(&b, 1)));
    }
    return boxes;
}

} // namespace byzel
