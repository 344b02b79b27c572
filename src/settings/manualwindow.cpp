/*
 * Shows the program's PDF manual in a resizable dialog. showManual builds the file path from the
 * manual's base name in the program folder and tells the user through the UI port when no such
 * file exists. Otherwise it loads the file into a ManualWindow, whose QPdfView follows the
 * QPdfDocument the dialog owns, and runs that dialog maximised and modal.
 */
#include "settings/manualwindow.h"

#include "core/text/messages.h"
#include "core/ui/uiport.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace byzel {

ManualWindow::ManualWindow(const QString& title, QWidget* parent)
    : QDialog(parent), m_document(new QPdfDocument(this)) {
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    auto* view = new QPdfView(this);
    view->setDocument(m_document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

bool ManualWindow::load(const QString& path) {
    // Any load error other than None counts as failure; the document is a Qt child of the dialog
    // and goes with it.
    return m_document->load(path) == QPdfDocument::Error::None;
}

void showManual(UiPort& ui, const QString& programFolder, QWidget* parent) {
    const std::string_view base = stringText(msg::ManualBaseName);
    const QString title = QString::fromUtf8(base.data(), qsizetype(base.size()));
    // The base name serves as both the window title and the file name, so the title always matches
    // the file that was looked for.
    const QString path = QDir(programFolder).filePath(title + QStringLiteral(".pdf"));
    if (!QFileInfo(path).isFile()) {
        showMessage(ui, msg::ManualMissing, {}, BoxStyle::Information);
        return;
    }
    ManualWindow dialog(title, parent);
    if (!dialog.load(path)) {
        // A damaged file would otherwise open as an empty window.
        showMessage(ui, msg::OpenFailed, QDir::toNativeSeparators(path).toStdString() + "\n",
                    BoxStyle::Error);
        return;
    }
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace byzel
