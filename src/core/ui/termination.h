#pragma once

#include "core/ui/progress.h"

namespace byzel {

// A termination signal (SIGTERM, SIGINT, SIGHUP) that arrives while a file of the user's is
// being rewritten must not end the program half way through it. While a TerminationHold
// exists, such a signal is only recorded: the running work stops at its next step, puts the
// file's previous content back (or finishes), and the program ends once the last hold is gone.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};

// Whether a TerminationHold exists now. Safe to ask in a signal handler.
[[nodiscard]] bool terminationHeld();

// Records that a signal asked the program to end. Safe to call in a signal handler.
void requestTermination(int signal);
// The signal recorded by requestTermination, or 0 when none was.
[[nodiscard]] int requestedTermination();
// Forgets the recorded signal (for a program that goes on after it, or a test).
void clearTerminationRequest();

// The runner's passes also stop once a termination is requested, as they would when the user
// pressed "中止"; the pass then reports that it was stopped.
[[nodiscard]] PassRunner stoppedByTermination(PassRunner runner);

// For programs without an event loop: while an object of this exists, SIGTERM, SIGINT and
// SIGHUP are recorded by requestTermination so that work in progress can stop cleanly; a second
// one that arrives while nothing holds termination ends the process at once. The handlers in
// place before are put back when it goes.
class TerminationSignalsStopWork {
public:
    TerminationSignalsStopWork();
    ~TerminationSignalsStopWork();
    TerminationSignalsStopWork(const TerminationSignalsStopWork&) = delete;
    TerminationSignalsStopWork& operator=(const TerminationSignalsStopWork&) = delete;
};

// Ends the process at once as the signal's default action does, so whoever started the program
// sees that the signal ended it. Nothing is unwound: the caller tidies up first.
[[noreturn]] void endBySignal(int signal);

} // namespace byzel
