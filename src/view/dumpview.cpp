/*
 * Shows the dump list of the open work in a scroll area whose scroll bars only report requests.
 * The view keeps the horizontal pixel position and range itself, while the top row, visible rows,
 * remark start and reference point live in the application's ViewState. layoutDumpView sizes both
 * scroll bars from the content width and the row count, and repaintDumpView refreshes the font and
 * invalidates one region. paintEvent then fills a RenderInput for renderDumpList. Scroll bar
 * actions become row or pixel positions in that state, and the thumbs are then set back from it. A
 * side strip widget sits in a viewport margin on the scroll bar's side.
 */
#include "view/dumpview.h"

#include "app/byzelapp.h"
#include "app/listingfont.h"
#include "core/dumpfile/dumpgeometry.h"
#include "core/markers/markerreach.h"
#include "core/settings/settings.h"
#include "view/dumppainter.h"
#include "view/linklinepainter.h"
#include "view/remarkpopup.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace byzel {

namespace {
// Pixels a horizontal page request moves.
constexpr int kHorizontalPage = 20;

QRect toQRect(const PixelRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}
// Data rows a first start shows, and the client height the row count leaves unused.
constexpr int kFirstLookRows = 32;
constexpr int kRowAreaMargin = 10;
} // namespace

// The view attaches itself to the application here and detaches in the destructor. refreshFont
// comes last because it reads the settings and, once a file is open, the work's dump.
DumpView::DumpView(ByzelApp& app, QWidget* parent)
    : QAbstractScrollArea(parent), m_app(app), m_popup(new RemarkPopup(viewport())) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    m_app.attachView(this);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // paintEvent paints white over every exposed rectangle itself, so Qt need not clear the
    // viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Hidden until a dump file is laid out.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setPageStep(kHorizontalPage);
    verticalScrollBar()->setSingleStep(1);
    // Only actionTriggered is followed: onVerticalAction decides the row and then sets the thumb
    // itself, so the bar's value never drives the view directly.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &DumpView::onVerticalAction);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            &DumpView::onHorizontalAction);
    setScrollBarOnLeft(m_app.settings().readInt(section::Settings, key::LeftScrollBar) == 1);
    refreshFont();
}

DumpView::~DumpView() {
    m_app.detachView(this);
}

void DumpView::setScrollBarOnLeft(bool left) {
    // A scroll area puts its vertical bar on the left when laid out right to left; everything
    // inside it stays left to right.
    setLayoutDirection(left ? Qt::RightToLeft : Qt::LeftToRight);
    // Without these two calls, the listing and the horizontal scroll bar would inherit the
    // mirrored direction.
    viewport()->setLayoutDirection(Qt::LeftToRight);
    horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
    placeSideStrip();
}

Work& DumpView::work() const {
    return m_app.work();
}

ViewState& DumpView::state() const {
    return m_app.view();
}

bool DumpView::isOpen() const {
    return m_app.work().isOpen();
}

// Called at every layout and repaint, so settings changes take effect without a separate notice.
void DumpView::refreshFont() {
    // Rebuilt from the settings each time, so a changed font shows at the next repaint.
    m_font = createListingFont(m_app.settings());
    m_metrics = listingMetrics(m_font);
    // Refreshed with the font: a file that grows past 4 GiB gets the wider address at once.
    m_columns = isOpen() ? listingColumns(work().dump(), state().topRow) : kNarrowColumns;
    // Every cell is drawn at its column, so the header is one cell per column of a row line
    // whatever the font's own advances add up to.
    m_headerWidth = m_columns.rowLineLength() * m_metrics.charWidth;
}

