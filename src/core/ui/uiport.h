#pragma once

#include "core/base/types.h"
#include "core/text/messages.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace byzel {

struct MarkerRecord;
struct RefoundMarker;

// What a file chooser needs to know. Texts are UTF-8.
struct FileDialogRequest {
    std::string title;
    // Windows-style filter list, "name(*.ext)|*.ext|name2|*.a;*.b||".
    std::string filter;
    // Extension added when the user types a name without one; empty for none.
    std::string defaultExtension;
    // Folder (or a file whose folder) the chooser starts in; empty for the platform's choice.
    std::string initialPath;
    // File name proposed in a save chooser.
    std::string proposedName;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};
[[nodiscard]] std::vector<FileFilter> parseFileFilter(std::string_view filter);

// Every question, message, file chooser and colour chooser of the core goes through this
// interface, so that the desktop program shows real dialogs and tests answer from a script.
class UiPort {
public:
    virtual ~UiPort() = default;

    // Shows text (UTF-8) with the caption "Byzel"; returns the Button pressed.
    virtual int showMessageBox(int messageId, const std::string& text, BoxStyle style) = 0;
    // Full path chosen, or an empty string when the user cancelled.
    virtual std::string chooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::string chooseSaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<ColorRef> chooseColor(ColorRef initial) = 0;
    // Shows where the markers were found again (each result names its marker by index) and lets
    // the user take them. accepted comes in as proposed (found markers taken) and leaves as the
    // user chose. False when the user took nothing; a port that cannot show the list takes nothing.
    virtual bool reviewRefound(std::span<const MarkerRecord> markers,
                               std::span<const RefoundMarker> results, std::span<bool> accepted);
    // Tells text (UTF-8) in passing, where it does not stop the work (the status bar), with
    // tip (UTF-8) as its longer explanation; nothing is answered. A port without such a place
    // lets it go.
    virtual void tellInPassing(int messageId, const std::string& text, const std::string& tip);
};

// Shows string-table message id with lead text in front of it (a path and "\n", a count ...).
// Returns the button pressed, or NoButton without showing anything when the id has no text.
int showMessage(UiPort& ui, int id, std::string_view lead = {}, BoxStyle style = BoxStyle::Error);

} // namespace byzel
