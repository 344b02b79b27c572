/*
 * Carries out the interface port with Qt dialogs: message boxes, open and save file choosers, the
 * colour picker and the refind review. Each dialog is parented to owner(), which prefers the
 * active modal widget, then the active window, then the fallback owner. Strings cross between the
 * core's UTF-8 std::string and QString through two local helpers. Both file choosers share one
 * setup, which converts the Windows-style filter through toQtFilter. They also share one runner,
 * which returns the chosen absolute path or an empty string.
 */
#include "app/qtuiport.h"

#include "app/colors.h"
#include "app/refinddialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <memory>

namespace byzel {
namespace {

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// An empty path gives an empty folder, so Qt picks its own. A folder path opens that folder; any
// other path, existing or not, opens its parent, so "a/b.mkg" starts in "a".
QString startFolder(const std::string& initialPath) {
    if (initialPath.empty())
        return {};
    QFileInfo info(fromUtf8(initialPath));
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* owner, const FileDialogRequest& request) {
    auto dialog =
        std::make_unique<QFileDialog>(owner, fromUtf8(request.title),
                                      startFolder(request.initialPath), toQtFilter(request.filter));
    // Qt adds the default suffix to a typed name that has none.
    if (!request.defaultExtension.empty())
        dialog->setDefaultSuffix(fromUtf8(request.defaultExtension));
    // The filter names already show their patterns, "マーカファイル(*.mkg)": Qt's own copy of
    // them would repeat it.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    return dialog;
}

std::string runFileDialog(QFileDialog& dialog) {
    // A cancelled dialog and a dialog with no selected file both give an empty string, which
    // callers read as no choice. Only the first selected file counts.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return toUtf8(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

} // namespace

QString toQtFilter(std::string_view windowsFilter) {
    // parseFileFilter yields name and pattern pairs. Each pair becomes "name (p1 p2)", and the
    // pairs are joined with ";;", the separator QFileDialog expects between filters.
    QStringList filters;
    for (const auto& f : parseFileFilter(windowsFilter)) {
        QStringList patterns;
        // "*.*" means every file on Windows; here it would miss names without a dot.
        for (const auto& p : f.patterns)
            patterns << (p == "*.*" ? QStringLiteral("*") : fromUtf8(p));
        filters << fromUtf8(f.name) + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

bool QtUiPort::reviewRefound(std::span<const MarkerRecord> markers,
                             std::span<const RefoundMarker> results, std::span<bool> accepted) {
    RefindDialog dialog(markers, results, accepted, owner());
    return dialog.exec() == QDialog::Accepted;
}

// The message id is not used, and without a listener the note is dropped.
void QtUiPort::tellInPassing(int, const std::string& text, const std::string& tip) {
    if (m_passingNoteListener)
        m_passingNoteListener(fromUtf8(text), fromUtf8(tip));
}

// May return null when nothing is active and no fallback owner was set; the dialog then has no
// parent.
QWidget* QtUiPort::owner() const {
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_fallbackOwner;
}

int QtUiPort::showMessageBox(int, const std::string& text, BoxStyle style) {
    QMessageBox box(owner());
    box.setWindowTitle(fromUtf8(stringText(msg::ProgramName)));
    box.setTextFormat(Qt::PlainText);
    box.setText(fromUtf8(text));

    // Each choice ties a standard button to its Japanese label and to the value returned to the
    // caller. One list therefore sets up the buttons, the default button, the escape button and
    // the mapping back.
    struct Choice {
        QMessageBox::StandardButton button;
        const char* label;
        int result;
    };
    std::vector<Choice> choices;
    switch (style) {
    case BoxStyle::Error:
        box.setIcon(QMessageBox::Critical);
        choices = {{QMessageBox::Ok, "OK", Ok}};
        break;
    case BoxStyle::Information:
        box.setIcon(QMessageBox::Information);
        choices = {{QMessageBox::Ok, "OK", Ok}};
        break;
    case BoxStyle::YesNo:
        box.setIcon(QMessageBox::Question);
        choices = {{QMessageBox::Yes, "はい(&Y)", Yes}, {QMessageBox::No, "いいえ(&N)", No}};
        break;
    case BoxStyle::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        choices = {{QMessageBox::Yes, "はい(&Y)", Yes},
                   {QMessageBox::No, "いいえ(&N)", No},
                   {QMessageBox::Cancel, "キャンセル", Cancel}};
        break;
    }
    for (const auto& c : choices)
        box.addButton(c.button)->setText(QString::fromUtf8(c.label));
    // The first choice is the default: OK or Yes.
    box.setDefaultButton(choices.front().button);
    // Closing the box answers like its last button: OK, No, or Cancel.
    box.setEscapeButton(choices.back().button);

    // exec returns the standard button pressed. A value that matches no choice falls back to the
    // last choice, the same answer as closing the box.
    const int pressed = box.exec();
    for (const auto& c : choices)
        if (pressed == c.button)
            return c.result;
    return choices.back().result;
}

std::string QtUiPort::chooseOpenFile(const FileDialogRequest& request) {
    auto dialog = makeFileDialog(owner(), request);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(*dialog);
}

std::string QtUiPort::chooseSaveFile(const FileDialogRequest& request) {
    auto dialog = makeFileDialog(owner(), request);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The callers ask about overwriting themselves, with the program's own message.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.proposedName.empty())
        dialog->selectFile(fromUtf8(request.proposedName));
    return runFileDialog(*dialog);
}

std::optional<ColorRef> QtUiPort::chooseColor(ColorRef initial) {
    // An invalid colour means the picker was cancelled, and becomes nullopt.
    QColor picked = QColorDialog::getColor(toQColor(initial), owner());
    if (!picked.isValid())
        return std::nullopt;
    return toColorRef(picked);
}

} // namespace byzel
