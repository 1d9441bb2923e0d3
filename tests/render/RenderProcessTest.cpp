/*
 * Starts real children, mostly shell scripts and sleeps, to check how RenderProcess reports their
 * end, what it passes on to them and how it ends them. Start launches a child, Poll and Wait tell
 * its state, and destroying the object ends a child still running. The tests look at children from
 * outside through /proc, signals and wait calls, so that they do not rely on the object's own
 * word. Where a child must last until a certain moment, its script loops until a file named "go"
 * appears.
 */
#include "render/RenderProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "SoundFiles.h"

namespace {

using State = RenderProcess::State;
using std::chrono::milliseconds;

// Far longer than any healthy run takes for what is awaited.
constexpr auto kGuard = std::chrono::seconds(30);

// Whether `holds` became true before the guard ran out, asked every few milliseconds.
bool Eventually(const std::function<bool()>& holds) {
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// The state letter of a process in /proc (R, S, T for stopped, Z for a zombie); none once it
// is gone.
char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name in parentheses may itself hold spaces or a parenthesis, so the last one is looked
    // for. In "12 (sleep) S 1" the letter stands two places after it.
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

// Whether the child `pid` of this process has been reaped, by anyone but the caller.
bool Reaped(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child as it is, so asking does not reap it. The call fails with
    // ECHILD once there is no such child left to wait for; a child still running gives 0.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
           errno == ECHILD;
}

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
        // The child is gone by now, so its outcome must have been kept for later questions.
        EXPECT_EQ(process.Poll(), c.ended) << c.script;
    }
}

TEST(RenderProcess, AChildThatCannotStartIsAFailure) {
    RenderProcess process;
    EXPECT_EQ(process.Poll(), State::kIdle);
    // Start itself tells that the program could not be run; nobody has to wait for an exit code to
    // learn it.
    EXPECT_FALSE(process.Start({"/nonexistent/renderer"}));
    EXPECT_EQ(process.Poll(), State::kFailed);
    EXPECT_FALSE(process.Start({}));
}

TEST(RenderProcess, TheChildReadsTheInputAndNoneOfTheParentsFiles) {
    // Opened without O_CLOEXEC on purpose: the child would inherit it unless RenderProcess sees to
    // it that it does not.
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    const std::string input = "MThd and the rest";
    // cat reads until its input ends, so the script finishes only if the writing end is closed
    // after the last byte.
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
        // getpriority can return -1 as a true priority, so errno has to be cleared first to tell
        // an error from an answer. 19 is the lowest priority Linux has.
        errno = 0;
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(pid)), 19);
        EXPECT_EQ(errno, 0);
    }
    // Ended and reaped: no such process remains, not even a zombie.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(RenderProcess, AStoppedChildIsEndedWithoutWaitingForIt) {
    auto process = std::make_unique<RenderProcess>();
    ASSERT_TRUE(process->Start({"/bin/sleep", "600"}));
    const pid_t pid = process->Pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // The stop takes effect some time after kill returns. Going on earlier could end a child that
    // was still running.
    ASSERT_TRUE(Eventually([pid] { return ProcessState(pid) == 'T'; }));
    // A stopped process does not act on a polite request to end, so waiting for one would hang. On
    // a thread of its own, such a hang becomes a failed check.
    auto ended = std::async(std::launch::async, [&process] { process.reset(); });
    const bool endedInTime = ended.wait_for(kGuard) == std::future_status::ready;
    EXPECT_TRUE(endedInTime) << "the owner of a stopped child never ended";
    // Killing the child lets the blocked thread finish. The future would otherwise wait for it for
    // ever when it is destroyed.
    if (!endedInTime) {
        ::kill(pid, SIGKILL);
        ended.wait();
    }
    EXPECT_TRUE(Reaped(pid));
}

TEST(RenderProcess, AChildThatEndsIsReapedAtOnce) {
    ScratchDir scratch;
    const std::string go = scratch.Path("go");
    RenderProcess process;
    ASSERT_TRUE(
        process.Start({"/bin/sh", "-c", "while test ! -e '" + go + "'; do sleep 0.01; done"}));
    const pid_t pid = process.Pid();
    ASSERT_GT(pid, 0);
    scratch.Write("go", {});
    // Nothing asks the process how its child is doing: no zombie waits for the question.
    EXPECT_TRUE(Eventually([pid] { return Reaped(pid); }));
    // The child was reaped before this first question, so its exit status must have been stored at
    // that moment.
    EXPECT_EQ(process.Poll(), State::kSucceeded);
}

TEST(RenderProcess, TheChildDiesWithItsParent) {
    // The orphaned child comes to this process, which can then tell how it ended.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Carries the sleeping child's process number from the forked parent to this process, which
    // has no other way to learn it.
    int pidPipe[2];
    ASSERT_EQ(::pipe(pidPipe), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        RenderProcess process;
        pid_t child = process.Start({"/bin/sleep", "600"}) ? process.Pid() : -1;
        // _exit leaves at once, without running the test framework's own ending a second time in
        // the forked copy.
        if (::write(pidPipe[1], &child, sizeof child) != sizeof child) ::_exit(1);
        // The parent stays here until it is killed, so the destructor of `process` never runs and
        // cannot be what ends the child.
        for (;;) ::pause();
    }
    ::close(pidPipe[1]);
    pid_t child = -1;
    ASSERT_EQ(::read(pidPipe[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pidPipe[0]);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(parent, SIGKILL), 0);
    ASSERT_EQ(::waitpid(parent, nullptr, 0), parent);

    int status = 0;
    // Waiting for a grandchild works because this process adopts orphans.
    const bool died = Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    EXPECT_TRUE(died) << "the child outlived its parent";
    if (died) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(RenderProcess, AKeptDescriptorLastsAsLongAsTheChild) {
    ScratchDir scratch;
    const std::string lockPath = scratch.Write("lock", {});
    // O_CLOEXEC would close this in the child, so the descriptor has to be passed on expressly by
    // handing it to Start.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    RenderProcess process;
    // The child holds the lock on its descriptor 3, and none of the parent's others.
    const std::string go = scratch.Path("go");
    ASSERT_TRUE(process.Start({"/bin/sh", "-c",
                               "test -e /dev/fd/3 && test ! -e /dev/fd/4 && "
                               "while test ! -e '" +
                                   go + "'; do sleep 0.01; done"},
                              {}, lock));
    ::close(lock);
    // A second open of the same file has a lock state of its own, so it conflicts with the lock
    // the child holds. The parent has closed its copy, and the child alone keeps the lock.
    const int other = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
    scratch.Write("go", {});
    EXPECT_EQ(process.Wait(), State::kSucceeded);
    // The lock is free once the child has ended, so RenderProcess kept no copy of the descriptor
    // for itself.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

}  // namespace
