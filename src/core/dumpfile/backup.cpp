#include "core/dumpfile/backup.h"

#include "core/dumpfile/filecopy.h"
#include "core/dumpfile/replacingfile.h"
#include "core/dumpfile/uniquefd.h"
#include "core/ui/savetarget.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {

std::string backupPathFor(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos)
        return {};
    const std::string_view folder = path.substr(0, separator + 1);
    const std::string_view name = path.substr(separator + 1);
    std::string backup(folder);
    if (auto dot = name.rfind('.'); dot != std::string_view::npos)
        backup.append(name.substr(0, dot)).append("_Back").append(name.substr(dot));
    else
        backup.append(name).append("_Back");
    return backup;
}

namespace {

// Gives the data of the file at path a second name beside backup.
bool linkBeside(const std::string& path, const std::string& backup, std::string& passingPath) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        passingPath = tempNameBeside(backup, attempt);
        // A dump path that is a link to the file names the file's data, not the link.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, passingPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    passingPath.clear();
    return false;
}

// Copies the data of the file at path to a new file beside backup, on disk when done.
bool copyBeside(const std::string& path, const std::string& backup, std::string& passingPath) {
    UniqueFd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!source.valid() || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    UniqueFd copy(createTempBeside(backup, st.st_mode & 0777, passingPath));
    if (!copy.valid()) {
        passingPath.clear();
        return false;
    }
    // The backup is what is left should the rewrite that follows go wrong: make it durable.
    if (copyFileData(source.get(), copy.get()) && ::fsync(copy.get()) == 0 && copy.close())
        return true;
    ::unlink(passingPath.c_str());
    passingPath.clear();
    return false;
}

} // namespace

bool PendingBackup::prepare(const std::string& path, Kind kind) {
    discard();
    m_path = path;
    m_backupPath = backupPathFor(path);
    m_committed = false;
    // A folder in the backup's place could never take its name: known before any copying.
    struct stat st;
    if (m_backupPath.empty() || (::lstat(m_backupPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return false;
    m_secondName =
        kind == Kind::SecondNameWherePossible && linkBeside(path, m_backupPath, m_passingPath);
    return m_secondName || copyBeside(path, m_backupPath, m_passingPath);
}

bool PendingBackup::commit() {
    if (m_passingPath.empty())
        return false;
    if (::rename(m_passingPath.c_str(), m_backupPath.c_str()) != 0) {
        discard();
        return false;
    }
    // An older backup that already named the same data makes the rename do nothing.
    if (nameTaken(m_passingPath))
        ::unlink(m_passingPath.c_str());
    m_passingPath.clear();
    m_committed = true;
    return true;
}

void PendingBackup::withdraw() {
    if (m_committed && m_secondName && sameFile(m_backupPath, m_path))
        ::unlink(m_backupPath.c_str());
    m_committed = false;
}

UniqueFd PendingBackup::openMade() const {
    const std::string& name = m_committed ? m_backupPath : m_passingPath;
    return UniqueFd(name.empty() ? -1 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

void PendingBackup::discard() {
    // Cleaning up must not hide why the backup failed.
    const int error = errno;
    if (!m_passingPath.empty())
        ::unlink(m_passingPath.c_str());
    m_passingPath.clear();
    errno = error;
}

} // namespace byzel
