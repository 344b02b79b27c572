#include "core/search/rewritetakeback.h"

#include "core/dumpfile/backup.h"
#include "core/dumpfile/rewritelock.h"
#include "core/search/dumprewriter.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "core/workflow/documentworkflow.h"
#include "core/workflow/work.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace byzel {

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
    if (showMessage(m_ui, msg::AskTakeBackRewrite, backup + "\n", BoxStyle::YesNo) != Yes)
        return false;
    // No background copy may go on reading the file whose name is about to change hands.
    if (!m_workflow.finishDumpCopy(m_runner))
        return false;
    RewriteLock lock;
    if (!lockDumpFile(lock))
        return false;
    // In the dump file's place the backup keeps the file's permissions.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        (void)::chmod(backup.c_str(), st.st_mode & 07777);
    // One exchange of the two names: at no moment is either content without one.
    if (::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        showMessage(m_ui, msg::WriteFailed, path + "\n", BoxStyle::Error);
        return false;
    }
    lock.unlock();
    reload();
    return true;
}

} // namespace byzel
