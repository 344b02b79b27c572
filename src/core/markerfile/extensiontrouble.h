#pragma once

#include "core/markerfile/extensionblock.h"

#include <string>

namespace byzel {

class UiPort;

// What of a marker file's extension block a read could not take over. The records are read
// whatever follows them, so damage there never locks the user out of the markers they hold.
struct ExtensionTrouble {
    // The block as found; Absent and Sound are no trouble by themselves.
    ExtensionState block = ExtensionState::Absent;
    // Of a sound block: the section of wide markers was malformed or came twice, so only the
    // markers of the records were read.
    bool wideMarkersLost = false;
    // The fingerprint was malformed, came twice or does not fit the markers read (as when the
    // wide markers were lost).
    bool fingerprintLost = false;

    // Whether markers or a block this version cannot read stay behind in the file: a save over
    // it drops them. A lost fingerprint alone leaves nothing the work could use.
    [[nodiscard]] bool leavesContentUnread() const;
    [[nodiscard]] bool any() const { return leavesContentUnread() || fingerprintLost; }
};

// Tells what of the extension block of the marker file at path could not be read
// (msg::ExtensionTruncated to msg::FingerprintUnread, the path in front), when anything could not.
void tellExtensionTrouble(UiPort& ui, const std::string& path, const ExtensionTrouble& trouble);

} // namespace byzel
