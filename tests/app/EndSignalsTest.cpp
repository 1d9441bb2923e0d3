/*
 * Raises each signal from a zero timer, so that it arrives once the event loop runs, and expects
 * exec() to return 0 and SIGTERM's default action to be back afterwards.
 */
#include "app/EndSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

namespace {

TEST(EndSignals, EndTheEventLoopAsTheProgramsOwnEndDoes) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        const EndSignals endSignals;
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << signal;
    }
    // Afterwards the signals do as they did before.
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

}  // namespace
