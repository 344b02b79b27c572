/*
 * Judges and reports what a marker file read could not take over from its extension block.
 */
#include "core/markerfile/extensiontrouble.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"

namespace byzel {

bool ExtensionTrouble::leavesContentUnread() const {
    // Any block state other than Absent or Sound means the whole block went unread.
    return wideMarkersLost || (block != ExtensionState::Absent && block != ExtensionState::Sound);
}

void tellExtensionTrouble(UiPort& ui, const std::string& path, const ExtensionTrouble& trouble) {
    int id = 0;
    switch (trouble.block) {
    case ExtensionState::Truncated:
        id = msg::ExtensionTruncated;
        break;
    case ExtensionState::ChecksumWrong:
        id = msg::ExtensionChecksumWrong;
        break;
    case ExtensionState::Malformed:
        id = msg::ExtensionMalformed;
        break;
    case ExtensionState::LaterVersion:
        id = msg::ExtensionOfLaterVersion;
        break;
    case ExtensionState::Absent:
    case ExtensionState::Sound:
        // A damaged block is reported on its own; otherwise lost wide markers outrank a lost
        // fingerprint, and 0 leaves the user untold.
        id = trouble.wideMarkersLost   ? msg::WideMarkersUnread
             : trouble.fingerprintLost ? msg::FingerprintUnread
                                       : 0;
        break;
    }
    if (id != 0)
        showMessage(ui, id, path + "\n", BoxStyle::Information);
}

} // namespace byzel
