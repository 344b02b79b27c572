/*
 * Works out where a marker file's dump file may lie. Absolute Unix stored paths are tried as they
 * stand. Relative ones are tried only by their last part beside the marker file. Anchored paths (a
 * drive, a server or a root) give a file name that is looked for in the marker file's folder and
 * then in the program's SampleData folder. The helpers drop duplicates while keeping first-found
 * order, which is the order the places are tried.
 */
#include "core/workflow/dumprelocation.h"

#include <filesystem>

namespace byzel {
namespace {

constexpr std::string_view kSampleFolder = "SampleData";

// The marker file's folder; a marker file named without one lies in the current directory.
std::string folderOf(std::string_view markerFilePath) {
    // An empty marker path gives no folder, so callers add no candidates from the marker folder.
    if (markerFilePath.empty())
        return {};
    std::error_code error;
    const auto absolute = std::filesystem::absolute(markerFilePath, error);
    // A path that cannot be made absolute also gives an empty folder.
    return error ? std::string{} : absolute.parent_path().string();
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // Adds a separator only when one is missing: joined("/a", "b") and joined("/a/", "b") both
    // give "/a/b", and an empty folder gives just "b".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The first occurrence wins, so a path keeps the earliest rank it was given.
void addOnce(std::vector<std::string>& list, std::string path) {
    for (const auto& p : list)
        if (p == path)
            return;
    list.push_back(std::move(path));
}

// The first entry's moved flag stays. A path already added as stored keeps moved false even when
// it turns up again as a moved candidate.
void addOnce(std::vector<DumpFilePlace>& list, std::string path, bool moved) {
    for (const auto& place : list)
        if (place.path == path)
            return;
    list.push_back({std::move(path), moved});
}

// The part of a stored path after its last "\" or "/", or all of it when there is none.
std::string_view lastPart(std::string_view storedPath) {
    // Both separator kinds count: "C:\work\data.bin" gives "data.bin", and "data.bin" comes back
    // whole.
    const auto separator = storedPath.find_last_of("\\/");
    return separator == std::string_view::npos ? storedPath : storedPath.substr(separator + 1);
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string storedFileName(std::string_view storedPath) {
    // A bare name gives empty: "data.bin" gives "", while "sub/data.bin" gives "data.bin".
    if (storedPath.find_first_of("\\/") == std::string_view::npos)
        return {};
    return std::string(lastPart(storedPath));
}

bool isAnchoredPath(std::string_view storedPath) {
    if (storedPath.starts_with('/') || storedPath.starts_with('\\'))
        return true;
    // A drive letter followed by a colon counts even without a separator, as in "C:data.bin".
    return storedPath.size() >= 2 && isAsciiLetter(storedPath[0]) && storedPath[1] == ':';
}

std::vector<std::string> movedDumpFileCandidates(const HeaderBlock& header,
                                                 std::string_view programFolder,
                                                 std::string_view markerFilePath) {
    std::vector<std::string> names;
    // Only anchored paths that have a folder part give names to search for elsewhere.
    for (const auto& stored : header.dumpPathCandidates())
        if (auto name = storedFileName(stored); !name.empty() && isAnchoredPath(stored))
            addOnce(names, std::move(name));

    std::vector<std::string> candidates;
    if (const auto markerFolder = folderOf(markerFilePath); !markerFolder.empty())
        for (const auto& name : names)
            addOnce(candidates, joined(markerFolder, name));
    // The sample folder comes after the marker folder, so a file beside the marker file is
    // preferred.
    if (!programFolder.empty())
        for (const auto& name : names)
            addOnce(candidates, joined(joined(programFolder, kSampleFolder), name));
    return candidates;
}

std::vector<DumpFilePlace> dumpFilePlaces(const HeaderBlock& header, std::string_view programFolder,
                                          std::string_view markerFilePath) {
    std::vector<DumpFilePlace> places;
    const std::string markerFolder = folderOf(markerFilePath);
    for (auto& stored : header.dumpPathCandidates()) {
        // Only paths rooted with '/' are tried in place; Windows-anchored paths cannot be opened
        // as they stand here.
        if (stored.starts_with('/')) {
            addOnce(places, std::move(stored), false);
        } else if (const auto name = lastPart(stored);
                   !isAnchoredPath(stored) && !name.empty() && !markerFolder.empty()) {
            addOnce(places, joined(markerFolder, name), false);
        }
    }
    // Moved candidates come last, each marked as moved unless the same path is already listed.
    for (auto& moved : movedDumpFileCandidates(header, programFolder, markerFilePath))
        addOnce(places, std::move(moved), true);
    return places;
}

} // namespace byzel
