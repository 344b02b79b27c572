#pragma once

namespace byzel {

// Handles the events that wait now, for work on the interface thread that keeps the window
// alive as it goes. Unlike QCoreApplication::processEvents this is a turn of an event loop of
// its own, whose level keeps the deletions asked for by the handlers still running (a context
// menu closing as its item runs) until those handlers have returned.
void handleWaitingEvents();

} // namespace byzel
