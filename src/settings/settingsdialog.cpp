/*
 * Edits the listing font and three switches kept in the settings store's Settings section. The
 * constructor builds the widgets, fills the face list from the families it is given, passed
 * through selectableFontNames, and then loads the stored values. accept writes all six values back
 * only when a face is picked. showSettings runs the dialog modally and, after a store, applies the
 * scroll bar side and lays out the dump view again.
 */
#include "settings/settingsdialog.h"

#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "core/settings/fontnamelist.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"
#include "view/dumpview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace byzel {
namespace {

// The spin box's range; the label beside the box spells out the same bounds in its own text, so it
// must change with these.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 36;

// Settings text is decoded as UTF-8 with its explicit size, so the conversion does not depend on a
// terminating null.
QString fromSetting(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

SettingsDialog::SettingsDialog(SettingsStore& settings, UiPort& ui, const QStringList& faces,
                               QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(ui), m_fontName(new QComboBox),
      m_fontSize(new QSpinBox), m_normal(new QRadioButton(tr("普通(&N)"))),
      m_bold(new QRadioButton(tr("太い(&B)"))),
      m_openLast(new QCheckBox(tr("起動時に前回のファイルを開く(&Z)"))),
      m_leftScrollBar(new QCheckBox(tr("垂直スクロールバーを左に表示(&L)"))),
      m_fingerprints(new QCheckBox(tr("マーカの再検出用に指紋を保存する(&F)"))) {
    setWindowTitle(tr("システム環境の設定"));

    m_fontName->setMaxVisibleItems(20);
    m_fontSize->setRange(kMinFontSize, kMaxFontSize);
    // Digits only; a number above 36 cannot be typed, one below 8 is raised to 8 on storing.
    m_fontSize->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    auto* fontGrid = new QGridLayout;
    fontGrid->addWidget(new QLabel(tr("フォント名：")), 0, 0);
    fontGrid->addWidget(m_fontName, 0, 1, 1, 3);
    fontGrid->addWidget(new QLabel(tr("フォントサイズ：")), 1, 0);
    fontGrid->addWidget(m_fontSize, 1, 1);
    fontGrid->addWidget(new QLabel(tr("(8 - 36)")), 1, 2);
    fontGrid->addWidget(new QLabel(tr("フォントの太さ：")), 2, 0);
    // Both radio buttons end up as children of the font group, which makes them exclusive, so
    // checking one unchecks the other.
    auto* weights = new QHBoxLayout;
    weights->addWidget(m_normal);
    weights->addWidget(m_bold);
    weights->addStretch();
    fontGrid->addLayout(weights, 2, 1, 1, 3);
    auto* note = new QLabel(tr("※ Terminal、ＭＳ ゴシック、ＭＳ 明朝などの固定幅フォントを選択して"
                               "ください。\n　プロポーショナルフォントの場合は、マーカなどがズレ"
                               "ますで、ご注意ください。"));
    fontGrid->addWidget(note, 3, 0, 1, 4);
    fontGrid->setColumnStretch(3, 1);
    auto* fontGroup = new QGroupBox(tr("1 フォント"));
    fontGroup->setLayout(fontGrid);

    auto* otherLayout = new QVBoxLayout;
    otherLayout->addWidget(m_openLast);
    otherLayout->addWidget(m_leftScrollBar);
    otherLayout->addWidget(m_fingerprints);
    auto* otherGroup = new QGroupBox(tr("2 その他"));
    otherGroup->setLayout(otherLayout);

    auto* save = new QPushButton(tr("保存して終了(&S)"));
    auto* close = new QPushButton(tr("閉じる(&C)"));
    // Save is the default button, so Enter in the dialog stores the values through accept rather
    // than closing without them.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(close, &QPushButton::clicked, this, &SettingsDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontGroup);
    layout->addWidget(otherGroup);
    layout->addLayout(buttons);

    // The list must be filled before the stored values are shown, because showStoredValues selects
    // the stored face by searching the list.
    fillFontNames(faces);
    showStoredValues();
}

QStringList SettingsDialog::installedFaces() {
    QStringList faces = QFontDatabase::families();
    // A Windows face the listing maps to an installed font is as usable as the font itself;
    // offering it keeps the usual "ＭＳ ゴシック" selectable. Qt keeps substitutes lower case.
    for (const QString& face : substitutedFaces()) {
        // A face whose substitutes include no installed family is left out, as is one with no
        // substitutes at all.
        const QStringList targets = QFont::substitutes(face);
        if (std::any_of(targets.begin(), targets.end(), [&faces](const QString& t) {
                return faces.contains(t, Qt::CaseInsensitive);
            }))
            faces.append(face);
    }
    return faces;
}

void SettingsDialog::fillFontNames(const QStringList& faces) {
    std::vector<std::string> reported;
    reported.reserve(std::size_t(faces.size()));
    for (const QString& face : faces)
        reported.push_back(face.toStdString());
    QStringList names;
    for (const std::string& name : selectableFontNames(reported))
        names.append(fromSetting(name));
    // Sorted without regard to case; clearing first keeps a second fill from adding every name
    // twice.
    names.sort(Qt::CaseInsensitive);
    m_fontName->clear();
    m_fontName->addItems(names);
}

void SettingsDialog::showStoredValues() {
    // The first name that begins with the stored one, letter case aside; none when the face
    // is no longer installed.
    const QString stored = fromSetting(m_settings.readText(section::Settings, key::FontName));
    m_fontName->setCurrentIndex(m_fontName->findText(stored, Qt::MatchStartsWith));
    // setValue clamps into the spin box range, so a stored size outside 8 to 36 shows as the
    // nearer bound.
    m_fontSize->setValue(m_settings.readInt(section::Settings, key::FontSize));
    // Only a stored 1 shows bold, open-last or the left scroll bar; for fingerprints any value
    // other than 0 shows as checked.
    const bool bold = m_settings.readInt(section::Settings, key::FontBold) == 1;
    m_bold->setChecked(bold);
    m_normal->setChecked(!bold);
    m_openLast->setChecked(m_settings.readInt(section::Settings, key::OpenLast) == 1);
    m_leftScrollBar->setChecked(m_settings.readInt(section::Settings, key::LeftScrollBar) == 1);
    m_fingerprints->setChecked(m_settings.readInt(section::Settings, key::Fingerprints) != 0);
}

void SettingsDialog::accept() {
    // No index is current when the stored face was not found and the user has picked none; the
    // dialog then stays open with focus on the face list.
    if (m_fontName->currentIndex() < 0) {
        showMessage(m_ui, msg::NoFontSelected, {}, BoxStyle::Error);
        m_fontName->setFocus();
        return;
    }
    // Commits text still being typed in the size box so that value() reflects it; without this, a
    // typed size that was never confirmed could be lost.
    m_fontSize->interpretText();
    // The face is stored as the list shows it, in UTF-8; the switches are stored as 1 or 0.
    m_settings.writeText(section::Settings, key::FontName, m_fontName->currentText().toStdString());
    m_settings.writeInt(section::Settings, key::FontSize, m_fontSize->value());
    m_settings.writeInt(section::Settings, key::FontBold, m_bold->isChecked() ? 1 : 0);
    m_settings.writeInt(section::Settings, key::OpenLast, m_openLast->isChecked() ? 1 : 0);
    m_settings.writeInt(section::Settings, key::LeftScrollBar,
                        m_leftScrollBar->isChecked() ? 1 : 0);
    m_settings.writeInt(section::Settings, key::Fingerprints, m_fingerprints->isChecked() ? 1 : 0);
    QDialog::accept();
}

bool showSettings(ByzelApp& app, DumpView& view, QWidget* parent) {
    SettingsStore& settings = app.settings();
    // The side is read before the dialog runs so that, after a store, only a real change moves the
    // scroll bar.
    const int leftBefore = settings.readInt(section::Settings, key::LeftScrollBar);
    SettingsDialog dialog(settings, app.ui(), SettingsDialog::installedFaces(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int leftNow = settings.readInt(section::Settings, key::LeftScrollBar);
    if (leftNow != leftBefore)
        view.setScrollBarOnLeft(leftNow == 1);
    // A new size changes the row height and so the rows on a page.
    view.layoutDumpView();
    return true;
}

} // namespace byzel
