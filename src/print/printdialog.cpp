/*
 * Runs the print dialog: it builds the controls, fills them from the stored print settings, and
 * redraws a shrunk picture of the current page whenever the paper, orientation, margins or font
 * size change. m_loaded stays false while loadSettings fills the fields, so the change handlers
 * neither write settings nor draw until the constructor's final updatePaper. Margins, orientation,
 * paper and font size go into the shared settings as soon as they change; done stores the range,
 * page count, paper and orientation however the dialog closes. The OK button either prints, to the
 * printer or to a PDF file when the output format is PDF, or exports the dump list as text.
 */
#include "print/printdialog.h"

#include "app/listingfont.h"
#include "app/printsource.h"
#include "core/dumplist/dumpexport.h"
#include "core/settings/settings.h"
#include "core/workflow/workfiles.h"
#include "print/marginbox.h"
#include "print/papercodes.h"
#include "print/printjob.h"
#include "print/printpreviewarea.h"
#include "print/printprogress.h"
#include "tools/showfolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace byzel {
namespace {

// Pixel size of the preview area, which the preview image takes as its own size.
constexpr QSize kPreviewSize(320, 360);

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The system's default printer; without one, Qt's PDF output.
std::unique_ptr<QPrinter> defaultPrinter() {
    // Only when there is no default printer and no printer at all does the dialog fall back to
    // Qt's PDF output; printsToPdf later tells the two cases apart by this output format.
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }
    return std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
}

} // namespace

