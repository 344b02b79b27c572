/*
 * Converts remark text between the UTF-8 with "\n" that widgets use and the Shift-JIS with CR LF
 * that records hold. It also limits a remark to 239 bytes and asks the user before anything is
 * lost. remarkFromUserText and remarkCut produce the two values that confirmRemarkLoss reports on.
 */
#include "core/markers/remarktext.h"

#include "core/markers/markerrecord.h"
#include "core/text/sjis.h"
#include "core/ui/uiport.h"

namespace byzel {
namespace {

std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone LF gets a CR before it, while an LF already after a CR is left alone: "a\nb\r\nc"
        // becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

Cp932Conversion remarkFromUserText(std::string_view utf8) {
    return utf8ToCp932Replacing(withCrLf(utf8), "?");
}

std::string remarkToUtf8(std::string_view sjis) {
    std::string text = cp932ToUtf8(sjis);
    std::string out;
    out.reserve(text.size());
    // Drops each CR directly followed by LF; a lone CR is kept.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

SjisCut remarkCut(std::string_view sjis) {
    return cutSjis(sjis, kMaxRemarkBytes, kMaxRemarkBytes);
}

bool confirmRemarkLoss(UiPort& ui, const Cp932Conversion& remark, const SjisCut& cut) {
    // Unheld characters are asked about first, and a No there returns before the cut is shown.
    if (!remark.unheld.empty() &&
        showMessage(ui, msg::AskReplaceUnheld, characterNames(remark.unheld) + "\n",
                    BoxStyle::YesNo) != Yes)
        return false;
    // Without a cut, no second question is asked.
    return !cut.cuts() || showMessage(ui, msg::AskCutRemark, cutOffName(remark.bytes, cut) + "\n",
                                      BoxStyle::YesNo) == Yes;
}

} // namespace byzel
