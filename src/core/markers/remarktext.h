#pragma once

#include "core/text/sjis.h"
#include "core/text/textloss.h"

#include <string>
#include <string_view>

namespace byzel {

class UiPort;

// Remarks are Shift-JIS bytes with CR LF line breaks, as marker files written on Windows hold
// them; widgets and the clipboard speak UTF-8 with "\n".

// The remark for text typed or pasted by the user, with the characters that Shift-JIS cannot
// hold: each became "?", so the rest of the text is still kept. "\n" and "\r\n" become CR LF.
[[nodiscard]] Cp932Conversion remarkFromUserText(std::string_view utf8);
// The remark as widgets show it, line breaks as "\n".
[[nodiscard]] std::string remarkToUtf8(std::string_view sjis);
// How much of a text a remark holds: 239 bytes at most, cut at a character boundary.
[[nodiscard]] SjisCut remarkCut(std::string_view sjis);

// Asks before a remark is stored with "?" for characters that Shift-JIS cannot hold
// (msg::AskReplaceUnheld), then without the tail that cut takes off (msg::AskCutRemark), naming
// them. True when nothing is lost or the user agreed to all of it; on No nothing may be stored.
bool confirmRemarkLoss(UiPort& ui, const Cp932Conversion& remark, const SjisCut& cut = {});

} // namespace byzel
