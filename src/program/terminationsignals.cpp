/*
 * Turns termination signals into calls made from the event loop. The handler writes the signal
 * number as one byte into one end of a nonblocking socket pair. A QSocketNotifier on the other end
 * reads every waiting byte and calls onSignal, so onSignal never runs inside the handler.
 */
#include "program/terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace byzel {
namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a descriptor; the event loop reads the other end.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int signal) {
    const auto byte = static_cast<unsigned char>(signal);
    // Only write is called in the handler; its result is ignored.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void watchTerminationSignals(QCoreApplication& application, std::function<void(int)> onSignal) {
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application,
                     [onSignal = std::move(onSignal)] {
                         unsigned char byte = 0;
                         // The nonblocking read ends the loop once the pair is drained, so several
                         // signals that arrived before the notifier fired are each passed on, in
                         // order.
                         while (::read(g_signalPipe[1], &byte, 1) == 1)
                             onSignal(byte);
                     });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut short by a signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kWatchedSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace byzel
