/*
 * Decides whether a save may go to a path. A path that reaches one of the kept files, however it
 * is spelled, is refused with that file's message. An existing name is written over only after a
 * Yes to msg::AskOverwriteFile. sameFile compares the device and inode numbers that stat reports.
 */
#include "core/ui/savetarget.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"

#include <algorithm>
#include <sys/stat.h>

namespace byzel {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // An empty or missing path gives false, so a path not yet created never matches a kept file.
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool refuseKeptFile(const std::string& path, std::span<const KeptFile> kept, UiPort& ui) {
    const auto hit = std::find_if(kept.begin(), kept.end(),
                                  [&](const KeptFile& k) { return sameFile(path, k.path); });
    if (hit == kept.end())
        return false;
    // The path and a line break go in front of the kept file's own message.
    showMessage(ui, hit->refusal, path + "\n", BoxStyle::Error);
    return true;
}

bool confirmSaveTarget(const std::string& path, std::span<const KeptFile> kept, UiPort& ui) {
    if (refuseKeptFile(path, kept, ui))
        return false;
    // Anything with the name counts, a link that leads nowhere included.
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 ||
           showMessage(ui, msg::AskOverwriteFile, {}, BoxStyle::YesNo) == Yes;
}

} // namespace byzel
