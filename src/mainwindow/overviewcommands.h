#pragma once

#include <QObject>

class QMainWindow;
class QProgressBar;
class QStatusBar;

namespace byzel {

class ByzelApp;
class DumpView;
class CommandTable;
class OverviewStrip;

// The overview strip beside the dump list and its commands: "全体像" shows and hides it (the
// choice kept in the settings), "次の隙間" (F8) and "前の隙間" (Shift+F8) move the reference
// point to the start of the next or previous run of bytes no marker covers, and say so in the
// status bar when there is none that way. While the strip summarises the file, a bar in the
// status bar shows how far it came.
class OverviewCommands : public QObject {
    Q_OBJECT
public:
    // Adds the commands to commands (and their keys to window) and the strip to view.
    OverviewCommands(ByzelApp& app, DumpView& view, CommandTable& commands, QMainWindow& window);

    // Puts the progress bar into the status bar, before its fact panes.
    void addProgressTo(QStatusBar& statusBar);
    [[nodiscard]] bool shown() const;
    [[nodiscard]] OverviewStrip* strip() const { return m_strip; }
    [[nodiscard]] QProgressBar* progress() const { return m_progress; }

    void setShown(bool shown);
    // False when no gap lies that way.
    bool moveToNextGap();
    bool moveToPreviousGap();

private:
    bool moveToGap(bool forward);
    void tellNoGap(int messageId);

    ByzelApp& m_app;
    DumpView& m_view;
    OverviewStrip* m_strip;
    QProgressBar* m_progress;
};

} // namespace byzel
