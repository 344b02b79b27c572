/*
 * Ties the overview strip beside the dump view to three commands and a status-bar progress bar.
 * The constructor registers the toggle and the two gap walks, adds them to the window, and hands
 * the strip to the view. The strip's progress drives the bar, and the view's repaints drive the
 * strip. Gap walks rebuild marker coverage from the open work on each call and move the view's
 * reference point. When no gap lies that way, they beep and leave a notice in the view instead.
 */
#include "mainwindow/overviewcommands.h"

#include "app/byzelapp.h"
#include "core/markers/coverage.h"
#include "core/settings/settings.h"
#include "core/text/messages.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "view/dumpview.h"
#include "view/overviewstrip.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>

namespace byzel {
namespace {

// Renders one drawing at 16, 24 and 32 pixels. The painter is scaled so draw always works in
// 16-unit coordinates: at 32 the scale is 2.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A small picture of the strip: bands of the kinds' colours.
QIcon stripIcon() {
    return drawnIcon([](QPainter& p) {
        const QColor bands[] = {QColor(0x60, 0xB0, 0x60), QColor(0x20, 0x20, 0x20),
                                QColor(0xC0, 0x30, 0x40), QColor(0x70, 0x90, 0xD0)};
        // Four bands of 3.5 units each fill from y=1 down to y=15.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(4, 1 + i * 3.5, 6, 3.5), bands[i]);
        p.fillRect(QRectF(11, 1, 2, 14), QColor(0xE8, 0xC0, 0x20));
        p.setPen(QPen(QColor(0x30, 0x40, 0x60), 1));
        p.drawRect(QRectF(3.5, 0.5, 10, 15));
    });
}

// An arrow to the gap between two markers: down to the next, up to the previous.
QIcon gapIcon(bool forward) {
    return drawnIcon([forward](QPainter& p) {
        p.fillRect(QRectF(1, 1, 6, 5), QColor(0xE8, 0xC0, 0x20));
        p.fillRect(QRectF(1, 10, 6, 5), QColor(0x60, 0xA0, 0xE0));
        p.fillRect(QRectF(1, 6.5, 6, 3), QColor(0xE0, 0x10, 0x10));
        p.setPen(QPen(QColor(0x30, 0x40, 0x60), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Forward draws the shaft from 2 down to 12 with barbs back up to 8.5, a downward head.
        // Backward runs from 14 up to 4 with barbs down to 7.5.
        const double from = forward ? 2 : 14;
        const double to = forward ? 12 : 4;
        const double barb = forward ? -3.5 : 3.5;
        p.drawLine(QPointF(11.5, from), QPointF(11.5, to));
        p.drawLine(QPointF(11.5, to), QPointF(8.5, to + barb));
        p.drawLine(QPointF(11.5, to), QPointF(14.5, to + barb));
    });
}

} // namespace

OverviewCommands::OverviewCommands(ByzelApp& app, DumpView& view, CommandTable& commands,
                                   QMainWindow& window)
    : QObject(&window), m_app(app), m_view(view), m_strip(new OverviewStrip(app, view, &view)),
      m_progress(new QProgressBar) {
    QAction* toggle = commands.add(Command::Overview, tr("全体像"), [this] { setShown(!shown()); });
    toggle->setCheckable(true);
    toggle->setIcon(stripIcon());
    QAction* next = commands.add(Command::NextGap, tr("次の隙間"), [this] {
        if (!moveToNextGap())
            tellNoGap(msg::NoGapAfter);
    });
    next->setShortcut(QKeySequence(Qt::Key_F8));
    next->setIcon(gapIcon(true));
    QAction* previous = commands.add(Command::PreviousGap, tr("前の隙間"), [this] {
        if (!moveToPreviousGap())
            tellNoGap(msg::NoGapBefore);
    });
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    previous->setIcon(gapIcon(false));
    // Added to the window so the F8 and Shift+F8 shortcuts fire anywhere in it.
    for (QAction* action : {toggle, next, previous})
        window.addAction(action);

    m_progress->setObjectName(QStringLiteral("overviewProgress"));
    m_progress->setRange(0, 100);
    m_progress->setFormat(QStringLiteral("全体像 %p%"));
    m_progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress->hide();
    connect(m_strip, &OverviewStrip::progressChanged, m_progress, [this](int percent) {
        m_progress->setValue(percent);
        // The bar shows only while the summary is below 100%, and reaching 100 hides it.
        m_progress->setVisible(percent < 100);
    });
    connect(&m_view, &DumpView::repainted, m_strip, qOverload<>(&QWidget::update));
    connect(&m_app, &ByzelApp::workChanged, m_strip, &OverviewStrip::followWork);

    // Any nonzero setting counts as shown, and the view is handed the strip either way so it can
    // lay it out.
    m_strip->setVisible(m_app.settings().readInt(section::Settings, key::Overview) != 0);
    m_view.setSideStrip(m_strip);
}

void OverviewCommands::addProgressTo(QStatusBar& statusBar) {
    // Fixed at twice the width of the "全体像 %p%" format text.
    m_progress->setFixedWidth(m_progress->fontMetrics().horizontalAdvance(m_progress->format()) *
                              2);
    // Permanent widgets count after the one normal widget, the hint: first before the facts.
    statusBar.insertPermanentWidget(1, m_progress);
}

bool OverviewCommands::shown() const {
    // isHidden reflects the explicit choice even before the window itself is shown.
    return !m_strip->isHidden();
}

void OverviewCommands::setShown(bool shown) {
    m_app.settings().writeInt(section::Settings, key::Overview, shown ? 1 : 0);
    m_strip->setVisible(shown);
    // Handed to the view again so the view redoes its layout for the new visibility.
    m_view.setSideStrip(m_strip);
}

bool OverviewCommands::moveToNextGap() {
    return moveToGap(true);
}

bool OverviewCommands::moveToPreviousGap() {
    return moveToGap(false);
}

void OverviewCommands::tellNoGap(int messageId) {
    QApplication::beep();
    // Said in the status bar, where the eye is while walking the gaps, with no box to close.
    m_view.notice(QString::fromUtf8(stringText(messageId)));
}

bool OverviewCommands::moveToGap(bool forward) {
    if (!m_app.work().isOpen())
        return false;
    // Coverage is built afresh from the current markers and dump size, so it follows every marker
    // edit.
    const MarkerCoverage coverage(m_app.work().markers().records(), m_app.work().dump().size());
    const std::int64_t from = m_app.view().referencePoint;
    const auto gap = forward ? coverage.nextGap(from) : coverage.previousGap(from);
    if (!gap)
        return false;
    m_view.moveReferencePoint(static_cast<Offset>(*gap));
    // The empty notice clears an earlier "no gap" message.
    m_view.notice({});
    return true;
}

} // namespace byzel
