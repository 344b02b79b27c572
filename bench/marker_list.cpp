// Opens the marker management list on 5000 markers and clears 2500 checked ones, and opens it
// on a single marker as the anchor. Prints the times in nanoseconds, each the median of a few
// runs, each including the first paint of the list: "open clear anchor".
// Usage: marker_list temporary-folder
#include "core/dumpfile/workfolder.h"
#include "core/markers/markerrecord.h"
#include "core/text/sjis.h"
#include "core/workflow/work.h"
#include "markers/markerlistdialog.h"
#include "markers/markerlistmodel.h"

#include <QApplication>
#include <QImage>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Answers every question with Yes.
class YesUi : public byzel::UiPort {
public:
    // Every question is answered Yes, so any confirmation that clearing checked markers asks for
    // goes ahead without stopping the run; the file and colour choosers return empty values, so
    // nothing is chosen.
    int showMessageBox(int, const std::string&, byzel::BoxStyle) override { return byzel::Yes; }
    std::string chooseOpenFile(const byzel::FileDialogRequest&) override { return {}; }
    std::string chooseSaveFile(const byzel::FileDialogRequest&) override { return {}; }
    std::optional<byzel::ColorRef> chooseColor(byzel::ColorRef) override { return {}; }
};

// The table is emptied first, so each run starts from exactly count markers. Marker i covers
// offsets i*100 to i*100+50 (marker 3 covers 300 to 350), with colours cycling through the eight
// standard colours and a numbered Shift-JIS remark.
void layMarkers(byzel::MarkerTable& markers, int count) {
    markers.clear();
    for (int i = 0; i < count; ++i) {
        const int index = markers.append(i * 100, i * 100 + 50,
                                         byzel::kStandardColors[static_cast<size_t>(i % 8)]);
        (void)markers.setRemark(
            index, *byzel::utf8ToCp932("領域 " + std::to_string(i + 1) + " のヘッダとデータ"));
    }
}

using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// Only the list's viewport is drawn, so each timing includes the list's first paint and not the
// rest of the dialog.
void paint(byzel::MarkerListDialog& dialog, QImage& image) {
    dialog.list()->viewport()->render(&image);
}

// The vector is taken by value and sorted; with the five runs here, index 2 is the third of five.
long long median(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s temporary-folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    byzel::WorkFolder folder(argv[1]);
    byzel::Work work(folder);
    YesUi ui;
    const byzel::MarkerEditing editing{work, ui, {}};
    const byzel::MarkerToolHooks tools;
    QImage image(700, 440, QImage::Format_RGB32);

    std::vector<long long> opens, clears, anchors;
    // Five runs, so each printed figure is the middle of five timings.
    for (int run = 0; run < 5; ++run) {
        layMarkers(work.markers(), byzel::MarkerTable::kCapacity);
        // The clock starts before the dialog is built, so the open time covers building the list
        // from the full table as well as showing and painting it.
        auto start = Clock::now();
        byzel::MarkerListDialog dialog(editing, tools);
        dialog.show();
        paint(dialog, image);
        opens.push_back(nanoseconds(Clock::now() - start));

        // Rows 0, 2, 4 and so on are checked: half of the capacity, 2500 of 5000.
        for (int row = 0; row < byzel::MarkerTable::kCapacity; row += 2)
            dialog.model()->setChecked(row, true);
        start = Clock::now();
        dialog.run(byzel::MarkerListDialog::ClearChecked);
        paint(dialog, image);
        clears.push_back(nanoseconds(Clock::now() - start));
        // Exactly half the markers must remain, or the clear timing measured nothing, and the run
        // stops with status 1.
        if (work.markers().count() != byzel::MarkerTable::kCapacity / 2) {
            std::fprintf(stderr, "the checked markers were not cleared\n");
            return 1;
        }

        // A single marker gives the smallest list to open, timed the same way as the full one.
        layMarkers(work.markers(), 1);
        start = Clock::now();
        byzel::MarkerListDialog single(editing, tools);
        single.show();
        paint(single, image);
        anchors.push_back(nanoseconds(Clock::now() - start));
    }
    std::printf("%lld %lld %lld\n", median(opens), median(clears), median(anchors));
    return 0;
}
