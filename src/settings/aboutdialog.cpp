/*
 * Shows the program's version dialog: icon and name, a read-only unwrapped history text with CR LF
 * line breaks turned into plain ones, and one default button that accepts. showAbout builds it on
 * the stack and runs it modally until it closes.
 */
#include "settings/aboutdialog.h"

#include "app/programicon.h"
#include "core/text/versionhistory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace byzel {

// m_history starts without a parent and becomes the dialog's child when it is added to the grid
// layout.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), m_history(new QPlainTextEdit) {
    setWindowTitle(tr("バージョン情報"));

    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(programIcon().pixmap(48, 48));
    auto* name = new QLabel(tr("バイゼル\n(ファイル構造解析ソフト)"));

    // The edit's own line breaks stand for the history's CR LF.
    m_history->setPlainText(QString::fromStdString(versionHistoryText())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_history->setReadOnly(true);
    // No wrapping, so long history lines scroll sideways rather than breaking.
    m_history->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history->setMinimumSize(420, 160);

    auto* ok = new QPushButton(tr("確認 (&Y)"));
    ok->setToolTip(tr("バージョン情報ウィンドウを閉じて戻ります"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(name, 0, 1);
    grid->addWidget(new QLabel(tr("バージョン情報")), 1, 0, Qt::AlignTop);
    grid->addWidget(m_history, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    grid->addLayout(buttons, 2, 0, 1, 2);
}

// exec blocks until the user closes the dialog, which is then destroyed when this function
// returns.
void showAbout(QWidget* parent) {
    AboutDialog dialog(parent);
    dialog.exec();
}

} // namespace byzel
