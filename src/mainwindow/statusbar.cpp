#include "mainwindow/statusbar.h"

#include "app/byzelapp.h"
#include "core/base/scaled.h"
#include "core/text/messages.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSizeGrip>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace byzel {
namespace {

Qt::Alignment qtAlignment(PaneAlignment alignment) {
    switch (alignment) {
    case PaneAlignment::Centre:
        return Qt::AlignCenter;
    case PaneAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case PaneAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A fact pane as wide as its sizing text while there is room, narrower when the window is, so
// the panes never force the window wider than the user made it.
class PaneLabel : public QLabel {
public:
    PaneLabel(const QString& sizingText, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_width = fontMetrics().horizontalAdvance(sizingText) + 2 * frameWidth() + 4;
        setMinimumWidth(1);
    }
    // The sizing text's width, or the text's when that is longer, as an address past eight
    // digits is.
    [[nodiscard]] QSize sizeHint() const override {
        const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 4;
        return {std::max(m_width, textWidth), QLabel::sizeHint().height()};
    }

private:
    int m_width = 0;
};

constexpr int kCopyTickMs = 200;
constexpr int kNoteMs = 20000;

} // namespace

// The hint pane: as wide as the longest hint it is to show, while there is room.
class HintLabel : public QLabel {
public:
    HintLabel(const QStringList& hints, QWidget* parent) : QLabel(parent), m_hints(hints) {
        setObjectName(QStringLiteral("hintPane"));
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumWidth(1);
    }
    // The room, whatever the hint of the moment: the panes beside it stay where they are.
    [[nodiscard]] QSize sizeHint() const override {
        int width = 0;
        for (const QString& hint : m_hints)
            width = std::max(width, fontMetrics().horizontalAdvance(hint));
        return {width + 2 * margin() + 4, QLabel::sizeHint().height()};
    }

private:
    QStringList m_hints;
};

StatusBar::StatusBar(ByzelApp& app, const QStringList& hints, QWidget* parent)
    : QStatusBar(parent), m_app(app), m_hint(new HintLabel(hints, this)), m_note(new QLabel(this)),
      m_noteShown(new QTimer(this)), m_copyProgress(new QProgressBar(this)),
      m_copyTick(new QTimer(this)) {
    setMouseTracking(true);
    // The tips' own colours: pale yellow (0x80FFFF) behind red (0x0000FF) text.
    setStyleSheet("QToolTip { background-color: #FFFF80; color: #FF0000; "
                  "border: 1px solid #808080; padding: 2px; }");
    addWidget(m_hint, 1);
    for (int i = 0; i < kFactPaneCount; ++i) {
        auto* label = new PaneLabel(QString::fromUtf8(stringText(kFactPaneSizingIds[i])), this);
        addPermanentWidget(label);
        m_facts[i] = label;
    }
    m_copyProgress->setRange(0, 100);
    m_copyProgress->setFormat(QStringLiteral("読込み中 %p%"));
    m_copyProgress->setFixedWidth(fontMetrics().horizontalAdvance(m_copyProgress->format()) * 2);
    m_copyProgress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_copyProgress->hide();
    // Permanent widgets count after the one normal widget, the hint: first before the facts.
    insertPermanentWidget(1, m_copyProgress);
    m_note->setObjectName(QStringLiteral("notePane"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_note->hide();
    insertPermanentWidget(1, m_note);
    m_noteShown->setSingleShot(true);
    m_noteShown->setInterval(kNoteMs);
    connect(m_noteShown, &QTimer::timeout, m_note, &QWidget::hide);
    m_copyTick->setInterval(kCopyTickMs);
    connect(m_copyTick, &QTimer::timeout, this, &StatusBar::showCopyProgress);
    refresh();
}

void StatusBar::refresh() {
    const auto texts = statusPaneTexts(m_app.work().markerFilePath(), m_app.view().referencePoint,
                                       m_app.work().markers().count());
    for (int i = 0; i < kFactPaneCount; ++i) {
        const QString text = QString::fromStdString(texts[i].text);
        if (m_facts[i]->text() != text)
            m_facts[i]->setText(text);
        m_facts[i]->setAlignment(qtAlignment(texts[i].alignment));
    }
    showCopyProgress();
}

void StatusBar::showCopyProgress() {
    const DumpFile& dump = m_app.work().dump();
    if (!dump.copyPending()) {
        m_copyTick->stop();
        m_copyProgress->hide();
        return;
    }
    const std::int64_t size = std::max<std::int64_t>(dump.size(), 1);
    m_copyProgress->setValue(static_cast<int>(scaledBy(dump.copyDone(), 100, size)));
    m_copyProgress->show();
    if (!m_copyTick->isActive())
        m_copyTick->start();
}

bool StatusBar::copyProgressShown() const {
    return !m_copyProgress->isHidden();
}

int StatusBar::copyPercent() const {
    return m_copyProgress->value();
}

QSize StatusBar::sizeHint() const {
    QSize size = QStatusBar::sizeHint();
    // The size grip shows only once the bar is on the screen, but the window's first size is
    // taken before that: count its room already.
    const auto* grip = findChild<QSizeGrip*>();
    if (grip && grip->isHidden() && isSizeGripEnabled() && layout())
        size.rwidth() += grip->sizeHint().width() + std::max(0, layout()->spacing());
    return size;
}

QString StatusBar::hint() const {
    return m_hint->text();
}

QString StatusBar::paneText(int factPane) const {
    return m_facts.at(factPane)->text();
}

void StatusBar::showHint(const QString& text) {
    m_hint->setText(text);
}

void StatusBar::showNote(const QString& text, const QString& tip) {
    m_note->setText(text);
    m_note->setToolTip(tip);
    m_note->show();
    m_noteShown->start();
}

QString StatusBar::note() const {
    return m_note->isHidden() ? QString() : m_note->text();
}

int StatusBar::paneAt(QPoint position) const {
    for (int i = 0; i < kFactPaneCount; ++i)
        if (m_facts[i]->geometry().contains(position))
            return i + 1;
    return 0;
}

bool StatusBar::event(QEvent* event) {
    // Tips follow the pointer pane by pane, not Qt's own delay rules.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        showTip(paneAt(help->pos()), help->globalPos());
        return true;
    }
    return QStatusBar::event(event);
}

void StatusBar::mouseMoveEvent(QMouseEvent* event) {
    // The note shows its own tip.
    const QPoint at = event->position().toPoint();
    if (m_note->isHidden() || !m_note->geometry().contains(at))
        showTip(paneAt(at), event->globalPosition().toPoint());
    QStatusBar::mouseMoveEvent(event);
}

void StatusBar::showTip(int pane, QPoint globalPosition) {
    if (pane == 0) {
        QToolTip::hideText();
        return;
    }
    if (pane != m_lastTipPane)
        QToolTip::hideText();
    QToolTip::showText(globalPosition, QString::fromUtf8(kFactPaneTips[pane - 1]), this);
    m_lastTipPane = pane;
}

} // namespace byzel
