#pragma once

#include "markers/markerediting.h"
#include "markers/markertoolhooks.h"

#include <QList>
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace byzel {

class ByzelApp;
class DumpView;

// Commands of the view's context menus.
enum class MarkerMenuCommand : int {
    RecolorAll = 313,
    TakePenColor = 327,
    ClearMarker = 33781,
    MoveMarkers = 33830,
    FileFromMarker = 328,
    FileFromAllMarkers = 330,
    Properties = 33799,
    SetReferencePoint = 323,
    CrcToHere = 333,
    CountOccurrences = 335,
    MarkerToTop = 334,
    CopyRemark = 33841,
    PasteRemark = 33842,
    LayDescription = 30270,
};

// The marker commands of the view's context menus and the marker dialogs the frame and the
// view open. The menu's commands work on the marker and the point of the right click that
// opened it.
class MarkerCommands : public QObject {
    Q_OBJECT
public:
    MarkerCommands(ByzelApp& app, DumpView& view, const MarkerToolHooks& tools,
                   QWidget* dialogParent);

    // The menu "VIEW", "VIEW_MARKER" or "MARKER_NO" for the view's last right click, with the
    // items greyed that cannot run now. The caller owns it. A chosen item's command runs from
    // the event loop once the menu has closed.
    [[nodiscard]] QMenu* buildMenu(const QString& name, int marker, QPoint clickedPoint);
    void showMenu(const QString& name, int marker, const QPoint& globalPos);
    void run(MarkerMenuCommand command, int marker, QPoint clickedPoint);

    void openProperties(int marker);
    void openMoveDialog(int first);
    void openManagementList();
    void openBulkEditor();

    // Individual commands, each doing nothing for marker -1.
    void recolorAll(int marker);
    void takePenColor(int marker);
    void clearMarker(int marker);
    void copyRemark(int marker);
    void pasteRemark(int marker);
    void setReferencePoint(QPoint clickedPoint);
    // The frame's undo and redo, offered at the foot of every context menu.
    void setHistoryActions(QAction* undo, QAction* redo) { m_historyActions = {undo, redo}; }

signals:
    // A command changed something the frame shows in its commands or status bar.
    void stateChanged();

private:
    [[nodiscard]] MarkerEditing editing() const;
    [[nodiscard]] bool validMarker(int marker) const;

    ByzelApp& m_app;
    DumpView& m_view;
    const MarkerToolHooks& m_tools;
    QWidget* m_dialogParent;
    QList<QAction*> m_historyActions;
};

} // namespace byzel
