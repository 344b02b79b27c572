/*
 * Names the message box styles, the buttons a box reports and the ids of the string-table
 * messages, and declares the lookups over that table: the text of an id, whether an id is present,
 * every id in ascending order, and the split of a command prompt into its description and title.
 */
#pragma once

#include <string_view>
#include <vector>

namespace byzel {

// Styles of the message box: icon and buttons, with the values the settings and callers share.
enum class BoxStyle : int {
    // YesNo and YesNoCancel share 0x20, the question icon, and their low bits pick the buttons;
    // Error and Information have no button bits and so show OK alone.
    Error = 0x10,       // error icon, OK
    Information = 0x40, // information icon, OK
    YesNo = 0x24,       // question icon, Yes / No
    YesNoCancel = 0x23, // question icon, Yes / No / Cancel
};

// Buttons a message box reports. 0 means nothing was shown.
enum Button : int { NoButton = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

namespace msg {
// Each id here is a key of the string table; stringText gives an empty view for an id the table
// lacks, so a mistyped id shows an empty message rather than failing.
inline constexpr int NoMemory = 30001;
inline constexpr int AskSaveUnnamed = 30002;
inline constexpr int OpenFailed = 30003;
inline constexpr int TooLarge = 30004;
inline constexpr int AskOverwriteFile = 30005;
inline constexpr int WriteFailed = 30006;
inline constexpr int AskLocateDumpFile = 30007;
inline constexpr int AskSaveChanges = 30009;
inline constexpr int DropOneFile = 30011;
inline constexpr int MarkerLimit = 30012;
inline constexpr int NoFontSelected = 30013;
inline constexpr int AskNewWorkOrSwapDump = 30014;
inline constexpr int MoveBeforeFileStart = 30015;
inline constexpr int MoveOntoPrevious = 30016;
inline constexpr int MovePastFileEnd = 30017;
inline constexpr int MoveOntoNext = 30018;
inline constexpr int AskClearMarker = 30019;
inline constexpr int AskClearAllMarkers = 30020;
inline constexpr int AskRecolorAll = 30021;
inline constexpr int MarkerOverlap = 30022;
inline constexpr int AskOverwriteRemark = 30023;
inline constexpr int NotFound = 30024;
inline constexpr int AskPadHexDigit = 30025;
inline constexpr int EnterSearchText = 30026;
inline constexpr int EnterHex = 30027;
inline constexpr int SavedMarkerFile = 30029;
inline constexpr int AskShowSavedFolder = 30030;
inline constexpr int BulkTagMismatch = 30031;
inline constexpr int OffsetPastEnd = 30032;
inline constexpr int AskRemoveRecent = 30033;
inline constexpr int FolderRefused = 30034;
inline constexpr int AskWriteRow = 30035;
inline constexpr int AskReplaceAll = 30036;
inline constexpr int ScratchPathFailed = 30037;
inline constexpr int ScratchCopyFailed = 30038;
inline constexpr int PatternLongerThanFile = 30039;
inline constexpr int ReplaceDone = 30040;
inline constexpr int HitDiffersFromPattern = 30041;
inline constexpr int AskReplaceOtherLength = 30042;
inline constexpr int AskReplaceHit = 30043;
inline constexpr int ReadFailed = 30044;
inline constexpr int NoOccurrences = 30045;
inline constexpr int TextTooLong = 30046;
inline constexpr int AskOverwriteMarkers = 30047;
inline constexpr int FileManagerFailed = 30048;
inline constexpr int PathTooLong = 30049;
inline constexpr int CrcReport = 30050;
inline constexpr int CharTableFull = 30065;
inline constexpr int RecoveredMarkers = 30100;
inline constexpr int ChangedWhileCopying = 30111;
inline constexpr int DumpFileChanged = 30220;
inline constexpr int RewriteBusy = 30112;
inline constexpr int BackupFailed = 30113;
inline constexpr int InterruptedRewrite = 30114;
inline constexpr int AskRemoveLeftovers = 30115;
inline constexpr int DumpFileNotATarget = 30120;
inline constexpr int MarkerFileNotATarget = 30121;
// These texts begin with a particle, so callers put the named characters, remark tail or bytes
// before them to form the sentence.
inline constexpr int AskReplaceUnheld = 30130;
inline constexpr int UnheldLeftOut = 30131;
inline constexpr int AskCutRemark = 30132;
inline constexpr int PastedBytesLeftOver = 30133;
inline constexpr int MoveAmountOutOfRange = 30140;
inline constexpr int LastMarkerOutOfRange = 30141;
inline constexpr int InspectNotANumber = 30150;
inline constexpr int InspectOutOfRange = 30151;
inline constexpr int InspectFileChanged = 30152;
inline constexpr int ChangedWhileReplacing = 30170;
inline constexpr int AskTakeBackRewrite = 30180;
inline constexpr int NoRewriteBackup = 30181;
inline constexpr int CannotTakeBackRewrite = 30182;
inline constexpr int CoverageLabel = 30193;
inline constexpr int ManualMissing = 30164;
inline constexpr int ManualBaseName = 30165;
inline constexpr int AskRefindMarkers = 30250;
inline constexpr int RefoundLeftInPlace = 30252;
inline constexpr int ExtensionTruncated = 30360;
inline constexpr int ExtensionChecksumWrong = 30361;
inline constexpr int ExtensionMalformed = 30362;
inline constexpr int ExtensionOfLaterVersion = 30363;
inline constexpr int WideMarkersUnread = 30364;
inline constexpr int FingerprintUnread = 30365;
inline constexpr int AskOverwriteUnreadExtension = 30366;
inline constexpr int MarkersOlderReadersMiss = 30367;
inline constexpr int MarkersOlderReadersMissTip = 30368;
// The version history lies in 30200 to 30209, ten entries, each present in the table; a walk from
// HistoryOldest to HistoryNewest visits every one in order.
inline constexpr int HistoryOldest = 30200;
inline constexpr int HistoryNewest = 30209;
inline constexpr int DumpFileReadOnly = 30300;
inline constexpr int AskWriteValue = 30301;
inline constexpr int WrittenBytesChanged = 30302;
inline constexpr int ByteStepsForgotten = 30303;
inline constexpr int KsyTooLarge = 30271;
inline constexpr int KsyRefused = 30272;
// These texts begin with a space, so a count is put before each, as in "12 個のマーカを配置しました".
inline constexpr int KsyMarkersLaid = 30273;
inline constexpr int KsyFieldsOverlapping = 30274;
inline constexpr int KsyFieldsOverCapacity = 30275;
inline constexpr int KsyNotesHeading = 30276;
inline constexpr int KsyAskPastMismatch = 30340;
inline constexpr int NoGapAfter = 30380;
inline constexpr int NoGapBefore = 30381;
inline constexpr int MarkersHoldNoBytes = 30382;
inline constexpr int MarkersCutShortAtEnd = 30383;
inline constexpr int MarkerPastEnd = 30384;
inline constexpr int MarkerOverEnd = 30385;
inline constexpr int ProgramName = 57344;
} // namespace msg

// Text of a string-table entry (UTF-8), or an empty view when the table has no such id.
[[nodiscard]] std::string_view stringText(int id);
// Tells an absent id from an entry with empty text, which stringText returns alike as an empty
// view.
[[nodiscard]] bool hasString(int id);
// Every id of the table, ascending.
[[nodiscard]] std::vector<int> stringIds();

// Tooltip parts of a command prompt "description\ntitle"; a prompt without "\n" is a title only.
struct CommandPrompt {
    // Both views point into the prompt given to splitPrompt and are valid only as long as it is.
    std::string_view description;
    std::string_view title;
};
// Cuts at the first '\n': "a\nb\nc" gives description "a" and title "b\nc"; "\r" stays inside the
// description.
[[nodiscard]] CommandPrompt splitPrompt(std::string_view prompt);

} // namespace byzel
