#pragma once

#include "app/byzelapp.h"
#include "core/markerfile/markerfile.h"
#include "core/settings/memorysettings.h"
#include "core/viewmodel/command.h"
#include "core/workflow/worktitle.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/mainwindow.h"
#include "markers/markerediting.h"
#include "scriptedui.h"
#include "view/dumpview.h"

#include <QAction>
#include <QCoreApplication>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace byzel::testing {

// Bytes of a dump file whose byte i is i * step.
inline std::string countingBytes(std::size_t size, int step = 1) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * static_cast<std::size_t>(step));
    return bytes;
}

// How a test starts the program; by default with its main window and no dump file open.
class ProgramStart {
public:
    // The dump file "dump.bin" of these bytes, opened as a new work once the program runs.
    ProgramStart& dump(std::string bytes) {
        m_dump = std::move(bytes);
        return *this;
    }
    // The listing font size in the settings before the program starts.
    ProgramStart& fontSize(int size) {
        m_fontSize = size;
        return *this;
    }
    // Settings the test needs before the program starts.
    ProgramStart& seed(std::function<void(MemorySettingsStore&)> write) {
        m_seed = std::move(write);
        return *this;
    }
    // No main window until the test shows it with show().
    ProgramStart& noWindow() {
        m_window = false;
        return *this;
    }
    ProgramStart& windowSize(int width, int height) {
        m_windowSize = {width, height};
        return *this;
    }

private:
    friend struct ProgramRig;
    std::optional<std::string> m_dump;
    std::optional<int> m_fontSize;
    std::function<void(MemorySettingsStore&)> m_seed;
    bool m_window = true;
    QSize m_windowSize{900, 600};
};

// The program as a user starts it: settings in memory, scripted answers, a folder of its own
// (which is also the program's folder), the application on an unnamed work, and its main window.
struct ProgramRig {
    MemorySettingsStore settings;
    ScriptedUi ui;
    QTemporaryDir folder;
    std::unique_ptr<ByzelApp> app;
    std::unique_ptr<MainWindow> frame;
    // The dump file open() wrote.
    std::string dumpPath;
    // What the marker dialogs asked to repaint, through editing().
    std::vector<RepaintRegion> repaints;

    // The window, when there is one, is shown before the dump file opens, as the program does.
    explicit ProgramRig(const ProgramStart& start = {}) : m_windowSize(start.m_windowSize) {
        if (start.m_fontSize)
            settings.writeInt(section::Settings, key::FontSize, *start.m_fontSize);
        if (start.m_seed)
            start.m_seed(settings);
        app = std::make_unique<ByzelApp>(settings, ui, folder.path());
        app->work().setMarkerFilePath(std::string(kUnnamedMarkerFile));
        if (start.m_window)
            show();
        if (start.m_dump && !open(*start.m_dump))
            qWarning("dump file not opened");
    }

    // Makes the main window, shows it and waits until it is on the screen.
    MainWindow& show() {
        frame = std::make_unique<MainWindow>(*app);
        frame->resize(m_windowSize);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("main window not exposed");
        return *frame;
    }

    // Writes a file of these bytes into the folder; its path.
    std::string file(const QString& name, const std::string& bytes) {
        const std::string path = folder.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Opens a dump file of these bytes as a new work, as 新規作成 does.
    bool open(const std::string& bytes) {
        dumpPath = file("dump.bin", bytes);
        const bool opened = app->workflow().openAsNewWork(dumpPath);
        if (frame)
            frame->updateCommands();
        return opened;
    }
    // Markers as a marker file just opened holds them: nothing to undo yet.
    void loadMarkers(const std::vector<std::pair<Offset, Offset>>& ranges, ColorRef color) {
        for (const auto& [start, end] : ranges)
            markers().append(start, end, color);
        work().startHistory();
        if (frame)
            frame->updateCommands();
    }

    Work& work() { return app->work(); }
    MarkerTable& markers() { return app->work().markers(); }
    DumpView& view() { return *frame->view(); }
    // What the marker dialogs edit through; their repaints are kept in repaints.
    MarkerEditing editing() {
        return {app->work(), ui, [this](RepaintRegion r) { repaints.push_back(r); }};
    }
    // The marker file as saving would write it now.
    [[nodiscard]] std::vector<std::uint8_t> markerFileImage() {
        return encodeMarkerFile(work().header(), work().markers().records());
    }

    QAction* command(Command id) { return frame->commands().action(id); }
    // Runs a command from the window, as its button does; it must be enabled.
    void run(Command id) {
        QVERIFY2(command(id)->isEnabled(), qPrintable(QString::number(static_cast<int>(id))));
        command(id)->trigger();
    }
    // A key as the user presses it on the window, once the events before it were handled.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QCoreApplication::processEvents();
        QTest::keyClick(frame.get(), k, modifiers);
    }
    // The centre of a byte's hexadecimal cell in the view.
    QPoint cellCentre(Offset b) {
        const PixelRect cell = view().byteCellRect(b);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

private:
    QSize m_windowSize;
};

} // namespace byzel::testing
