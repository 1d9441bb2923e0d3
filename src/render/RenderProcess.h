#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

// One child process started in the background at the lowest scheduling priority, reading given
// bytes on its standard input, its other standard streams on /dev/null, and none of the
// parent's other files. The parent never waits for it while it runs: a thread of its own
// blocks on that child alone and reaps it the moment it ends, so it is never left a zombie,
// and Poll() only looks. The child is killed when its parent dies, however the parent dies.
class RenderProcess {
  public:
    enum class State { kIdle, kRunning, kSucceeded, kFailed };

    // The longest End() waits for a child it has killed to be gone. SIGKILL ends even a stopped
    // process at once; only a child stuck in the kernel (a hung network file system) takes
    // longer, and it is then left to be reaped by its thread, or by the system at exit.
    static constexpr std::chrono::milliseconds kEndWait{1000};

    RenderProcess() = default;
    // A child still running is killed, so none outlives its parent's interest.
    ~RenderProcess();
    RenderProcess(const RenderProcess&) = delete;
    RenderProcess& operator=(const RenderProcess&) = delete;

    // Starts argv[0] (a path) with the arguments and `input` on its standard input; false, and
    // the state kFailed, when it cannot be started. A child already running is killed first.
    // `kept`, when given, stays open in the child as its descriptor 3 for as long as it runs,
    // so that a lock held on that descriptor lasts exactly as long as the child.
    bool Start(const std::vector<std::string>& argv, std::span<const uint8_t> input = {},
               int kept = -1);

    // kRunning while the child runs; once it has ended, kSucceeded when it exited with status 0
    // and kFailed otherwise. kIdle before the first Start.
    State Poll();

    // Waits for the child to end; for tests and tools, never on a thread that must not block.
    State Wait();

    // The running child's process id, for tests and diagnostics; -1 when none runs.
    pid_t Pid() const;

  private:
    struct Child;

    void End();
    void Collect();

    std::shared_ptr<Child> child_;
    std::thread reaper_;
    State state_ = State::kIdle;
};
