// Pointer and keyboard input of the dump view.

#include "app/byzelapp.h"
#include "core/markers/markerpen.h"
#include "core/markers/stepnames.h"
#include "core/text/messages.h"
#include "core/text/sjis.h"
#include "core/viewmodel/valuecheck.h"
#include "view/cursors.h"
#include "view/dumpview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace byzel {

namespace {
// A press and release closer than this in both directions is a click, not a drag.
constexpr int kDragThreshold = 6;
// One notch of a wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// The value check popup has no marker colour to borrow, so it gets a fixed background.
constexpr ColorRef kValueCheckPopupColor = 0xFFFFFF;

// hintAt sends these through hintChanged as the pointer moves, and hintTexts returns the same
// three in this order.
const QString kPopupHint = QStringLiteral("マーカをクリックすると説明をポップアップ表示します");
const QString kNumberCellHint = QStringLiteral("マーカをＷクリックするとプロパティを表示します");
const QString kRemarkAreaHint =
    QStringLiteral("説明領域をＷクリックすると一括編集ウィンドウを表示します");

// The remark is stored as CP932 bytes and goes through UTF-8 before Qt reads it. The number is
// one-based, so index 0 reads "No 1_" followed by the remark.
QString markerPopupText(const MarkerRecord& r, int index) {
    const std::string remark = cp932ToUtf8(r.remarkText());
    return QStringLiteral("No %1_").arg(index + 1) +
           QString::fromUtf8(remark.data(), qsizetype(remark.size()));
}
} // namespace

QStringList DumpView::hintTexts() {
    return {kPopupHint, kNumberCellHint, kRemarkAreaHint};
}

// Marker and Modify modes show pen cursors, which switch to the laying or relaying shape while a
// drag is under way. Normal and ValueCheck go back to the viewport's default cursor.
void DumpView::updateCursor() {
    switch (state().mode) {
    case InteractionMode::Marker:
        viewport()->setCursor(penCursor(m_laying ? PenCursor::Laying : PenCursor::Pen));
        break;
    case InteractionMode::Modify:
        viewport()->setCursor(penCursor(m_relaying ? PenCursor::Relaying : PenCursor::Modify));
        break;
    case InteractionMode::Normal:
    case InteractionMode::ValueCheck:
        viewport()->unsetCursor();
        break;
    }
}

// Only a left press starts anything, and nothing does until a dump is open.
void DumpView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isOpen())
        leftPress(event->position().toPoint());
}

void DumpView::mouseMoveEvent(QMouseEvent* event) {
    if (isOpen())
        pointerMove(event->position().toPoint());
}

