#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One child process started in the background at the lowest scheduling priority, reading given
// bytes on its standard input, its other standard streams on /dev/null, and none of the
// parent's other files. The parent never waits
// for it while it runs: Poll() looks at it and reaps it once it has ended.
class RenderProcess {
  public:
    enum class State { kIdle, kRunning, kSucceeded, kFailed };

    RenderProcess() = default;
    // A child still running is ended and reaped, so none outlives its parent's interest.
    ~RenderProcess();
    RenderProcess(const RenderProcess&) = delete;
    RenderProcess& operator=(const RenderProcess&) = delete;

    // Starts argv[0] (a path) with the arguments and `input` on its standard input; false, and
    // the state kFailed, when it cannot be started. A child already running is ended first.
    bool Start(const std::vector<std::string>& argv, std::span<const uint8_t> input = {});

    // kRunning while the child runs; once it has ended, kSucceeded when it exited with status 0
    // and kFailed otherwise. kIdle before the first Start.
    State Poll();

    // Waits for the child to end; for tests and tools, never on a thread that must not block.
    State Wait();

    // The running child's process id, for tests and diagnostics; -1 when none runs.
    pid_t Pid() const { return pid_; }

  private:
    State Reap(bool wait);
    void End();

    pid_t pid_ = -1;
    State state_ = State::kIdle;
};