QSize DumpView::sizeHint() const {
    // One pixel more than the content, so the horizontal scroll bar stays hidden.
    const int width = contentWidth(m_headerWidth, m_metrics, work().markers()) + 1;
    // The two extra lines are the header and its rule above the data rows: with a line height of
    // 16, (2 + 32) × 16 + 10 = 554 pixels.
    const int height = (2 + kFirstLookRows) * m_metrics.lineHeight + kRowAreaMargin;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int strip = m_sideStrip && !m_sideStrip->isHidden() ? m_sideStrip->sizeHint().width() : 0;
    return {width + strip + scrollBar + 2 * frameWidth(), height + 2 * frameWidth()};
}

// Does nothing while no file is open. m_inLayout stops the call from nesting when a Resize from a
// scroll bar change comes back through viewportEvent.
void DumpView::layoutDumpView() {
    if (!isOpen() || m_inLayout)
        return;
    // Showing or hiding a scroll bar resizes the viewport, which lays out again.
    m_inLayout = true;
    refreshFont();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int width = viewport()->width();
    const int content = contentWidth(m_headerWidth, m_metrics, work().markers());
    // With content 900 and viewport 800, the range is 100, and a position of 150 drops to 100.
    // Content narrower than the viewport pins the position to 0.
    if (content < width) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_hrange = 0;
        m_hpos = 0;
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_hrange = content - width;
        m_hpos = std::min(m_hpos, m_hrange);
    }
    horizontalScrollBar()->setRange(0, m_hrange);

    ViewState& vs = state();
    const Offset total = work().dump().totalRows();
    vs.visibleRows = visibleRowsFor(viewport()->height(), m_metrics.lineHeight);
    // When the range is scaled, thumb positions are not rows. One page step is then one thumb
    // unit, and rows map to thumbs through m_scaledRange.
    const VerticalScrollRange range = verticalScrollRange(total, vs.visibleRows);
    m_scaled = range.scaled;
    m_scaledRange = range.realMaximum;
    verticalScrollBar()->setRange(0, range.maximum);
    verticalScrollBar()->setPageStep(std::max(1, range.scaled ? 1 : vs.visibleRows));
    // A taller window can show rows past the old end, so the top row is clamped again to the new
    // visible count.
    vs.topRow = clampTopRow(vs.topRow, total, vs.visibleRows);
    m_inLayout = false;
    // The scroll bars may have come or gone.
    placeSideStrip();
    viewport()->update();
    // The thumbs are set only after the new ranges, so setValue is not clamped to the old ones.
    setThumbs();
    emit repainted();
}

void DumpView::repaintDumpView(RepaintRegion region) {
    if (!isOpen())
        return;
    refreshFont();
    // repaintRect works in unscrolled coordinates, and m_hpos turns them into viewport pixels.
    viewport()->update(toQRect(repaintRect(region, m_metrics, m_headerWidth, m_hpos,
                                           viewport()->width(), viewport()->height(), m_columns)));
    setThumbs();
    emit repainted();
}

void DumpView::setThumbs() {
    verticalScrollBar()->setValue(thumbForTopRow(state().topRow, m_scaled, m_scaledRange));
    horizontalScrollBar()->setValue(m_hpos);
}

// With linked scrolling, a moved remark column needs the whole view repainted. Otherwise only the
// dump part changed.
void DumpView::refreshAfterScroll() {
    if (work().header().linkedScrollingOn() && syncRemarkColumn())
        repaintDumpView(RepaintRegion::WholeView);
    else
        repaintDumpView(RepaintRegion::DumpPart);
}

// remarkStart changes only when the shared helper finds a new start; the result says whether it
// did.
bool DumpView::syncRemarkColumn() {
    const auto found =
        byzel::syncRemarkColumn(work().markers(), state().topRow, state().visibleRows);
    if (found)
        state().remarkStart = *found;
    return found.has_value();
}

void DumpView::scrollToRow(Offset row) {
    state().topRow = clampTopRow(row, work().dump().totalRows(), state().visibleRows);
    refreshAfterScroll();
}

