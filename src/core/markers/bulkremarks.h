#pragma once

#include "core/markers/markertable.h"
#include "core/text/textloss.h"

#include <span>
#include <string>
#include <vector>

namespace byzel {

class UiPort;

// All remarks as one text for the bulk editor: per marker a line "[0001]remark\r\n" whose
// 6-byte tag ties the line to its marker number.
[[nodiscard]] std::string bulkRemarkTag(int index);
[[nodiscard]] std::string bulkRemarkText(const MarkerTable& markers);

struct BulkStoreResult {
    // Index of the first line whose tag is not its marker's, -1 when every line matched.
    int wrongLine = -1;
    // Whether at least one remark was stored.
    bool changed = false;
};

// Stores the remarks of the edited lines (Shift-JIS, without line ends), one per marker in
// table order, up to the first line with a wrong or missing tag. Equal remarks are skipped;
// text of 240 bytes or more is cut at a character boundary to at most 238 bytes. Lines after
// the last marker's are ignored.
BulkStoreResult storeBulkRemarks(MarkerTable& markers, std::span<const std::string> lines);

// What a store keeps of a line's remark: a remark of 240 bytes or more is cut between characters
// to at most 238 bytes.
[[nodiscard]] SjisCut bulkRemarkCut(std::string_view remark);

// What a store of the lines would lose, told before anything is stored: for each line whose
// remark would be stored, its tag and the characters that became "?" in it (unheld, one list
// per line) or the tail the length limit cuts off. The texts are the leads of the questions;
// empty when nothing is lost.
struct BulkLosses {
    std::string replaced;
    std::string cut;
    // The first line named, for the user to edit; -1 when none is.
    int firstLine = -1;
};
[[nodiscard]] BulkLosses bulkRemarkLosses(const MarkerTable& markers,
                                          std::span<const std::string> lines,
                                          std::span<const std::vector<std::string>> unheld);
// Asks whether to store with those losses (msg::AskReplaceUnheld, then msg::AskCutRemark); true
// when there are none or the user agreed to all of them.
bool confirmBulkLosses(UiPort& ui, const BulkLosses& losses);

} // namespace byzel