void DumpView::mouseReleaseEvent(QMouseEvent* event) {
    if (!isOpen())
        return;
    // A right button acts on release, not on press, and then opens a context menu.
    if (event->button() == Qt::LeftButton)
        leftRelease(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        rightRelease(event->position().toPoint());
}

// In ValueCheck mode, a press on a byte starts a new selection anchored there, clears the other
// five slots to -1 and returns. A press off the bytes drops to Normal mode and carries on as a
// Normal press.
void DumpView::leftPress(QPoint p) {
    ViewState& vs = state();
    MarkerTable& markers = work().markers();
    const Offset b = offsetAtPoint(p);
    if (vs.mode == InteractionMode::ValueCheck) {
        if (b >= 0) {
            vs.valueCheck = {b, -1, -1, -1, -1, -1};
            return;
        }
        setInteractionMode(InteractionMode::Normal);
    }
    switch (vs.mode) {
    case InteractionMode::Normal:
    case InteractionMode::Marker:
        // Recorded here so that dragScroll knows, on release, whether a drag scrolls the dump rows
        // or the remark list.
        m_pressInDumpPart = inDumpPart(p.x(), m_metrics, m_hpos, m_columns);
        m_pressed = true;
        m_pressPoint = p;
        // When link lines are off, pressing a marker number shows that marker's link line until
        // the release.
        if (!work().header().linkLinesOn())
            showTemporaryLinkLine(markerNumberAtPoint(p));
        break;
    case InteractionMode::Modify:
    case InteractionMode::ValueCheck:
        break;
    }

    if (vs.mode == InteractionMode::Normal) {
        // A press that misses every marker, or misses the bytes, shows no popup.
        const int i = b >= 0 ? markers.findAt(b, work().dump().lastOffset()) : -1;
        if (i >= 0)
            showRemarkPopup(markers[i].color, markerPopupText(markers[i], i), p.x(), p.y());
    } else if (vs.mode == InteractionMode::Marker) {
        updateCursor();
        if (b < 0)
            return;
        // beginLaying returns 0 on success or a message id. Reaching the marker limit also drops
        // back to Normal mode, and any refusal shows its message and lays nothing.
        const int refused = beginLaying(markers, b, work().dump().lastOffset(), vs.penColor);
        if (refused == msg::MarkerLimit)
            setInteractionMode(InteractionMode::Normal);
        if (refused != 0) {
            showMessage(m_app.ui(), refused);
            return;
        }
        // The anchor stays fixed while m_lastOffset follows the pointer, so pointerMove can span
        // the marker between the two in either direction.
        m_anchor = m_lastOffset = b;
        m_laying = true;
        updateCursor();
        repaintDumpView(RepaintRegion::HexArea);
    } else if (vs.mode == InteractionMode::Modify) {
        updateCursor();
        const int i = b >= 0 ? markers.findAt(b, work().dump().lastOffset()) : -1;
        if (i < 0)
            return;
        // The old range is saved so it can be put back when the release lands off the bytes or
        // onto another marker. Meanwhile the marker shrinks to the one pressed byte.
        m_relaidMarker = i;
        m_savedStart = markers[i].start;
        m_savedEnd = markers[i].end;
        m_anchor = m_lastOffset = b;
        markers.setRange(i, b, b);
        m_relaying = true;
        updateCursor();
        repaintDumpView(RepaintRegion::HexArea);
    }
}

void DumpView::showTemporaryLinkLine(int marker) {
    // A negative number means the press was not on a marker number, and then nothing changes.
    if (marker < 0)
        return;
    m_temporaryLinkLine = marker;
    repaintDumpView(RepaintRegion::DumpPart);
}

void DumpView::showValueCheck(QPoint p) {
    const ValueCheckNumbers numbers = formatValueCheck(state().valueCheck, work().dump());
    // Empty numbers show nothing. Otherwise the big- and little-endian forms go to the app and the
    // popup text goes next to the pointer.
    if (numbers.empty())
        return;
    m_app.showValues(QString::fromStdString(numbers.bigEndian),
                     QString::fromStdString(numbers.littleEndian));
    showRemarkPopup(kValueCheckPopupColor, QString::fromStdString(numbers.popupText), p.x(), p.y());
}

QString DumpView::hintAt(QPoint p) const {
    const Offset b = offsetAtPoint(p);
    if (b >= 0) {
        const int i = work().markers().findAt(b, work().dump().lastOffset());
        return i >= 0 && i % 3 == 0 ? kPopupHint : QString();
    }
    // Off the bytes, a marker number cell is checked before the remark text area.
    if (markerNumberAtPoint(p) >= 0)
        return kNumberCellHint;
    if (inRemarkTextArea(p.x(), m_metrics, m_hpos, m_columns))
        return kRemarkAreaHint;
    return {};
}

void DumpView::pointerMove(QPoint p) {
    // Leaving the viewport cancels a pending drag-scroll, so a release back inside does not
    // scroll.
    if (!viewport()->rect().contains(p)) {
        m_pressed = false;
        return;
    }
    ViewState& vs = state();
    MarkerTable& markers = work().markers();
    switch (vs.mode) {
    case InteractionMode::Normal:
        emit hintChanged(hintAt(p));
        return;
    case InteractionMode::ValueCheck: {
        const Offset b = offsetAtPoint(p);
        // Nothing moves until a press has set the first slot. With the pointer off the bytes, the
        // last selection stays.
        if (vs.valueCheck[0] == -1 || b < 0)
            return;
        // The selection runs from the pressed byte to the byte under the pointer, and
        // valueCheckSelection works out all six slots from those two.
        vs.valueCheck = valueCheckSelection(vs.valueCheck[0], b);
        repaintDumpView(RepaintRegion::HexArea);
        emit valueCheckChanged();
        showValueCheck(p);
        return;
    }
    case InteractionMode::Marker:
    case InteractionMode::Modify:
        break;
    }
    updateCursor();
    const bool laying = vs.mode == InteractionMode::Marker && m_laying;
    const bool relaying = vs.mode == InteractionMode::Modify && m_relaying && m_relaidMarker >= 0;
    if (!laying && !relaying)
        return;
    // While laying, the marker being laid is the last one in the table. While relaying, it is the
    // one saved at the press.
    const int index = laying ? markers.count() - 1 : m_relaidMarker;
    const Offset b = offsetAtPoint(p);
    // Off the bytes the range is not stretched; the marker only goes through normalize and is
    // repainted.
    if (b < 0) {
        markers.normalize(index);
        repaintDumpView(RepaintRegion::HexArea);
    } else if (b != m_lastOffset) {
        markers.setRange(index, std::min(m_anchor, b), std::max(m_anchor, b));
        repaintDumpView(RepaintRegion::HexArea);
        m_lastOffset = b;
    }
}

void DumpView::leftRelease(QPoint p) {
    // A popup from a Normal press always closes on the release.
    hideRemarkPopup();
    // Whatever the mode has become since the press, the line it showed goes with the release.
    if (m_temporaryLinkLine >= 0) {
        m_temporaryLinkLine = -1;
        repaintDumpView(RepaintRegion::DumpPart);
    }
    const bool inside = viewport()->rect().contains(p);
    switch (state().mode) {
    case InteractionMode::Normal:
        if (inside)
            dragScroll(p);
        m_pressed = false;
        break;
    case InteractionMode::Marker:
        m_pressed = false;
        // Outside the viewport, (-1, -1) is passed in place of the release point.
        releaseLaying(inside ? p : QPoint(-1, -1));
        break;
    case InteractionMode::ValueCheck:
        // Releasing ends the value check. All six slots go back to -1, and the whole view repaints
        // to clear the selection.
        state().valueCheck = {-1, -1, -1, -1, -1, -1};
        repaintDumpView(RepaintRegion::WholeView);
        emit valueCheckChanged();
        break;
    case InteractionMode::Modify:
        releaseRelaying(inside ? p : QPoint(-1, -1));
        break;
    }
    updateCursor();
}

// Runs once per press, because m_pressed is cleared first. A move under kDragThreshold on both
// axes is a click: (5, -5) scrolls nothing, while (0, 6) scrolls.
void DumpView::dragScroll(QPoint p) {
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPoint d = p - m_pressPoint;
    if (std::abs(d.x()) < kDragThreshold && std::abs(d.y()) < kDragThreshold)
        return;
    ViewState& vs = state();
    // A press outside the dump part scrolls the remark list by the vertical distance. A press
    // inside it scrolls the dump rows.
    if (!m_pressInDumpPart) {
        vs.remarkStart = dragScrolledRemarkStart(vs.remarkStart, d.y(), m_metrics.lineHeight,
                                                 work().markers().count());
        applyColumnRule();
    } else {
        vs.topRow = dragScrolledTopRow(vs.topRow, d.y(), m_metrics.lineHeight,
                                       work().dump().totalRows(), vs.visibleRows);
        refreshAfterScroll();
    }
}

void DumpView::releaseLaying(QPoint p) {
    if (!m_laying)
        return;
    m_laying = false;
    MarkerTable& markers = work().markers();
    // Released off the bytes, the range shown last stays.
    const Offset b = offsetAtPoint(p);
    if (b >= 0)
        stretchLaying(markers, m_anchor, b);
    // The start is read before finishLaying, and the new marker is looked up by it afterwards
    // rather than taken to be the last one. Start and end may lie in either order, so the lower
    // one counts.
    const MarkerRecord& laid = markers[markers.count() - 1];
    const Offset laidStart = std::min(laid.start, laid.end);
    const int refused = finishLaying(markers);
    if (refused != 0) {
        showMessage(m_app.ui(), refused);
    } else {
        const int index = markers.findAt(laidStart, work().dump().lastOffset());
        // Step names are one-based.
        work().recordStep(stepname::layMarker(index + 1));
    }
    repaintDumpView(RepaintRegion::WholeView);
}

// Off the bytes, the saved range comes back. A new range that overlaps another marker is also
// undone, with a message. Only an accepted range is recorded as a step.
void DumpView::releaseRelaying(QPoint p) {
    if (!m_relaying)
        return;
    m_relaying = false;
    const int index = m_relaidMarker;
    m_relaidMarker = -1;
    if (index < 0)
        return;
    MarkerTable& markers = work().markers();
    const Offset b = offsetAtPoint(p);
    if (b < 0) {
        markers.setRange(index, m_savedStart, m_savedEnd);
    } else {
        markers.setRange(index, std::min(m_anchor, b), std::max(m_anchor, b));
        if (markers.overlapsOthers(index)) {
            markers.setRange(index, m_savedStart, m_savedEnd);
            showMessage(m_app.ui(), msg::MarkerOverlap);
        } else {
            work().recordStep(stepname::markerRange(index + 1));
        }
    }
    repaintDumpView(RepaintRegion::HexArea);
}

// A number cell wins over the bytes. A byte gives VIEW_MARKER when it lies in a marker and VIEW
// otherwise. Anywhere else, no menu is asked for. The point and marker stay in members along with
// the request.
void DumpView::rightRelease(QPoint p) {
    m_clickedPoint = p;
    const MarkerTable& markers = work().markers();
    QString menu;
    if (const int number = markerNumberAtPoint(p); number >= 0) {
        m_clickedMarker = number;
        menu = QStringLiteral("MARKER_NO");
    } else if (const Offset b = offsetAtPoint(p); b >= 0) {
        m_clickedMarker = markers.findAt(b, work().dump().lastOffset());
        menu = m_clickedMarker >= 0 ? QStringLiteral("VIEW_MARKER") : QStringLiteral("VIEW");
    } else {
        return;
    }
    emit contextMenuRequested(menu, m_clickedMarker, viewport()->mapToGlobal(p));
}

// A double click is checked in order: on a byte it sets the reference point, on a number cell it
// asks for that marker's properties, and in the remark text area it asks for the bulk editor.
void DumpView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isOpen())
        return;
    const QPoint p = event->position().toPoint();
    if (const Offset b = offsetAtPoint(p); b >= 0) {
        setReferencePoint(b, RepaintRegion::HexArea);
    } else if (const int number = markerNumberAtPoint(p); number >= 0) {
        emit markerPropertiesRequested(number);
    } else if (inRemarkTextArea(p.x(), m_metrics, m_hpos, m_columns)) {
        emit bulkEditorRequested();
    }
}

