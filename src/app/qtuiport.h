#pragma once

#include "core/ui/uiport.h"

#include <QString>

#include <functional>

class QWidget;

namespace byzel {

// Real dialogs: message boxes captioned "Byzel" with Japanese buttons, Qt's file and colour
// choosers. Owned by the active window, or by the given fallback owner.
class QtUiPort final : public UiPort {
public:
    explicit QtUiPort(QWidget* fallbackOwner = nullptr) : m_fallbackOwner(fallbackOwner) {}
    void setFallbackOwner(QWidget* owner) { m_fallbackOwner = owner; }

    int showMessageBox(int messageId, const std::string& text, BoxStyle style) override;
    std::string chooseOpenFile(const FileDialogRequest& request) override;
    std::string chooseSaveFile(const FileDialogRequest& request) override;
    std::optional<ColorRef> chooseColor(ColorRef initial) override;
    bool reviewRefound(std::span<const MarkerRecord> markers,
                       std::span<const RefoundMarker> results, std::span<bool> accepted) override;
    void tellInPassing(int messageId, const std::string& text, const std::string& tip) override;

    // Where notes told in passing go, text and tip (the main window's status bar); until there
    // is one they are let go.
    using PassingNoteListener = std::function<void(const QString& text, const QString& tip)>;
    void setPassingNoteListener(PassingNoteListener listener) {
        m_passingNoteListener = std::move(listener);
    }

private:
    [[nodiscard]] QWidget* owner() const;

    QWidget* m_fallbackOwner;
    PassingNoteListener m_passingNoteListener;
};

// "name(*.a)|*.a||" -> "name(*.a) (*.a)" and so on, one Qt filter per pair; the file dialogs
// show only the name part. "*.*" matches every file, as it does on Windows.
[[nodiscard]] QString toQtFilter(std::string_view windowsFilter);

} // namespace byzel
