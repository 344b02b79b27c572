#include "core/dumpfile/workfolder.h"

#include "core/dumpfile/filecopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace byzel {
namespace {

constexpr std::string_view kFolderPrefix = "Byzel-";
// Two paths and their ends; paths are far shorter.
constexpr std::size_t kMaxNoteBytes = 16384;
// mkdtemp replaces the six X with letters and digits.
constexpr std::size_t kFolderSuffixLength = 6;

bool isWorkFolderName(std::string_view name) {
    if (name.size() != kFolderPrefix.size() + kFolderSuffixLength ||
        !name.starts_with(kFolderPrefix))
        return false;
    const std::string_view suffix = name.substr(kFolderPrefix.size());
    return std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Makes the lock file of a new folder and takes its lock. It is locked under a passing name and
// only then given its own, so no starting program can find it unlocked and take the folder.
UniqueFd lockNewFolder(const std::string& folder) {
    const std::string passing = folder + "/" + std::string(kLockFileName) + ".new";
    const std::string named = folder + "/" + std::string(kLockFileName);
    UniqueFd fd(::open(passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename(passing.c_str(), named.c_str()) != 0) {
        ::unlink(passing.c_str());
        return {};
    }
    return fd;
}

// The note of a rewrite that never ended, read from a folder about to be removed.
std::optional<InterruptedRewrite> readRewriteNote(const std::string& folder) {
    const std::string note = folder + "/" + std::string(kRewriteNoteName);
    UniqueFd fd(::open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::string text(kMaxNoteBytes, '\0');
    const long n = readSome(fd.get(), text.data(), text.size());
    if (n <= 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    // Paths are bytes and may hold any but NUL.
    const auto split = text.find('\0');
    if (split == std::string::npos || text.back() != '\0')
        return std::nullopt;
    return InterruptedRewrite{text.substr(0, split),
                              text.substr(split + 1, text.size() - split - 2)};
}

bool removeIfStale(const std::string& folder, ReclaimedWorkFolders& reclaimed) {
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const std::string lock = folder + "/" + std::string(kLockFileName);
    // Without a lock file the folder is being made right now, or is not ours to judge.
    UniqueFd fd(::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    if (auto interrupted = readRewriteNote(folder))
        reclaimed.interrupted.push_back(std::move(*interrupted));
    // Removed while we hold the lock, so no other starting program judges it meanwhile. The
    // scratch copy goes too: the backup beside the dump file holds the same content.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return !ec;
}

// Makes the folder and those above it that are missing, for this user alone.
bool makeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !makeFolders(folder.parent_path()))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// A folder named by an environment variable; the XDG rules pass over one that is not absolute.
std::string absoluteFolderIn(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}

} // namespace

std::string temporaryRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

std::string rewriteNoteRoot() {
    if (const std::string state = absoluteFolderIn("XDG_STATE_HOME"); !state.empty())
        return state + "/byzel";
    if (const std::string home = absoluteFolderIn("HOME"); !home.empty())
        return home + "/.local/state/byzel";
    return temporaryRoot();
}

WorkFolder::WorkFolder() : WorkFolder(temporaryRoot()) {}

WorkFolder::WorkFolder(std::string root) : m_root(std::move(root)) {}

WorkFolder::~WorkFolder() {
    remove();
}

void WorkFolder::remove() {
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
    m_lock.reset();
}

bool WorkFolder::ensureFolder() {
    // A cleaner of the temporary folder may have taken the folder away during a long run.
    struct stat st;
    if (!m_folder.empty() && ::lstat(m_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    m_lock.reset();
    std::error_code ec;
    std::filesystem::path root = std::filesystem::absolute(m_root, ec);
    if (ec || !makeFolders(root))
        return false;
    std::string pattern = (root / (std::string(kFolderPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    m_lock = lockNewFolder(pattern);
    if (!m_lock.valid()) {
        std::filesystem::remove_all(pattern, ec);
        return false;
    }
    m_folder = std::move(pattern);
    return true;
}

std::string WorkFolder::filePath(std::string_view name) {
    if (!ensureFolder())
        return {};
    std::string path = m_folder;
    path.append("/").append(name);
    return path;
}

bool WorkFolder::noteRewrite(const std::string& dumpPath, const std::string& backupPath) {
    const std::string note = filePath(kRewriteNoteName);
    if (note.empty())
        return false;
    std::string text = dumpPath;
    text.append(1, '\0').append(backupPath).append(1, '\0');
    if (text.size() > kMaxNoteBytes)
        return false;
    UniqueFd fd(::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    // On disk before the dump file is touched, so that even a power cut leaves it.
    return fd.valid() && writeAll(fd.get(), text.data(), text.size()) && ::fsync(fd.get()) == 0 &&
           fd.close();
}

void WorkFolder::clearRewriteNote() {
    if (!m_folder.empty())
        ::unlink((m_folder + "/" + std::string(kRewriteNoteName)).c_str());
}

void WorkFolder::removeWorkFiles() {
    if (m_folder.empty())
        return;
    for (std::string_view name : {kWorkingCopyName, kScratchFileName}) {
        std::string path = m_folder;
        path.append("/").append(name);
        ::unlink(path.c_str());
    }
}

ReclaimedWorkFolders reclaimStaleWorkFolders() {
    ReclaimedWorkFolders reclaimed = reclaimStaleWorkFolders(temporaryRoot());
    if (const std::string notes = rewriteNoteRoot(); notes != temporaryRoot()) {
        ReclaimedWorkFolders more = reclaimStaleWorkFolders(notes);
        reclaimed.removed += more.removed;
        reclaimed.interrupted.insert(reclaimed.interrupted.end(), more.interrupted.begin(),
                                     more.interrupted.end());
    }
    return reclaimed;
}

ReclaimedWorkFolders reclaimStaleWorkFolders(const std::string& root) {
    ReclaimedWorkFolders reclaimed;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (isWorkFolderName(it->path().filename().string()) &&
            removeIfStale(it->path().string(), reclaimed))
            ++reclaimed.removed;
    }
    return reclaimed;
}

} // namespace byzel
