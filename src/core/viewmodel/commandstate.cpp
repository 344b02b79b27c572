/*
 * Derives the enabled and checked flags of each command from a snapshot of the view's state, maps
 * pen commands to the standard marker colours by position, and reads and limits the marker number
 * box's text. The functions keep no state, so the same context always gives the same answer.
 */
#include "core/viewmodel/commandstate.h"

#include "core/markers/markerrecord.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace byzel {
namespace {

// The pen commands in the order of the standard marker colours.
constexpr std::array<Command, 8> kPenCommands = {
    Command::PenYellow, Command::PenBlue, Command::PenRed,     Command::PenGreen,
    Command::PenGray,   Command::PenCyan, Command::PenMagenta, Command::PenSilver,
};

bool isStandardColor(ColorRef color) {
    return std::find(kStandardColors.begin(), kStandardColors.end(), color) !=
           kStandardColors.end();
}

} // namespace

// kPenCommands and kStandardColors are matched by index, so both must list the colours in the same
// order. For example, PenRed at index 2 gives kStandardColors[2].
std::optional<ColorRef> penColorOf(Command id) {
    const auto* it = std::find(kPenCommands.begin(), kPenCommands.end(), id);
    if (it == kPenCommands.end())
        return std::nullopt;
    return kStandardColors[static_cast<std::size_t>(it - kPenCommands.begin())];
}

CommandState commandState(Command id, const CommandContext& c) {
    const bool markerMode = c.mode == InteractionMode::Marker;
    const bool hasMarkers = c.markerCount > 0;
    // Pen commands are settled before the switch, so they have no cases in it. A pen is checked
    // only in marker mode, and only when its colour is the current pen.
    if (const auto pen = penColorOf(id))
        return {c.fileOpen, markerMode && c.penColor == *pen};

    switch (id) {
    case Command::SaveWork:
        return {c.fileOpen && c.named, false};
    case Command::SaveWorkAs:
    case Command::Print:
    case Command::ReferencePointToTop:
    case Command::ListTop:
    case Command::ListEnd:
    case Command::DocumentInfo:
    case Command::SearchReplace:
    case Command::BinaryEditor:
        return {c.fileOpen, false};
    case Command::LinkedScrolling:
        return {c.fileOpen && hasMarkers, c.linkedScrolling};
    case Command::LinkLines:
        return {c.fileOpen && hasMarkers, c.linkLines};
    case Command::HitToTop:
    case Command::ClearHit:
        return {c.searchHit, false};
    case Command::PenOtherColor:
        // Checked for a pen colour outside the standard ones, so in marker mode either a standard
        // pen or this item is checked.
        return {c.fileOpen, markerMode && !isStandardColor(c.penColor)};
    case Command::NormalMode:
        return {true, c.mode == InteractionMode::Normal};
    case Command::ModifyMode:
        return {c.fileOpen, c.mode == InteractionMode::Modify};
    case Command::ValueCheckMode:
        return {true, c.mode == InteractionMode::ValueCheck};
    case Command::MarkerToTop:
        return {hasMarkers, false};
    case Command::Overview:
        return {true, c.overviewShown};
    case Command::NextGap:
    case Command::PreviousGap:
    case Command::LayDescription:
        return {c.fileOpen, false};
    case Command::ClearAllMarkers:
    case Command::MarkerList:
    case Command::BulkRemarks:
        // Off in marker mode as well as when there are no markers.
        return {hasMarkers && !markerMode, false};
    case Command::RefindMarkers:
        // Needs a kept fingerprint, and is off in marker mode.
        return {c.fileOpen && c.fingerprint && !markerMode, false};
    case Command::Undo:
        return {c.fileOpen && c.canUndo, false};
    case Command::Redo:
        return {c.fileOpen && c.canRedo, false};
    case Command::TakeBackRewrite:
        return {c.fileOpen && c.rewriteBackup, false};
    // Commands without a rule, such as NewWork or Exit, get the default state: enabled and
    // unchecked.
    default:
        return {};
    }
}

int markerNumberOf(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Anything beyond the int range is far past the largest marker number anyway.
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -n : n);
}

std::string limitedMarkerNumber(std::string_view text, int markerCount) {
    const int n = markerNumberOf(text);
    // No digits, a minus sign or an empty box gives "1". With 5 markers, "12" gives "5". Otherwise
    // the text is kept as typed, trailing characters included.
    if (n < 1)
        return "1";
    if (n > markerCount)
        return std::to_string(markerCount);
    return std::string(text);
}

} // namespace byzel