void DumpView::scrollToMarker(int index) {
    const MarkerTable& markers = work().markers();
    if (index < 0 || index >= markers.count())
        return;
    // Sixteen bytes per row: a marker starting at 4660 puts row 291 at the top, clamped so the
    // last page stays full.
    state().topRow =
        clampTopRow(markers[index].start / 16, work().dump().totalRows(), state().visibleRows);
    repaintDumpView(RepaintRegion::WholeView);
    // Left behind by a replace that shrank the file: the list ends before it.
    if (markerReach(markers[index], work().dump().size()) == MarkerReach::WhollyPastEnd)
        emit noticed(QString::fromStdString(
            markerPastEndText(index, markers[index], work().dump().size(), false)));
}

// The list scrolls only when the changed row is off the page. A negative offset only repaints,
// after the popup is hidden.
void DumpView::showChangedPlace(Offset offset) {
    hideRemarkPopup();
    const Offset row = offset / 16;
    ViewState& vs = state();
    if (offset >= 0 && (row < vs.topRow || row >= vs.topRow + vs.visibleRows))
        vs.topRow = clampTopRow(row, work().dump().totalRows(), vs.visibleRows);
    repaintDumpView(RepaintRegion::WholeView);
}

// Returns false when the file is closed or the step cannot move. Otherwise the point and the top
// row move together.
bool DumpView::stepReferencePoint(StepDirection direction) {
    if (!isOpen())
        return false;
    ViewState& vs = state();
    const auto step = byzel::stepReferencePoint(direction, vs.referencePoint, vs.topRow,
                                                vs.visibleRows, work().dump().lastOffset());
    if (!step)
        return false;
    vs.referencePoint = step->referencePoint;
    vs.topRow = step->topRow;
    refreshAfterScroll();
    emit referencePointChanged(vs.referencePoint);
    return true;
}

void DumpView::moveReferencePoint(Offset offset) {
    // An empty file has no byte to stand on.
    if (!isOpen() || work().dump().lastOffset() < 0)
        return;
    ViewState& vs = state();
    // In a 300-byte file, an offset of 500 becomes 299, which is on row 18.
    vs.referencePoint = std::clamp<Offset>(offset, 0, work().dump().lastOffset());
    const Offset row = vs.referencePoint / 16;
    if (row < vs.topRow || row >= vs.topRow + vs.visibleRows)
        vs.topRow = clampTopRow(row, work().dump().totalRows(), vs.visibleRows);
    refreshAfterScroll();
    emit referencePointChanged(vs.referencePoint);
}

// Sets the point as given, with no clamping or scrolling. The caller picks the region to repaint.
void DumpView::setReferencePoint(Offset offset, RepaintRegion region) {
    state().referencePoint = offset;
    repaintDumpView(region);
    emit referencePointChanged(offset);
}

void DumpView::setSideStrip(QWidget* strip) {
    m_sideStrip = strip;
    placeSideStrip();
}

// The margin shrinks the viewport by the strip's width, and the strip is placed in that gap.
// Example: a viewport whose right edge is 801 gets a strip from x 802.
void DumpView::placeSideStrip() {
    const int width = m_sideStrip && !m_sideStrip->isHidden() ? m_sideStrip->sizeHint().width() : 0;
    // Room on the scroll bar's side of the list; the margins are not mirrored with the layout.
    const bool barOnLeft = layoutDirection() == Qt::RightToLeft;
    const QMargins room = barOnLeft ? QMargins(width, 0, 0, 0) : QMargins(0, 0, width, 0);
    // setViewportMargins resizes the viewport and so lays out again. It is only called on a real
    // change, which keeps Resize from looping back here.
    if (viewportMargins() != room)
        setViewportMargins(room);
    if (width == 0)
        return;
    const QRect list = viewport()->geometry();
    // The strip takes the viewport's full height.
    m_sideStrip->setGeometry(barOnLeft ? list.left() - width : list.right() + 1, list.top(), width,
                             list.height());
}

// Returns -1 while no file is open. The point is in viewport pixels, and m_hpos adds the
// horizontal scroll.
Offset DumpView::offsetAtPoint(QPoint p) const {
    if (!isOpen())
        return -1;
    return byzel::offsetAtPoint(p.x(), p.y(), m_metrics, m_hpos, state().topRow,
                                work().dump().lastOffset(), m_columns);
}

