#include "core/ui/termination.h"

#include <gtest/gtest.h>

#include <csignal>

namespace byzel {
namespace {

TEST(Termination, ARequestStopsThePassesOfTheRunner) {
    const PassRunner runner = stoppedByTermination(runPassHere);
    int steps = 0;
    const Pass tenSteps = [&](const ProgressFn& progress) {
        for (int i = 0; i < 10; ++i) {
            ++steps;
            if (i == 3)
                requestTermination(SIGTERM);
            if (!progress(i, 10))
                return false;
        }
        return true;
    };
    EXPECT_FALSE(runner(tenSteps));
    EXPECT_EQ(steps, 4);
    // Nothing more starts until the request is dealt with.
    EXPECT_FALSE(runner([](const ProgressFn&) { return true; }));
    clearTerminationRequest();
    EXPECT_TRUE(runner([](const ProgressFn&) { return true; }));
}

TEST(Termination, SignalsAreRecordedWhileWorkRunsAndTheOldHandlersComeBack) {
    std::signal(SIGHUP, SIG_IGN);
    {
        const TerminationSignalsStopWork signalsStopWork;
        EXPECT_FALSE(terminationHeld());
        {
            const TerminationHold hold;
            EXPECT_TRUE(terminationHeld());
            std::raise(SIGTERM);
            // Held: even a second one only asks.
            std::raise(SIGINT);
            EXPECT_EQ(requestedTermination(), SIGINT);
        }
        EXPECT_FALSE(terminationHeld());
        clearTerminationRequest();
        // The first one with nothing held asks too; the work it stops tidies up first.
        std::raise(SIGTERM);
        EXPECT_EQ(requestedTermination(), SIGTERM);
        clearTerminationRequest();
    }
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
} // namespace byzel
