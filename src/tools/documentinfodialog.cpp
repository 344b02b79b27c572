/*
 * Shows the open work's marker file path, dump file path, dump size and marker coverage, with
 * buttons that act on the work. The constructor fills the fields through showWork and also
 * registers showWork to follow work changes, so quoting markers or replacing the dump file updates
 * the fields in place. The folder buttons hand the shown path to showFolder; the other buttons
 * call into the document's workflow or open the occurrence dialog.
 */
#include "tools/documentinfodialog.h"

#include "app/dumpediting.h"
#include "core/workflow/documentinfo.h"
#include "core/workflow/documentworkflow.h"
#include "tools/occurrencesdialog.h"
#include "tools/showfolder.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace byzel {
namespace {

// decodeName reads the std::string path in the local file name encoding; showFolderOf turns the
// shown text back with encodeName.
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QPushButton* button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // No button becomes the default when it takes focus, so Enter reaches the close button, the
    // only default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

DocumentInfoDialog::DocumentInfoDialog(DocumentEditing& document, QWidget* parent)
    : QDialog(parent), m_document(document), m_markerPath(new QLineEdit(this)),
      m_dumpPath(new QLineEdit(this)), m_dumpSize(new QLabel(this)), m_coverage(new QLabel(this)) {
    setWindowTitle(QStringLiteral("文書情報"));
    m_markerPath->setObjectName("markerPath");
    m_dumpPath->setObjectName("dumpPath");
    m_dumpSize->setObjectName("dumpSize");
    m_coverage->setObjectName("coverage");
    // Both paths are read-only, so they can be selected and copied but not edited; showFolderOf
    // reads them back as shown.
    for (QLineEdit* edit : {m_markerPath, m_dumpPath}) {
        edit->setReadOnly(true);
        edit->setMinimumWidth(420);
    }

    QPushButton* markerFolder = button("保存場所を表示(&A)", "markerFolderButton", this);
    QPushButton* quote = button("マーカ引用(&M)", "quoteButton", this);
    quote->setToolTip(QStringLiteral("マーカ引用\n他のマーカファイルからマーカのみを引用します\n"
                                     "※ 現在セットされているマーカがあるときは上書きされます"));
    QPushButton* dumpFolder = button("保存場所を表示(&B)", "dumpFolderButton", this);
    QPushButton* replace = button("ダンプファイルを変更(&F)", "replaceDumpButton", this);
    replace->setToolTip(
        QStringLiteral("ダンプファイルを変更\n"
                       "現在ダンプリストを表示しているファイルを差し替えます\n"
                       "※ 現在セットされているマーカの位置および内容は変わりません"));
    // Alt+A already shows the marker file's folder.
    QPushButton* occurrences = button("出現回数表示(&C)", "occurrenceButton", this);
    QPushButton* close = button("閉じる(&X)", "closeButton", this);
    close->setDefault(true);

    // Column 0 stretches, so the folder and action buttons in columns 1 and 2 stay at the right
    // edge.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("1 マーカファイル："), this), 0, 0, 1, 3);
    grid->addWidget(m_markerPath, 1, 0, 1, 3);
    grid->addWidget(markerFolder, 2, 1);
    grid->addWidget(quote, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("2 ダンプファイル："), this), 3, 0, 1, 3);
    grid->addWidget(m_dumpPath, 4, 0, 1, 3);
    grid->addWidget(dumpFolder, 5, 1);
    grid->addWidget(replace, 5, 2);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("[ファイルサイズ]"), this));
    sizeRow->addWidget(m_dumpSize);
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 6, 0, 1, 3);
    grid->addWidget(m_coverage, 7, 0, 1, 3);
    grid->addWidget(occurrences, 8, 0);
    grid->addWidget(close, 8, 2);
    grid->setColumnStretch(0, 1);

    showWork();
    // Quoting, replacing the dump file, or anything else that changes the work while the
    // dialog is open shows here at once.
    m_document.followWorkChanges(this, [this] { showWork(); });

    connect(markerFolder, &QPushButton::clicked, this, [this] { showFolderOf(m_markerPath); });
    connect(dumpFolder, &QPushButton::clicked, this, [this] { showFolderOf(m_dumpPath); });
    connect(quote, &QPushButton::clicked, this, [this] { m_document.workflow().quoteMarkers(); });
    connect(replace, &QPushButton::clicked, this,
            [this] { m_document.workflow().replaceDumpFile(); });
    connect(occurrences, &QPushButton::clicked, this,
            [this] { openOccurrencesDialog(m_document, this); });
    // Close accepts the dialog; openDocumentInfo does not use the result.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void DocumentInfoDialog::showWork() {
    m_markerPath->setText(pathText(m_document.work().markerFilePath()));
    // Only the first dump path candidate is shown; with no candidate the field is left empty.
    const auto candidates = m_document.work().header().dumpPathCandidates();
    m_dumpPath->setText(candidates.empty() ? QString() : pathText(candidates.front()));
    m_dumpSize->setText(QString::fromStdString(dumpSizeText(m_document.work().dump().size())));
    // Coverage is worked out from the marker records against the dump size.
    m_coverage->setText(QString::fromStdString(
        coverageText(m_document.work().markers().records(), m_document.work().dump().size())));
}

void DocumentInfoDialog::showFolderOf(const QLineEdit* pathEdit) {
    // The path is taken from the line edit, not from the work, so the folder opened is the one the
    // user sees.
    showFolder(QFile::encodeName(pathEdit->text()).toStdString(), m_document.ui());
}

void openDocumentInfo(DocumentEditing& document, QWidget* parent) {
    if (!document.work().isOpen())
        return;
    DocumentInfoDialog dialog(document, parent);
    dialog.exec();
}

} // namespace byzel
