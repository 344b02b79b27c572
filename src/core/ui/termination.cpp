/*
 * Keeps two process-wide counters that signal handlers and ordinary code share: how many holds
 * exist, and which signal asked for an end. stoppedByTermination wraps passes so that they look at
 * the request before starting and at each progress report. TerminationSignalsStopWork installs the
 * handler and later puts back the handlers it replaced.
 */
#include "core/ui/termination.h"

#include <atomic>
#include <csignal>
#include <utility>

#include <pthread.h>
#include <unistd.h>

namespace byzel {
namespace {

// Lock-free atomics only: both are read and written in signal handlers.
std::atomic<int> g_holds{0};
std::atomic<int> g_requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStoppingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Filled by the constructor in the order of kStoppingSignals, so the destructor gives each signal
// back its own earlier handler.
struct sigaction g_previous[std::size(kStoppingSignals)];

void onStoppingSignal(int signal) {
    // Asked twice with nothing held: the user means now.
    if (!terminationHeld() && requestedTermination() != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // While a hold exists, a later signal overwrites the recorded one, so the last signal wins.
    requestTermination(signal);
}

} // namespace

TerminationHold::TerminationHold() {
    g_holds.fetch_add(1);
}

TerminationHold::~TerminationHold() {
    g_holds.fetch_sub(1);
}

bool terminationHeld() {
    return g_holds.load() > 0;
}

void requestTermination(int signal) {
    g_requested.store(signal);
}

int requestedTermination() {
    return g_requested.load();
}

void clearTerminationRequest() {
    g_requested.store(0);
}

PassRunner stoppedByTermination(PassRunner runner) {
    return [runner = std::move(runner)](const Pass& pass) {
        if (requestedTermination() != 0)
            return false;
        const bool ran = runner([&pass](const ProgressFn& progress) {
            // The progress callback answers false once a signal is recorded, even when the
            // caller's progress would go on, so the pass stops at its next report. A null progress
            // counts as going on.
            return pass([&progress](std::int64_t done, std::int64_t total) {
                return requestedTermination() == 0 && (!progress || progress(done, total));
            });
        });
        // A pass that finished while a signal arrived still reports not run, so the caller takes
        // the stopped path.
        return ran && requestedTermination() == 0;
    };
}

TerminationSignalsStopWork::TerminationSignalsStopWork() {
    struct sigaction action = {};
    action.sa_handler = onStoppingSignal;
    sigemptyset(&action.sa_mask);
    // The second signal is raised again from inside the handler and must end the process there.
    action.sa_flags = SA_RESTART | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kStoppingSignals); ++i)
        ::sigaction(kStoppingSignals[i], &action, &g_previous[i]);
}

TerminationSignalsStopWork::~TerminationSignalsStopWork() {
    for (std::size_t i = 0; i < std::size(kStoppingSignals); ++i)
        ::sigaction(kStoppingSignals[i], &g_previous[i], nullptr);
}

void endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    ::_exit(128 + signal);
}

} // namespace byzel
