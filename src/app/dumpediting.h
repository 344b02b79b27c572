#pragma once

#include "core/rewrite/dumprewriter.h"
#include "core/settings/settings.h"
#include "core/ui/progress.h"
#include "core/ui/uiport.h"
#include "core/workflow/viewstate.h"
#include "core/workflow/work.h"

#include <functional>

class QObject;
class QWidget;

namespace byzel {

// What the windows that read and rewrite the dump file work on (the search console, the binary
// editor, the inspector, the occurrence counter): the open work and the view's state, the port
// for questions, the settings that keep their boxes, the wait for the working copy, and
// rewriters of the dump file. The view they move is handed to them beside it.
class DumpEditing {
public:
    [[nodiscard]] virtual Work& work() = 0;
    [[nodiscard]] virtual ViewState& view() = 0;
    [[nodiscard]] virtual UiPort& ui() = 0;
    [[nodiscard]] virtual SettingsStore& settings() = 0;
    // Waits, behind a progress dialog the user may stop, until the dump file is read from its
    // complete working copy. False when stopped or when the work is no longer open.
    [[nodiscard]] virtual bool finishDumpCopy(QWidget* parent) = 0;
    // A rewriter of the dump file whose long passes run behind runner.
    [[nodiscard]] virtual DumpRewriter rewriter(PassRunner runner) = 0;
    // Calls react whenever the work changed, for as long as receiver lives.
    virtual void followWorkChanges(QObject* receiver, std::function<void()> react) = 0;

protected:
    ~DumpEditing() = default;
};

// What the document information works on besides: the operations on the document as a whole
// (quoting markers, another dump file).
class DocumentEditing : public DumpEditing {
public:
    [[nodiscard]] virtual DocumentWorkflow& workflow() = 0;

protected:
    ~DocumentEditing() = default;
};

} // namespace byzel
