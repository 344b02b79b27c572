// Prints 200 pages of a large dump file with 5000 markers and their link lines to a PDF, then
// exports the whole file as text through the print dialog's file output, as a user would.
// Prints "pages print-ns export-ns".
// Usage: print_dump dump-file work-folder
#include "app/byzelapp.h"
#include "benchsetup.h"
#include "core/settings/memorysettings.h"
#include "core/text/sjis.h"
#include "guibench.h"
#include "print/printdialog.h"
#include "print/printjob.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The number of pages printed to the PDF, starting at the row the view shows.
constexpr int kPages = 200;

// Answers the print dialog's file chooser with one name and every question with Yes, No for
// showing the folder.
class BenchUi : public byzel::UiPort {
public:
    // The stored path is returned for every save request, so the print dialog's file output writes
    // there without a dialog.
    explicit BenchUi(std::string path) : m_path(std::move(path)) {}
    int showMessageBox(int id, const std::string&, byzel::BoxStyle) override {
        // Only the offer to show the saved folder is declined, so the export opens no folder; any
        // other question, such as replacing an existing file, is answered Yes.
        return id == byzel::msg::AskShowSavedFolder ? byzel::No : byzel::Yes;
    }
    std::string chooseOpenFile(const byzel::FileDialogRequest&) override { return {}; }
    std::string chooseSaveFile(const byzel::FileDialogRequest&) override { return m_path; }
    std::optional<byzel::ColorRef> chooseColor(byzel::ColorRef) override { return {}; }

private:
    std::string m_path;
};

// Marker i covers i*spacing up to i*spacing plus half the spacing; with a last offset of 5,000,000
// and 5000 markers the spacing is 1000, and marker 2 covers 2000 to 2500.
void layMarkers(byzel::MarkerTable& markers, byzel::Offset lastOffset) {
    const byzel::Offset spacing = lastOffset / byzel::MarkerTable::kCapacity;
    for (int i = 0; i < byzel::MarkerTable::kCapacity; ++i) {
        const int index = markers.append(i * spacing, i * spacing + spacing / 2,
                                         byzel::kStandardColors[static_cast<size_t>(i % 8)]);
        (void)markers.setRemark(
            index, *byzel::utf8ToCp932("領域 " + std::to_string(i + 1) + " のヘッダとデータ"));
    }
}

// The callable is run once, and only the steady-clock time around it is returned.
long long nanosecondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s dump-file work-folder\n", argv[0]);
        return 2;
    }
    bench::OffscreenApplication application(argc, argv);
    const std::string folder = argv[2];

    byzel::MemorySettingsStore settings;
    // The export through the dialog writes DumpList.txt into the work folder, because the UI hands
    // back this path.
    BenchUi ui(folder + "/DumpList.txt");
    byzel::ByzelApp app(settings, ui);
    if (!bench::openWithWorkingCopy(app.work().dump(), argv[1], ui))
        return 1;
    layMarkers(app.work().markers(), app.work().dump().lastOffset());
    app.work().header().linkLines = 1;
    // The view starts halfway through the rows, with remarks listed from the middle of the table,
    // so the printed pages show markers and their link lines.
    app.view().topRow = app.work().dump().totalRows() / 2;
    app.view().remarkStart = byzel::MarkerTable::kCapacity / 2;

    // The font size is read from the in-memory settings so the PDF uses the listing font the
    // program would use.
    const int points = settings.readInt(byzel::section::Settings, "FontSize");
    const byzel::PrintContent content{.source = app.work().dump(),
                                      .markers = app.work().markers(),
                                      .remarkStart = app.view().remarkStart,
                                      .linkLines = true,
                                      .topRow = app.view().topRow,
                                      .range = byzel::ExportRange::FollowingPages,
                                      .pageCount = kPages};
    byzel::PrintResult printed;
    // The result is kept from inside the timed call, so the timing covers only printing.
    const long long printNs = nanosecondsOf([&] {
        printed =
            byzel::printToPdf(folder + "/print.pdf", byzel::pdfPageLayout(9, 1), {},
                              byzel::createListingFont(settings, points), points, content, ui);
    });

    byzel::PrintDialog dialog(app);
    // The widgets are found by object name: "rangeAll" selects the whole file and "fileOutput"
    // sends it to a text file, so clicking "ok" runs the export.
    dialog.findChild<QRadioButton*>("rangeAll")->setChecked(true);
    dialog.findChild<QCheckBox*>("fileOutput")->setChecked(true);
    const long long exportNs =
        nanosecondsOf([&] { dialog.findChild<QPushButton*>("ok")->click(); });
    std::printf("%d %lld %lld\n", printed.pages, printNs, exportNs);
    // The exit status follows the PDF print outcome only; the export's outcome does not affect it.
    return printed.outcome == byzel::PrintOutcome::Printed ? 0 : 1;
}