int DumpView::markerNumberAtPoint(QPoint p) const {
    return byzel::markerNumberAtPoint(p.x(), p.y(), m_metrics, m_hpos, state().visibleRows,
                                      state().remarkStart, work().markers().count(), m_columns);
}

PixelRect DumpView::byteCellRect(Offset b) const {
    return byzel::byteCellRect(b, m_metrics, state().topRow, state().visibleRows, m_columns);
}

// The popup's size comes from its content. placePopup then fits that size within the viewport near
// (x, y).
void DumpView::showRemarkPopup(ColorRef background, const QString& text, int x, int y) {
    const QSize size = m_popup->setContent(createListingFont(m_app.settings()), background, text);
    const PopupPlacement place =
        placePopup(x, y, size.width(), size.height(), viewport()->width(), viewport()->height());
    m_popup->setGeometry(toQRect(place.box));
    m_popup->show();
    m_popup->raise();
}

void DumpView::hideRemarkPopup() {
    m_popup->hide();
}

bool DumpView::popupShown() const {
    return m_popup->isVisible();
}

QRect DumpView::popupRect() const {
    return m_popup->isVisible() ? m_popup->geometry() : QRect();
}

QString DumpView::popupText() const {
    return m_popup->isVisible() ? m_popup->text() : QString();
}

void DumpView::setInteractionMode(InteractionMode mode) {
    state().mode = mode;
    updateCursor();
}

// Choosing a pen colour also switches to marker mode, which updates the cursor.
void DumpView::setPenColor(ColorRef color) {
    state().penColor = color;
    setInteractionMode(InteractionMode::Marker);
}

// With no file, the scroll bars are hidden and the scroll position is reset, so the next file
// starts at the left edge.
void DumpView::layOut() {
    hideRemarkPopup();
    if (!isOpen()) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_hpos = m_hrange = 0;
        viewport()->update();
        return;
    }
    layoutDumpView();
}

void DumpView::repaint() {
    repaintDumpView(RepaintRegion::WholeView);
}

void DumpView::hidePopup() {
    hideRemarkPopup();
}

void DumpView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // The white fill comes before the isOpen check, so a closed view is painted blank rather than
    // left unpainted.
    painter.fillRect(event->rect(), Qt::white);
    if (!isOpen())
        return;
    const ViewState& vs = state();
    // markersSorted is false while m_laying or m_relaying is set, so renderDumpList walks every
    // marker. remarksPastData is true because the screen fills its remark column to the bottom.
    RenderInput in{.source = work().dump(),
                   .markers = work().markers(),
                   .searchHit = work().searchHit(),
                   .topRow = vs.topRow,
                   .visibleRows = vs.visibleRows,
                   .remarkStart = vs.remarkStart,
                   .referencePoint = vs.referencePoint,
                   .valueCheck = {-1, -1, -1, -1, -1, -1},
                   .markersSorted = !m_laying && !m_relaying,
                   .linkLines = work().header().linkLinesOn(),
                   .remarksPastData = true,
                   .metrics = m_metrics};
    // The value check cells are inverted only in value check mode; other modes keep every slot at
    // -1.
    if (vs.mode == InteractionMode::ValueCheck)
        in.valueCheck = vs.valueCheck;
    // The translation scrolls the picture horizontally. The temporary link line is drawn after it,
    // so it shares the same coordinates.
    painter.translate(-m_hpos, 0);
    renderDumpList(painter, m_font, in);
    paintTemporaryLinkLine(painter);
}

