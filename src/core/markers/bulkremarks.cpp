/*
 * Builds the bulk editor's text, with one tagged line per marker, and takes the edited lines back.
 * forEachRemarkToStore is the single walk shared by storeBulkRemarks and bulkRemarkLosses, so the
 * loss preview names exactly the lines a store would change and stops at the same wrong tag.
 * bulkRemarkCut decides in both places what a long remark keeps. confirmBulkLosses puts those
 * losses to the user, and a store is expected to follow only if it returns true.
 */
#include "core/markers/bulkremarks.h"

#include "core/text/sjis.h"
#include "core/ui/uiport.h"

#include <cstdio>
#include <functional>

namespace byzel {
namespace {

constexpr std::size_t kTagBytes = 6;
// A remark too long for the table keeps this many bytes.
constexpr std::size_t kCutRemarkBytes = 238;
// Lines a loss warning names, at most.
constexpr int kNamedLines = 10;

// Calls store with each line's index and remark whose tag is right, up to the first wrong tag,
// skipping remarks equal to the stored ones. Returns the index of the wrong line or -1.
int forEachRemarkToStore(const MarkerTable& markers, std::span<const std::string> lines,
                         const std::function<void(int, std::string_view)>& store) {
    for (int i = 0; i < markers.count(); ++i) {
        const std::string tag = bulkRemarkTag(i);
        // A missing line reads as empty, so with too few lines the walk stops at the first marker
        // without a line and reports it as wrong.
        const std::string_view line =
            i < static_cast<int>(lines.size()) ? std::string_view(lines[i]) : std::string_view();
        // A line shorter than six bytes never equals a tag and so counts as wrong.
        if (line.substr(0, kTagBytes) != tag)
            return i;
        const std::string_view remark = line.substr(kTagBytes);
        if (remark != markers[i].remarkText())
            store(i, remark);
    }
    return -1;
}

void addNamedLine(std::string& lead, int& named, int line, const std::string& name) {
    if (named == kNamedLines)
        lead += "…\n";
    if (named++ < kNamedLines)
        lead += bulkRemarkTag(line) + " " + name + "\n";
}

} // namespace

std::string bulkRemarkTag(int index) {
    char tag[16];
    // Tags are one-based: index 0 gives "[0001]".
    std::snprintf(tag, sizeof tag, "[%04d]", index + 1);
    return tag;
}

std::string bulkRemarkText(const MarkerTable& markers) {
    std::string text;
    // The 32 bytes per marker only presize the string; longer remarks make it grow.
    text.reserve(static_cast<std::size_t>(markers.count()) * 32);
    for (int i = 0; i < markers.count(); ++i) {
        text += bulkRemarkTag(i);
        text += markers[i].remarkText();
        text += "\r\n";
    }
    return text;
}

BulkStoreResult storeBulkRemarks(MarkerTable& markers, std::span<const std::string> lines) {
    BulkStoreResult result;
    result.wrongLine = forEachRemarkToStore(markers, lines, [&](int i, std::string_view remark) {
        // changed reflects setRemark's own answer, not merely that a remark differed.
        if (markers.setRemark(i, remark.substr(0, bulkRemarkCut(remark).kept)))
            result.changed = true;
    });
    return result;
}

SjisCut bulkRemarkCut(std::string_view remark) {
    return cutSjis(remark, kMaxRemarkBytes, kCutRemarkBytes);
}

BulkLosses bulkRemarkLosses(const MarkerTable& markers, std::span<const std::string> lines,
                            std::span<const std::vector<std::string>> unheld) {
    BulkLosses losses;
    int replacedLines = 0;
    int cutLines = 0;
    forEachRemarkToStore(markers, lines, [&](int i, std::string_view remark) {
        // A line past the end of unheld, or with an empty list, has nothing replaced.
        const bool replaced = i < static_cast<int>(unheld.size()) && !unheld[i].empty();
        if (replaced)
            addNamedLine(losses.replaced, replacedLines, i, characterNames(unheld[i]));
        const SjisCut cut = bulkRemarkCut(remark);
        if (cut.cuts())
            addNamedLine(losses.cut, cutLines, i, cutOffName(remark, cut));
        // The walk ascends, so firstLine is the lowest line with any loss.
        if ((replaced || cut.cuts()) && losses.firstLine < 0)
            losses.firstLine = i;
    });
    return losses;
}

bool confirmBulkLosses(UiPort& ui, const BulkLosses& losses) {
    // The replacement question comes first; refusing it returns false without asking about cuts.
    if (!losses.replaced.empty() &&
        showMessage(ui, msg::AskReplaceUnheld, losses.replaced, BoxStyle::YesNo) != Yes)
        return false;
    return losses.cut.empty() ||
           showMessage(ui, msg::AskCutRemark, losses.cut, BoxStyle::YesNo) == Yes;
}

} // namespace byzel