void DumpView::wheelEvent(QWheelEvent* event) {
    // The event is accepted even with no dump open, so Qt does not pass the wheel on to the
    // parent.
    event->accept();
    if (!isOpen())
        return;
    // Fine-grained wheels and touchpads add up to whole notches.
    m_wheelAngle += event->angleDelta().y();
    // Deltas add up to whole notches: three deltas of 40 sum to 120, scroll once and leave 0. A
    // positive sum scrolls backward.
    while (std::abs(m_wheelAngle) >= kWheelNotch) {
        const bool backward = m_wheelAngle > 0;
        m_wheelAngle += backward ? -kWheelNotch : kWheelNotch;
        ViewState& vs = state();
        // Only Ctrl with no other modifier makes a step a page of visible rows, at least 1.
        const int step =
            event->modifiers() == Qt::ControlModifier ? std::max(1, vs.visibleRows) : 1;
        if (inDumpPart(static_cast<int>(event->position().x()), m_metrics, m_hpos, m_columns)) {
            const auto row = wheelScrolled(vs.topRow, step, backward,
                                           lastTopRow(work().dump().totalRows(), vs.visibleRows));
            // When wheelScrolled returns nothing, the position stays and no refresh runs. The
            // notch is already used up.
            if (!row)
                continue;
            vs.topRow = *row;
            refreshAfterScroll();
        } else {
            // The remark list scrolls by markers, up to the last marker index.
            const auto start =
                wheelScrolled(vs.remarkStart, step, backward, work().markers().count() - 1);
            if (!start)
                continue;
            // Within 0 .. the marker count, which is an int.
            vs.remarkStart = static_cast<int>(*start);
            applyColumnRule();
        }
    }
}

