/*
 * Start-up steps for both the window and the command-line runs. The first argument becomes an
 * absolute, normalised path. prepareStart refuses a folder before any window exists.
 * openStartingWork chooses between reopening the last marker file, loading a named marker file,
 * and opening any other file as the dump file of a new work. The two tell functions report what
 * earlier runs left behind, one information box per item.
 */
#include "program/startup.h"

#include "app/byzelapp.h"
#include "core/dumpfile/workfolder.h"
#include "core/markerfile/headerblock.h"
#include "core/text/messages.h"
#include "core/workflow/recentfiles.h"
#include "core/workflow/recovery.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace byzel {
namespace {

// The named file as an absolute path, so nothing depends on the current folder later. The
// shell has already split the command line: a name holding blanks or quotes is one argument.
std::string startingPath(const std::vector<std::string>& arguments) {
    // No argument, or an empty one, means no file is named; callers take the empty result that
    // way.
    if (arguments.empty() || arguments.front().empty())
        return {};
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(arguments.front(), ec);
    // If absolute fails, the argument is used as given; lexically_normal folds "a/./b/../c" to
    // "a/c" without touching the disk.
    return ec ? arguments.front() : absolute.lexically_normal().string();
}

bool isFolder(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder; a path that does not exist is
    // not a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool prepareStart(ByzelApp& app, const std::vector<std::string>& arguments) {
    // This runs before the folder check, so even a refused start tidies the recent list.
    app.recentFiles().removeNonMarkerFiles();
    if (isFolder(startingPath(arguments))) {
        showMessage(app.ui(), msg::FolderRefused, {}, BoxStyle::Information);
        return false;
    }
    return true;
}

void tellRecoveredMarkers(ByzelApp& app) {
    for (const std::string& path : takeRecoveryFiles(app.settings())) {
        std::error_code ec;
        // An error while checking counts as missing; the error_code overload keeps exists from
        // throwing.
        if (std::filesystem::exists(path, ec))
            showMessage(app.ui(), msg::RecoveredMarkers, path + "\n", BoxStyle::Information);
    }
}

void tellInterruptedRewrites(ByzelApp& app, const std::vector<InterruptedRewrite>& interrupted) {
    for (const InterruptedRewrite& rewrite : interrupted)
        showMessage(app.ui(), msg::InterruptedRewrite,
                    rewrite.dumpPath + "\nバックアップ: " + rewrite.backupPath + "\n",
                    BoxStyle::Information);
}

bool openStartingWork(ByzelApp& app, const std::vector<std::string>& arguments) {
    const std::string path = startingPath(arguments);
    if (path.empty()) {
        // A value of 1 reopens entry 0 of the recent list, the most recent one.
        if (app.settings().readInt(section::Settings, key::OpenLast) == 1)
            app.workflow().openRecentFile(0);
        return true;
    }
    if (hasMarkerFileExtension(path)) {
        app.workflow().loadMarkerFile(path);
        return true;
    }
    // The length limit is checked only for files that are not marker files.
    if (storedPathLength(path) > kMaxStoredPathBytes) {
        showMessage(app.ui(), msg::PathTooLong, path + "\n", BoxStyle::Error);
        return false;
    }
    app.workflow().openAsNewWork(path);
    return true;
}

} // namespace byzel
