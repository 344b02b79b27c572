/*
 * Lists the temporary files that dead writers left beside a path. It walks the path's folder,
 * keeps names of the form .byzel-digits-digits.tmp, and takes only regular files on which a shared
 * lock is granted at once, since a live writer holds an exclusive one. Results come oldest first
 * by modification second.
 */
#include "core/dumpfile/leftovers.h"

#include "core/dumpfile/uniquefd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace byzel {
namespace {

// ".byzel-PID-ATTEMPT.tmp", as tempNameBeside makes them.
bool isTempName(std::string_view name) {
    constexpr std::string_view prefix = ".byzel-";
    constexpr std::string_view suffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    // Each side of the dash needs one or more digits, so ".byzel--1.tmp" and ".byzel-12.tmp" are
    // turned down.
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) &&
           digits(middle.substr(dash + 1));
}

struct Found {
    Leftover leftover;
    std::int64_t modified = 0;
};

} // namespace

std::vector<Leftover> findLeftoversBeside(const std::string& path) {
    const auto slash = path.rfind('/');
    // A path without a slash is taken to lie in the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::vector<Found> found;
    std::error_code ec;
    // An error ends the walk quietly, and what was found so far is still returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!isTempName(it->path().filename().string()))
            continue;
        const std::string candidate = it->path().string();
        // O_NOFOLLOW skips symbolic links, and O_NONBLOCK keeps a pipe by that name from hanging
        // the open.
        UniqueFd fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
            continue;
        found.push_back({{candidate, st.st_size}, st.st_mtim.tv_sec});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.modified < b.modified; });
    std::vector<Leftover> leftovers;
    for (Found& f : found)
        leftovers.push_back(std::move(f.leftover));
    return leftovers;
}

} // namespace byzel
