#include "render/RenderProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <string>

namespace {

using State = RenderProcess::State;

TEST(RenderProcess, ReportsHowTheChildEnded) {
    struct Case {
        const char* script;
        State ended;
    };
    const Case cases[] = {
        {"exit 0", State::kSucceeded},
        {"exit 3", State::kFailed},
        {"kill -KILL $$", State::kFailed},
    };
    for (const auto& c : cases) {
        RenderProcess process;
        ASSERT_TRUE(process.Start({"/bin/sh", "-c", c.script}));
        EXPECT_EQ(process.Wait(), c.ended) << c.script;
        EXPECT_EQ(process.Poll(), c.ended) << c.script;
    }
}

TEST(RenderProcess, AChildThatCannotStartIsAFailure) {
    RenderProcess process;
    EXPECT_EQ(process.Poll(), State::kIdle);
    EXPECT_FALSE(process.Start({"/nonexistent/renderer"}));
    EXPECT_EQ(process.Poll(), State::kFailed);
    EXPECT_FALSE(process.Start({}));
}

TEST(RenderProcess, TheChildReadsTheInputAndNoneOfTheParentsFiles) {
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    const std::string input = "MThd and the rest";
    const std::string script =
        "test \"$(cat)\" = '" + input + "' && test ! -e /dev/fd/" + std::to_string(inherited);
    RenderProcess process;
    ASSERT_TRUE(process.Start({"/bin/sh", "-c", script},
                              {reinterpret_cast<const uint8_t*>(input.data()), input.size()}));
    EXPECT_EQ(process.Wait(), State::kSucceeded);
    ::close(inherited);
}

TEST(RenderProcess, RunsAtTheLowestPriorityAndEndsWithItsOwner) {
    pid_t pid = -1;
    {
        RenderProcess process;
        ASSERT_TRUE(process.Start({"/bin/sleep", "600"}));
        pid = process.Pid();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(process.Poll(), State::kRunning);
        errno = 0;
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(pid)), 19);
        EXPECT_EQ(errno, 0);
    }
    // Ended and reaped: no such process remains, not even a zombie.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
