// Clear all on 5000 markers as the undo history takes it: recording the step, undoing it and
// redoing it, against encoding the same work's marker file image in memory as the anchor.
// Prints the times in nanoseconds, each the median of a few runs: "record undo redo anchor".
// Usage: undo_history temporary-folder
#include "core/dumpfile/workfolder.h"
#include "core/markerfile/markerfile.h"
#include "core/text/sjis.h"
#include "core/workflow/work.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

long long median(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void layMarkers(byzel::MarkerTable& markers) {
    markers.clear();
    for (int i = 0; i < byzel::MarkerTable::kCapacity; ++i) {
        const int index = markers.append(i * 100, i * 100 + 50,
                                         byzel::kStandardColors[static_cast<size_t>(i % 8)]);
        (void)markers.setRemark(
            index, *byzel::utf8ToCp932("領域 " + std::to_string(i + 1) + " のヘッダとデータ"));
    }
}

template <typename F> long long timed(F&& f) {
    const auto start = Clock::now();
    f();
    return nanoseconds(Clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s temporary-folder\n", argv[0]);
        return 2;
    }
    byzel::WorkFolder folder(argv[1]);
    byzel::Work work(folder);
    std::vector<long long> records, undos, redos, anchors;
    std::size_t imageBytes = 0;
    for (int run = 0; run < 7; ++run) {
        layMarkers(work.markers());
        work.startHistory();
        anchors.push_back(timed([&] {
            imageBytes += byzel::encodeMarkerFile(work.header(), work.markers().records()).size();
        }));
        records.push_back(timed([&] {
            work.markers().clear();
            (void)work.recordStep("clear all");
        }));
        undos.push_back(timed([&] { (void)work.undo(); }));
        redos.push_back(timed([&] { (void)work.redo(); }));
        if (!work.markers().empty() || !work.history().canUndo()) {
            std::fprintf(stderr, "undo_history: the history did not come back to clear all\n");
            return 1;
        }
    }
    std::printf("%lld %lld %lld %lld\n", median(records), median(undos), median(redos),
                median(anchors));
    return imageBytes > 0 ? 0 : 1;
}
