#pragma once

namespace byzel {

// The commands of the ribbon, the quick access bar and the accelerators. Each number is that of
// the message holding the command's prompt (its title, a line break and its description).
enum class Command : int {
    NewWork = 57600,
    OpenWork = 57601,
    SaveWork = 57603,
    SaveWorkAs = 57604,
    RecentFileFirst = 57616,
    RecentFileLast = 57625,
    About = 57664,
    Exit = 57665,
    Print = 33775,
    Settings = 33838,
    ToggleRibbon = 336,
    Manual = 32771,
    LinkedScrolling = 33823,
    LinkLines = 33826,
    ReferencePointToTop = 33777,
    ListTop = 33820,
    ListEnd = 33821,
    DocumentInfo = 33840,
    SearchReplace = 33776,
    HitToTop = 33779,
    ClearHit = 33778,
    BinaryEditor = 32782,
    PenYellow = 33782,
    PenBlue = 33783,
    PenRed = 33784,
    PenGreen = 33785,
    PenGray = 33786,
    PenCyan = 33787,
    PenMagenta = 33788,
    PenSilver = 33789,
    PenOtherColor = 32776,
    NormalMode = 33803,
    ModifyMode = 33790,
    ValueCheckMode = 332,
    BigEndianValue = 32784,
    LittleEndianValue = 32785,
    MarkerNumber = 32775,
    MarkerToTop = 33804,
    ClearAllMarkers = 33798,
    MarkerList = 33831,
    BulkRemarks = 331,
    // The undo history and the take-back of the last rewrite of the dump file.
    Undo = 57643,
    Redo = 57644,
    TakeBackRewrite = 33950,
    // The overview strip and the walk through the bytes no marker covers.
    Overview = 30190,
    NextGap = 30191,
    PreviousGap = 30192,
    // Markers laid from a Kaitai Struct description.
    LayDescription = 30270,
    // Markers looked for again by the fingerprint the work keeps.
    RefindMarkers = 30251,
};

// The message that holds the command's prompt.
[[nodiscard]] constexpr int promptMessageId(Command command) {
    return static_cast<int>(command);
}

// The command that opens the n-th file of the recent files list, counted from 0.
[[nodiscard]] constexpr Command recentFileCommand(int n) {
    return static_cast<Command>(static_cast<int>(Command::RecentFileFirst) + n);
}

} // namespace byzel