PrintDialog::PrintDialog(PrintSource& source, QWidget* parent)
    : QDialog(parent), m_source(source), m_printer(defaultPrinter()) {
    // The order matters: redrawPreview returns early until m_loaded is set, so the single first
    // draw in updatePaper comes after every field holds its stored value.
    setWindowTitle(QStringLiteral("印刷"));
    buildControls();
    loadSettings();
    m_loaded = true;
    updatePaper();
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::buildControls() {
    m_area = new PrintPreviewArea(kPreviewSize, this);

    m_printerName = new QLabel(this);
    m_setup = new QPushButton(QStringLiteral("設定(&P)"), this);
    m_portrait = new QRadioButton(QStringLiteral("縦"), this);
    m_landscape = new QRadioButton(QStringLiteral("横"), this);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    m_paperName = new QLabel(QStringLiteral("A4"), this);
    // Placeholders; updatePaper replaces both texts before the dialog is shown.
    m_paperSize = new QLabel(QStringLiteral("? X ? ﾐﾘ"), this);

    auto* printerBox = new QGroupBox(QStringLiteral("プリンタ"), this);
    auto* printerGrid = new QGridLayout(printerBox);
    printerGrid->addWidget(m_printerName, 0, 0, 1, 2);
    printerGrid->addWidget(m_setup, 0, 2);
    printerGrid->addWidget(m_portrait, 1, 0);
    printerGrid->addWidget(m_landscape, 1, 1);
    printerGrid->addWidget(m_paperName, 2, 0, 1, 3);
    printerGrid->addWidget(m_paperSize, 3, 0, 1, 3);

    m_fontSize = new QComboBox(this);
    // onFontSizeChosen uses the combo index directly into kPrintFontSizes, so the items must stay
    // in this order.
    for (int size : kPrintFontSizes)
        m_fontSize->addItem(QString::number(size));
    m_fontName = new QLabel(this);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontName);
    fontRow->addWidget(m_fontSize);
    fontRow->addWidget(new QLabel(QStringLiteral("p"), this));
    fontRow->addStretch();

    m_all = new QRadioButton(QStringLiteral("すべて(&A)"), this);
    m_currentPage = new QRadioButton(QStringLiteral("現在の頁(&N)"), this);
    m_followingPages = new QRadioButton(QStringLiteral("現在の頁から指定頁数(&M)"), this);
    auto* ranges = new QButtonGroup(this);
    for (QRadioButton* b : {m_all, m_currentPage, m_followingPages})
        ranges->addButton(b);
    m_pageCount = new QSpinBox(this);
    // The "(2-10)" label beside the field is plain text, separate from kMinPageCount and
    // kMaxPageCount.
    m_pageCount->setRange(kMinPageCount, kMaxPageCount);
    auto* rangeBox = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto* rangeGrid = new QGridLayout(rangeBox);
    rangeGrid->addWidget(m_all, 0, 0, 1, 4);
    rangeGrid->addWidget(m_currentPage, 1, 0, 1, 4);
    rangeGrid->addWidget(m_followingPages, 2, 0, 1, 4);
    rangeGrid->addWidget(new QLabel(QStringLiteral("頁数："), this), 3, 1);
    rangeGrid->addWidget(m_pageCount, 3, 2);
    rangeGrid->addWidget(new QLabel(QStringLiteral("(2-10)"), this), 3, 3);

    m_top = new MarginBox(MarginSide::Top, this);
    m_bottom = new MarginBox(MarginSide::Bottom, this);
    m_left = new MarginBox(MarginSide::Left, this);
    m_right = new MarginBox(MarginSide::Right, this);
    auto* marginBox = new QGroupBox(QStringLiteral("4 余白：(max 50mm)"), this);
    auto* marginGrid = new QGridLayout(marginBox);
    marginGrid->addWidget(new QLabel(QStringLiteral("上"), this), 0, 0);
    marginGrid->addWidget(m_top, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("下"), this), 0, 2);
    marginGrid->addWidget(m_bottom, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("左"), this), 1, 0);
    marginGrid->addWidget(m_left, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("右"), this), 1, 2);
    marginGrid->addWidget(m_right, 1, 3);

    m_fileOutput = new QCheckBox(QStringLiteral("ファイル出力(&F) ["), this);
    m_dumpOnly = new QCheckBox(QStringLiteral("ダンプのみ(&D) ]"), this);
    // Dump-only applies only to file output, so it stays disabled until onFileOutputToggled turns
    // it on.
    m_dumpOnly->setEnabled(false);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(m_fileOutput);
    outputRow->addWidget(m_dumpOnly);
    outputRow->addStretch();

    m_ok = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")),
                           QStringLiteral("印刷実行(&W)"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("中止(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* controls = new QVBoxLayout;
    controls->addWidget(printerBox);
    controls->addLayout(fontRow);
    controls->addWidget(rangeBox);
    controls->addWidget(marginBox);
    controls->addLayout(outputRow);
    controls->addStretch();
    controls->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_area, 0, Qt::AlignTop);
    layout->addLayout(controls);

    // Names for tests and accessibility tools.
    m_fontName->setObjectName("fontName");
    m_fontSize->setObjectName("fontSize");
    m_top->setObjectName("marginTop");
    m_bottom->setObjectName("marginBottom");
    m_left->setObjectName("marginLeft");
    m_right->setObjectName("marginRight");
    m_fileOutput->setObjectName("fileOutput");
    m_dumpOnly->setObjectName("dumpOnly");
    m_ok->setObjectName("ok");
    m_cancel->setObjectName("cancel");
    m_all->setObjectName("rangeAll");
    m_currentPage->setObjectName("rangePage");
    m_followingPages->setObjectName("rangePages");
    m_pageCount->setObjectName("pageCount");

    connect(m_setup, &QPushButton::clicked, this, &PrintDialog::onSetup);
    // Orientation codes as stored in the print settings: 1 portrait, 2 landscape.
    connect(m_portrait, &QRadioButton::clicked, this, [this] { setOrientation(1); });
    connect(m_landscape, &QRadioButton::clicked, this, [this] { setOrientation(2); });
    // activated fires only on a user's choice, not on setCurrentIndex, so loadSettings does not
    // write the size back.
    connect(m_fontSize, &QComboBox::activated, this, &PrintDialog::onFontSizeChosen);
    for (MarginBox* box : {m_top, m_bottom, m_left, m_right})
        connect(box, &QSpinBox::valueChanged, this, &PrintDialog::onMarginChanged);
    connect(m_fileOutput, &QCheckBox::toggled, this, &PrintDialog::onFileOutputToggled);
    connect(m_ok, &QPushButton::clicked, this, &PrintDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintDialog::loadSettings() {
    const SettingsStore& s = m_source.settings();
    const PrintSettings& print = m_source.printSettings();
    // A stored code that maps to Custom leaves the printer's own paper size unchanged.
    if (const auto id = pageSizeForCode(print.paperSize); id != QPageSize::Custom)
        m_printer->setPageSize(QPageSize(id));
    // Any stored orientation other than 2 is treated as portrait.
    m_printer->setPageOrientation(print.orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    (print.orientation == 2 ? m_landscape : m_portrait)->setChecked(true);
    showPrinterName();

    // The numbers read here are the ones done writes from range(); any value other than 1 or 2, a
    // missing one included, selects the following pages.
    switch (s.readInt(section::Last, key::PrintRange)) {
    case 1:
        m_all->setChecked(true);
        break;
    case 2:
        m_currentPage->setChecked(true);
        break;
    default:
        m_followingPages->setChecked(true);
        break;
    }
    m_pageCount->setValue(s.readInt(section::Last, key::PageCount));
    const Margins stored = print.pageMargins();
    m_top->setValue(stored.top);
    m_bottom->setValue(stored.bottom);
    m_left->setValue(stored.left);
    m_right->setValue(stored.right);
    // fontSizeIndex turns the stored point size into a position in kPrintFontSizes.
    m_fontSize->setCurrentIndex(fontSizeIndex(s.readInt(section::Settings, key::FontSize)));
    showFontName();
}

void PrintDialog::showFontName() {
    // The stored face may be one this system lacks and stands another in for: name the one
    // that prints.
    m_fontName->setText(QFontInfo(createListingFont(m_source.settings(), fontPoints())).family());
}

void PrintDialog::showPrinterName() {
    m_printerName->setText(printsToPdf() ? QStringLiteral("PDF ファイル")
                                         : m_printer->printerName());
}

bool PrintDialog::printsToPdf() const {
    return m_printer->outputFormat() == QPrinter::PdfFormat;
}

ExportRange PrintDialog::range() const {
    if (m_all->isChecked())
        return ExportRange::WholeFile;
    if (m_followingPages->isChecked())
        return ExportRange::FollowingPages;
    return ExportRange::CurrentPage;
}

Margins PrintDialog::margins() const {
    return {m_top->value(), m_bottom->value(), m_left->value(), m_right->value()};
}

int PrintDialog::fontPoints() const {
    // The stored size, shared with the view; the list shows it when it offers it.
    const int points = m_source.settings().readInt(section::Settings, key::FontSize);
    // A stored size of zero or less falls back to 12 points.
    return points > 0 ? points : 12;
}

// A snapshot of the work, view position and chosen range at call time; printJob takes it before
// any file dialog opens.
PrintContent PrintDialog::content() const {
    const Work& work = m_source.work();
    return {.source = work.dump(),
            .markers = work.markers(),
            .remarkStart = m_source.view().remarkStart,
            .linkLines = work.header().linkLinesOn(),
            .topRow = m_source.view().topRow,
            .range = range(),
            .pageCount = m_pageCount->value()};
}

SheetLayout PrintDialog::sheet() const {
    const QPageLayout printer = m_printer->pageLayout();
    // Recomputed on each call from the current margins and font, so rowsPerPage and the preview
    // follow every change. For PDF output the layout first goes through pdfPageLayout.
    return layOutSheet(printsToPdf() ? pdfPageLayout(printer) : printer, margins(),
                       createListingFont(m_source.settings(), fontPoints()), fontPoints());
}

int PrintDialog::rowsPerPage() const {
    return sheet().rowsPerPage;
}

QSize PrintDialog::paperMillimetres() const {
    const int dpi = m_printer->resolution();
    // The page layout includes the orientation, so turning to landscape swaps the two figures.
    const QRect paper = m_printer->pageLayout().fullRectPixels(dpi);
    return {pixelsToMillimetres(paper.width(), dpi), pixelsToMillimetres(paper.height(), dpi)};
}

QString PrintDialog::paperNameText() const {
    return m_paperName->text();
}

QString PrintDialog::paperSizeText() const {
    return m_paperSize->text();
}

// The name comes from the stored paper code, and the dimensions from the printer's current layout.
void PrintDialog::updatePaper() {
    m_paperName->setText(fromUtf8(paperName(m_source.printSettings().paperSize)));
    const QSize mm = paperMillimetres();
    m_paperSize->setText(fromUtf8(paperSizeLabel(mm.width(), mm.height())));
    redrawPreview();
}

void PrintDialog::setOrientation(int orientation) {
    // Any value other than 2 is stored as 1. The radio button is set again because this can run
    // from code, not only from a click.
    m_source.printSettings().orientation = orientation == 2 ? 2 : 1;
    m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
    (orientation == 2 ? m_landscape : m_portrait)->setChecked(true);
    updatePaper();
}

void PrintDialog::redrawPreview() {
    if (!m_loaded)
        return;
    QImage image(m_area->size(), QImage::Format_RGB32);
    // A null image means the pixels could not be allocated; the preview is left as it was.
    if (image.isNull()) {
        showMessage(m_source.ui(), msg::NoMemory);
        return;
    }
    image.fill(Qt::white);
    const QSize paper = paperMillimetres();
    const PageRect page =
        layOutPreview(image.width(), image.height(), paper.width(), paper.height());
    QPainter painter(&image);
    const QRect picture(page.left, page.top, page.width, page.height);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(128, 128, 128));
    // The sheet's shadow: a grey rectangle 5 pixels down and right, then the white sheet drawn
    // over it.
    painter.drawRect(picture.translated(5, 5));
    painter.setBrush(Qt::white);
    painter.drawRect(picture);

    const Work& work = m_source.work();
    const SheetLayout sheet = this->sheet();
    if (work.isOpen() && !sheet.paper.isEmpty()) {
        // The page exactly as it prints, shrunk to the picture of the sheet.
        painter.translate(picture.topLeft());
        // Maps sheet units onto the picture: for example, a picture 200 pixels wide over a sheet
        // 800 units wide gives a scale of 0.25.
        painter.scale(double(picture.width()) / sheet.paper.width(),
                      double(picture.height()) / sheet.paper.height());
        // dumpOnly keeps its default of false here, so the preview always shows the remarks,
        // whatever the dump-only box says.
        DumpPageRenderer(sheet.font, sheet.origin, sheet.clip)
            .draw(painter, {work.dump(), work.markers(), m_source.view().topRow, sheet.rowsPerPage,
                            m_source.view().remarkStart, work.header().linkLinesOn()});
    }
    painter.end();
    m_preview = image;
    m_area->setPicture(m_preview);
}

void PrintDialog::onMarginChanged() {
    if (!m_loaded)
        return;
    // The program keeps the margins for the next run, whichever way the dialog closes.
    PrintSettings& print = m_source.printSettings();
    const Margins mm = margins();
    // All four margins are written together, whichever box changed.
    print.marginTop = mm.top;
    print.marginBottom = mm.bottom;
    print.marginLeft = mm.left;
    print.marginRight = mm.right;
    redrawPreview();
}

void PrintDialog::onFontSizeChosen(int index) {
    // A negative index means no item is chosen; nothing is written then.
    if (index < 0)
        return;
    // The view shares the size: it takes effect there too, even if the dialog is cancelled.
    m_source.settings().writeInt(section::Settings, key::FontSize,
                                 kPrintFontSizes[static_cast<size_t>(index)]);
    showFontName();
    redrawPreview();
}

void PrintDialog::onFileOutputToggled(bool on) {
    // One mnemonic in both modes, so that the key that printed a moment ago still runs the output.
    m_ok->setText(on ? QStringLiteral("ファイル出力実行(&W)") : QStringLiteral("印刷実行(&W)"));
    m_ok->setIcon(
        QIcon::fromTheme(on ? QStringLiteral("document-save") : QStringLiteral("document-print")));
    // Dump-only affects the text export alone, so it is enabled exactly while file output is on.
    m_dumpOnly->setEnabled(on);
}

void PrintDialog::onSetup() {
    QPageSetupDialog setup(m_printer.get(), this);
    // A cancelled setup leaves the printer and the settings untouched.
    if (setup.exec() != QDialog::Accepted)
        return;
    const QPageLayout layout = m_printer->pageLayout();
    // The chosen printer may differ from before, so its name is shown again along with the paper.
    m_source.printSettings().paperSize = codeForPageSize(layout.pageSize().id());
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    m_source.printSettings().orientation = landscape ? 2 : 1;
    (landscape ? m_landscape : m_portrait)->setChecked(true);
    showPrinterName();
    updatePaper();
}

void PrintDialog::onOk() {
    // Without an open file there is nothing to print or export, and the dialog stays open.
    if (!m_source.work().isOpen())
        return;
    if (m_fileOutput->isChecked()) {
        // File output never closes the dialog; printing closes it only when printJob goes through,
        // so cancelling the PDF file choice leaves it open.
        fileOutput();
        return;
    }
    if (printJob())
        accept();
}

bool PrintDialog::printJob() {
    const PrintContent job = content();
    PrintProgress progress(this, QStringLiteral("印刷しています..."));
    const ProgressFn step = progress.reporter();
    if (printsToPdf()) {
        FileDialogRequest request;
        request.title = "PDF ファイルに印刷";
        request.filter = "PDF ファイル(*.pdf)|*.pdf|すべてのファイル(*.*)|*.*||";
        request.defaultExtension = "pdf";
        request.proposedName = "DumpList.pdf";
        const std::string path = m_source.ui().chooseSaveFile(request);
        // A cancelled choice, or a path refused because it would replace one of the work's kept
        // files, ends the job before anything is written.
        if (path.empty() || !confirmSaveTarget(path, workFilesKept(m_source.work()), m_source.ui()))
            return false;
        // The PDF path lays out its own sheet from the page layout, margins and font, rather than
        // using sheet().
        printToPdf(path, m_printer->pageLayout(), margins(),
                   createListingFont(m_source.settings(), fontPoints()), fontPoints(), job,
                   m_source.ui(), step);
        return true;
    }
    // With full-page mode on, drawing coordinates start at the paper's corner, so the margins come
    // only from the sheet layout.
    m_printer->setFullPage(true);
    m_printer->setDocName(printDocumentName());
    printPages(*m_printer, sheet(), job, step);
    return true;
}

void PrintDialog::fileOutput() {
    FileDialogRequest request;
    request.title = "ダンプリストを保存するファイルを指定";
    request.filter = "ダンプリストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
    request.defaultExtension = "txt";
    request.proposedName = "DumpList.txt";
    // The file chooser opens at the last path saved to, and that path is stored before the export
    // runs, even if the export then fails.
    request.initialPath = m_source.settings().readText(section::Last, key::SaveFile);
    UiPort& ui = m_source.ui();
    const std::string path = ui.chooseSaveFile(request);
    // The export asks itself before it replaces another file.
    if (path.empty() || refuseKeptFile(path, workFilesKept(m_source.work()), ui))
        return;
    m_source.settings().writeText(section::Last, key::SaveFile, path);
    if (!exportText(path))
        return;
    redrawPreview();
    if (showMessage(ui, msg::AskShowSavedFolder, {}, BoxStyle::YesNo) == Yes)
        showFolder(path, ui);
}

bool PrintDialog::exportText(const std::string& path) {
    const Work& work = m_source.work();
    const DumpListData listed{work.dump(), work.markers(), m_source.view().remarkStart};
    PrintProgress progress(this, QStringLiteral("ダンプリストを保存しています..."));
    // The text is split into pages by the same rowsPerPage the printed pages use, so page counts
    // agree.
    return exportDumpListText(path, range(), m_pageCount->value(), rowsPerPage(),
                              m_dumpOnly->isChecked(), listed, m_source.view().topRow,
                              m_source.ui(), nullptr, progress.reporter());
}

// done runs for both accept and reject, so these settings are stored however the dialog closes.
void PrintDialog::done(int result) {
    SettingsStore& s = m_source.settings();
    s.writeInt(section::Last, key::PrintRange, static_cast<int>(range()));
    s.writeInt(section::Last, key::PageCount, m_pageCount->value());
    s.writeInt(section::Last, key::PaperSize, m_source.printSettings().paperSize);
    s.writeInt(section::Last, key::Orientation, m_source.printSettings().orientation);
    QDialog::done(result);
}

} // namespace byzel
