#pragma once

#include <QSize>

#include <string>

namespace byzel {

// The largest picture a snapshot makes, in pixels each way: larger ones take seconds and
// gigabytes for a view nobody can take in.
inline constexpr int kMaxSnapshotSide = 8192;

// Paths are the bytes given on the command line.
struct SnapshotRequest {
    std::string outputPath;
    QSize size{1280, 800};
    int topRow = 0;
    std::string file;
};

// Renders the view of the file into a PNG without showing a window. The PNG replaces an
// earlier file of its name only once it is written completely, and never the file shown or
// its dump file. Returns the process's exit status; errors go to stderr.
int runSnapshot(const SnapshotRequest& request);

} // namespace byzel