void DumpView::paintTemporaryLinkLine(QPainter& painter) const {
    // A negative m_temporaryLinkLine means no temporary line. Otherwise it is the marker index
    // that linkLineOfMarker looks up.
    if (m_temporaryLinkLine < 0)
        return;
    const ViewState& vs = state();
    const LinkLinePage page{.topRow = vs.topRow,
                            .visibleRows = vs.visibleRows,
                            .totalRows = work().dump().totalRows(),
                            .remarkStart = vs.remarkStart,
                            .metrics = m_metrics,
                            .columns = columns(),
                            .remarksPastData = true};
    // Over the finished picture, as if drawn straight onto the screen.
    if (const auto line = linkLineOfMarker(work().markers(), page, m_temporaryLinkLine))
        paintLinkLine(painter, *line);
}

// The base class handles the event first, so the viewport already has its new geometry when the
// strip and the list are laid out.
bool DumpView::viewportEvent(QEvent* event) {
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    // The client area changes with the window and with the scroll bars coming and going, which
    // Qt may settle after a layout: every change lays the list out again.
    if (event->type() == QEvent::Resize) {
        placeSideStrip();
        layoutDumpView();
    } else if (event->type() == QEvent::Move) {
        // The scroll bar changed sides.
        placeSideStrip();
    }
    return handled;
}

// The default would shift the viewport's pixels as the scroll bars move. Here paintEvent draws
// from the view's state instead.
void DumpView::scrollContentsBy(int, int) {
    // The view scrolls through its own state; the scroll bars only report requests.
}

// During an action, sliderPosition is the position the bar proposes. Actions not listed leave the
// view unchanged.
void DumpView::onVerticalAction(int action) {
    if (!isOpen())
        return;
    QScrollBar* bar = verticalScrollBar();
    ScrollRequest request;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        request = ScrollRequest::LineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = ScrollRequest::LineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = ScrollRequest::PageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = ScrollRequest::PageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        request = ScrollRequest::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        request = ScrollRequest::Bottom;
        break;
    case QAbstractSlider::SliderMove:
        request = ScrollRequest::ThumbTrack;
        break;
    default:
        return;
    }
    ViewState& vs = state();
    const Offset row =
        topRowForScrollRequest(request, vs.topRow, bar->sliderPosition(), m_scaled, m_scaledRange,
                               work().dump().totalRows(), vs.visibleRows);
    // The view repaints only when the row really changed. A request at the top or bottom edge
    // still gets its thumb set back below.
    if (row != vs.topRow) {
        vs.topRow = row;
        refreshAfterScroll();
    }
    // The value the bar settles on is the thumb of the row actually shown.
    bar->setSliderPosition(thumbForTopRow(vs.topRow, m_scaled, m_scaledRange));
}

void DumpView::onHorizontalAction(int action) {
    if (!isOpen())
        return;
    QScrollBar* bar = horizontalScrollBar();
    // Positions are in pixels: one per line step and kHorizontalPage per page.
    int pos = m_hpos;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        pos -= 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        pos += 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        pos -= kHorizontalPage;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        pos += kHorizontalPage;
        break;
    case QAbstractSlider::SliderToMinimum:
        pos = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        pos = m_hrange;
        break;
    case QAbstractSlider::SliderMove:
        pos = bar->sliderPosition();
        break;
    default:
        return;
    }
    // From position 15, a page left gives -5, which clamps to 0.
    pos = std::max(0, std::min(pos, m_hrange));
    if (pos != m_hpos) {
        m_hpos = pos;
        // The popup is hidden because the list has moved under it.
        hideRemarkPopup();
        repaintDumpView(RepaintRegion::WholeView);
    }
    bar->setSliderPosition(m_hpos);
}

// With linked scrolling, the list goes to the marker numbered by remarkStart. With link lines on,
// the whole view is repainted, since the lines cross both parts. Otherwise only the remark part
// is.
void DumpView::applyColumnRule() {
    if (work().header().linkedScrollingOn())
        scrollToMarker(state().remarkStart);
    else if (work().header().linkLinesOn())
        repaintDumpView(RepaintRegion::WholeView);
    else
        repaintDumpView(RepaintRegion::RemarkPart);
}

} // namespace byzel
