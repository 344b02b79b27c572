#pragma once

#include "core/viewmodel/viewgeometry.h"
#include "core/viewmodel/viewinput.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/workview.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

class QPainter;

namespace byzel {

class ByzelApp;
class RemarkPopup;
class Work;

// The dump view: paints the dump list of the open work, owns its scroll position and turns
// pointer and keyboard input into pen gestures, reference point moves and scrolling. What
// other windows do about it (status bar, dialogs, menus) goes out through signals.
class DumpView : public QAbstractScrollArea, public WorkView {
    Q_OBJECT
public:
    explicit DumpView(ByzelApp& app, QWidget* parent = nullptr);
    ~DumpView() override;

    // Recomputes the font metrics, the scroll ranges and the visible rows for the client area,
    // keeps the top row on the last page, and repaints everything.
    void layoutDumpView();
    // Repaints a region of the view and sets both scroll thumbs.
    void repaintDumpView(RepaintRegion region);
    // After a change of the top row or the reference point.
    void refreshAfterScroll();
    // With linked scrolling: puts the first marker that starts on the page at the top of the
    // remark column. False when no marker starts there.
    bool syncRemarkColumn();
    void scrollToRow(Offset row);
    void scrollToMarker(int index);
    // After an undo or redo: repaints everything, scrolled to offset's row when that is off the
    // page (offset -1: nowhere in particular).
    void showChangedPlace(Offset offset);
    // A pen gesture is under way: the table holds a marker being laid or relaid.
    [[nodiscard]] bool gestureInProgress() const { return m_laying || m_relaying; }
    // Moves the reference point one byte or one row, scrolling as needed; false when it could
    // not move.
    bool stepReferencePoint(StepDirection direction);
    // Puts the reference point on offset, scrolling only when its row is not on the page.
    void moveReferencePoint(Offset offset);
    // Puts the reference point on offset where it stands, without scrolling, as a double click
    // on a byte does.
    void setReferencePoint(Offset offset, RepaintRegion region);
    // A widget of strip's width between the list and the vertical scroll bar; nullptr for none.
    // The view places it whenever it is laid out.
    void setSideStrip(QWidget* strip);
    // Says in the status bar for a while why a command did not show what was asked; empty to
    // clear it.
    void notice(const QString& text) { emit noticed(text); }

    // Hit tests in viewport coordinates.
    [[nodiscard]] Offset offsetAtPoint(QPoint p) const;
    [[nodiscard]] int markerNumberAtPoint(QPoint p) const;
    [[nodiscard]] PixelRect byteCellRect(Offset b) const;

    // A box of text next to the pointer, in the listing font, over the view.
    void showRemarkPopup(ColorRef background, const QString& text, int x, int y);
    void hideRemarkPopup();
    [[nodiscard]] bool popupShown() const;
    [[nodiscard]] QRect popupRect() const;
    [[nodiscard]] QString popupText() const;
    // Marker whose link line a press on its number cell shows, -1 when none is shown.
    [[nodiscard]] int temporaryLinkLine() const { return m_temporaryLinkLine; }

    // What the ribbon's mode commands call; the pen colour also selects marker mode.
    void setInteractionMode(InteractionMode mode);
    void setPenColor(ColorRef color);
    // The vertical scroll bar on the left ("LeftScrolBar" 1) or on the right side.
    void setScrollBarOnLeft(bool left);

    // Room for the listing with the remark column's heading, beside the vertical scroll bar,
    // and a good page of rows: the size a first start opens at.
    [[nodiscard]] QSize sizeHint() const override;

    // Every hint the view gives the status bar, so that it can keep room for the longest.
    [[nodiscard]] static QStringList hintTexts();

    [[nodiscard]] const CellMetrics& metrics() const { return m_metrics; }
    [[nodiscard]] const QFont& listingFont() const { return m_font; }
    [[nodiscard]] int headerWidth() const { return m_headerWidth; }
    // Where the parts of a row line stand for the file shown.
    [[nodiscard]] ListingColumns columns() const { return m_columns; }
    [[nodiscard]] int horizontalPosition() const { return m_hpos; }
    [[nodiscard]] int horizontalRange() const { return m_hrange; }
    [[nodiscard]] bool scaledScrolling() const { return m_scaled; }
    [[nodiscard]] Row scaledRange() const { return m_scaledRange; }
    // Marker and point of the last right-button release, for the context menu's commands.
    [[nodiscard]] int clickedMarker() const { return m_clickedMarker; }
    [[nodiscard]] QPoint clickedPoint() const { return m_clickedPoint; }

    // WorkView
    void layOut() override;
    void repaint() override;
    void hidePopup() override;

signals:
    // Hint for the first pane of the status bar; empty to clear it.
    void hintChanged(const QString& text);
    // Why a command did not show what was asked, for the status bar a while; empty to clear it.
    void noticed(const QString& text);
    void referencePointChanged(Offset offset);
    void markerPropertiesRequested(int index);
    void bulkEditorRequested();
    // menu is "VIEW", "VIEW_MARKER" or "MARKER_NO"; marker is -1 for "VIEW".
    void contextMenuRequested(const QString& menu, int marker, const QPoint& globalPos);
    // The value check selection changed (or was cleared at the release).
    void valueCheckChanged();
    // The list was laid out or painted again: the page or the markers may have changed.
    void repainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] Work& work() const;
    [[nodiscard]] ViewState& state() const;
    [[nodiscard]] bool isOpen() const;
    void refreshFont();
    void setThumbs();
    void placeSideStrip();
    void onVerticalAction(int action);
    void onHorizontalAction(int action);
    // After the user scrolled the remark column.
    void applyColumnRule();
    void updateCursor();
    void paintTemporaryLinkLine(QPainter& painter) const;

    void leftPress(QPoint p);
    void leftRelease(QPoint p);
    void rightRelease(QPoint p);
    void pointerMove(QPoint p);
    void releaseLaying(QPoint p);
    void releaseRelaying(QPoint p);
    void dragScroll(QPoint p);
    // The link line of a pressed number cell while link lines are off, until the release.
    void showTemporaryLinkLine(int marker);
    void showValueCheck(QPoint p);
    // Moves the reference point and the list as a Ctrl+arrow or page key decided.
    void moveWithList(const std::optional<ReferenceStep>& step);
    [[nodiscard]] QString hintAt(QPoint p) const;

    ByzelApp& m_app;
    QFont m_font;
    CellMetrics m_metrics;
    int m_headerWidth = 0;
    ListingColumns m_columns;
    int m_hpos = 0;
    int m_hrange = 0;
    bool m_scaled = false;
    Row m_scaledRange = 0;
    bool m_inLayout = false;

    // Pen gestures.
    bool m_laying = false;
    bool m_relaying = false;
    int m_relaidMarker = -1;
    Offset m_savedStart = 0;
    Offset m_savedEnd = 0;
    Offset m_anchor = 0;
    Offset m_lastOffset = 0;

    // Drag scrolling.
    bool m_pressed = false;
    QPoint m_pressPoint;
    bool m_pressInDumpPart = false;
    // Marker whose temporary link line is shown, -1 none.
    int m_temporaryLinkLine = -1;

    int m_clickedMarker = -1;
    QPoint m_clickedPoint;
    int m_wheelAngle = 0;
    RemarkPopup* m_popup = nullptr;
    QWidget* m_sideStrip = nullptr;
};

} // namespace byzel