// Moves the reference point and the top row together, then tells listeners. With no step,
// everything stays as it is.
void DumpView::moveWithList(const std::optional<ReferenceStep>& step) {
    if (!step)
        return;
    ViewState& vs = state();
    vs.referencePoint = step->referencePoint;
    vs.topRow = step->topRow;
    refreshAfterScroll();
    emit referencePointChanged(vs.referencePoint);
}

void DumpView::keyPressEvent(QKeyEvent* event) {
    if (!isOpen()) {
        event->ignore();
        return;
    }
    // Here Ctrl is tested as a bit, so Ctrl with Shift also counts, unlike the wheel's exact
    // comparison.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        stepReferencePoint(StepDirection::Left);
        break;
    case Qt::Key_Right:
        stepReferencePoint(StepDirection::Right);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        if (!ctrl) {
            stepReferencePoint(down ? StepDirection::Down : StepDirection::Up);
            break;
        }
        const ViewState& vs = state();
        moveWithList(stepWithList(down, vs.referencePoint, vs.topRow, work().dump().totalRows(),
                                  vs.visibleRows, work().dump().lastOffset()));
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const ViewState& vs = state();
        moveWithList(pageWithList(event->key() == Qt::Key_PageDown, vs.referencePoint, vs.topRow,
                                  work().dump().totalRows(), vs.visibleRows,
                                  work().dump().lastOffset()));
        break;
    }
    default:
        // Other keys are the frame's: Ctrl+Home and Ctrl+End are its commands.
        event->ignore();
        return;
    }
    // Only the keys handled above reach this point. The default branch returns early so its ignore
    // stands.
    event->accept();
}

} // namespace byzel
