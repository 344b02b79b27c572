#include "core/rewrite/rewritetakeback.h"

#include "core/dumpfile/backup.h"
#include "core/dumpfile/rewritelock.h"
#include "core/rewrite/dumprewriter.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/work.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace byzel {
namespace {

// A file known by this one name only, so that a change of names moves its content with it and
// leaves nothing else behind.
bool plainFile(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

} // namespace

bool hasRewriteBackup(const std::string& dumpPath) {
    const std::string backup = backupPathFor(dumpPath);
    struct stat st {};
    return !backup.empty() && ::stat(backup.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DumpRewriter::takeBackLastRewrite() {
    const std::string path = m_work.dump().path();
    const std::string backup = backupPathFor(path);
    if (!hasRewriteBackup(path)) {
        showMessage(m_ui, msg::NoRewriteBackup, {}, BoxStyle::Information);
        return false;
    }
    if (refuseReadOnly())
        return false;
    if (showMessage(m_ui, msg::AskTakeBackRewrite, backup + "\n", BoxStyle::YesNo) != Yes ||
        !m_workflow.finishDumpCopy(m_runner))
        return false;
    RewriteLock lock;
    if (!lockDumpFile(lock) || m_workflow.reloadChangedDumpFile() || refuseReadOnly())
        return false;
    const std::int64_t sizeBefore = m_work.dump().size();
    // The two files swap names in one step: at no moment is either content without one. A
    // file with other names (or a link to one) would keep the rewritten content under those,
    // so it is left for the user to copy back.
    struct stat file {};
    struct stat kept {};
    if (!plainFile(path, file) || !plainFile(backup, kept) || file.st_dev != kept.st_dev) {
        showMessage(m_ui, msg::CannotTakeBackRewrite, backup + "\n", BoxStyle::Error);
        return false;
    }
    // In the dump file's place the backup takes the file's permissions.
    (void)::chmod(backup.c_str(), file.st_mode & 07777);
    if (::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        showMessage(m_ui, msg::CannotTakeBackRewrite, backup + "\n", BoxStyle::Error);
        return false;
    }
    lock.unlock();
    reload();
    forgetByteStepsIfResized(sizeBefore);
    return true;
}

} // namespace byzel
