/*
 * Registers the undo, redo and take-back-rewrite commands in the command table, and keeps the undo
 * and redo texts naming the step each would take. Undo and redo both go through takeStep, which
 * builds a DumpRewriter on the app's work and asks it for one history step in the chosen
 * direction. The take-back command builds its own rewriter and repaints only when the rewriter
 * reports a take-back. addUndoCommands ends with nameUndoSteps, and the texts change only when
 * that function runs again.
 */
#include "mainwindow/undocommands.h"

#include "app/byzelapp.h"
#include "app/progressrunner.h"
#include "core/rewrite/dumprewriter.h"
#include "core/viewmodel/command.h"
#include "mainwindow/commandtable.h"
#include "view/dumpview.h"

#include <QAction>

namespace byzel {
namespace {

// back is true for undo and false for redo; both lambdas in addUndoCommands pass through here.
void takeStep(ByzelApp& app, DumpView& view, bool back) {
    // The table holds a half-laid marker until the button is released.
    if (view.gestureInProgress())
        return;
    // A step that wrote bytes of the dump file writes them again, with the rewrite's backup.
    DumpRewriter rewriter(app.work(), app.workflow(), app.ui(), app.workFolder(),
                          ProgressRunner::runnerFor(&view, QObject::tr("元に戻しています...")));
    // A null step means there is nothing to take in that direction: nothing is repainted and the
    // view does not move.
    const HistoryStep* step = rewriter.takeHistoryStep(back);
    if (step == nullptr)
        return;
    // Only a step that carried dump bytes repaints the whole view, while every step taken moves
    // the view to its place for the direction given.
    if (step->bytes.exists())
        view.repaintDumpView(RepaintRegion::WholeView);
    view.showChangedPlace(step->place(back));
}

// With an empty step name the text is what alone, say "元に戻す"; with a step name S it is "元に戻す: S",
// and the tip adds the shortcut, such as "元に戻す: S (Ctrl+Z)".
void nameStep(QAction* action, const QString& what, const std::string& step) {
    const QString text =
        step.empty() ? what : what + QStringLiteral(": ") + QString::fromStdString(step);
    action->setText(text);
    // shortcut() gives only the first of an action's shortcuts, so the redo tip names Ctrl+Y and
    // not Ctrl+Shift+Z.
    action->setToolTip(text + QStringLiteral(" (") +
                       action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    action->setStatusTip(text);
}

} // namespace

void addUndoCommands(CommandTable& commands, ByzelApp& app, DumpView& view) {
    commands
        .add(Command::Undo, QObject::tr("元に戻す"), [&app, &view] { takeStep(app, view, true); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    commands
        .add(Command::Redo, QObject::tr("やり直し"), [&app, &view] { takeStep(app, view, false); })
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Take-back restores the last rewrite from its backup, apart from the marker history steps.
    QAction* takeBack = commands.add(
        Command::TakeBackRewrite, QObject::tr("書き換えを元に戻す(&B)"), [&app, &view] {
            DumpRewriter rewriter(
                app.work(), app.workflow(), app.ui(), app.workFolder(),
                ProgressRunner::runnerFor(&view, QObject::tr("元に戻しています...")));
            if (rewriter.takeBackLastRewrite())
                view.repaintDumpView(RepaintRegion::WholeView);
        });
    const QString description =
        QObject::tr("最後の置換やBinary編集の前の内容を、バックアップからファイルに戻します");
    takeBack->setToolTip(QObject::tr("書き換えを元に戻す") + QLatin1Char('\n') + description);
    takeBack->setStatusTip(description);
    // Gives undo and redo their first texts from the history as it stands now.
    nameUndoSteps(commands, app);
}

void nameUndoSteps(CommandTable& commands, const ByzelApp& app) {
    const MarkerHistory& history = app.work().history();
    nameStep(commands.action(Command::Undo), QObject::tr("元に戻す"), history.undoName());
    nameStep(commands.action(Command::Redo), QObject::tr("やり直し"), history.redoName());
}

} // namespace byzel
