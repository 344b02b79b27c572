#pragma once

namespace byzel {

class CommandTable;
class ByzelApp;
class DumpView;

// Undo and redo of the work's steps: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, and after
// either the view shows the place of the step.
// The take-back of the last rewrite of the dump file is here too.
void addUndoCommands(CommandTable& commands, ByzelApp& app, DumpView& view);
// Names the steps undo and redo would take in the commands' texts and tool tips.
void nameUndoSteps(CommandTable& commands, const ByzelApp& app);

} // namespace byzel
