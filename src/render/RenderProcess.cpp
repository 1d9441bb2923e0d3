#include "render/RenderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The nice value of a render: it only ever runs while the music plays live meanwhile, so it
// yields to everything else the machine does.
constexpr int kRenderNiceness = 19;

class SpawnFileActions {
  public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

RenderProcess::~RenderProcess() { End(); }

bool RenderProcess::Start(const std::vector<std::string>& argv, std::span<const uint8_t> input) {
    End();
    state_ = State::kFailed;
    if (argv.empty()) return false;
    // A file in memory takes the whole input at once, where a pipe would block the parent once
    // it held more than the child had read.
    const int inputFd = ::memfd_create("render-input", MFD_CLOEXEC);
    if (inputFd < 0) return false;
    const bool written = WriteAll(inputFd, input) && ::lseek(inputFd, 0, SEEK_SET) == 0;
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    SpawnFileActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), inputFd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The parent's sockets and devices (the display, the sound output) stay the parent's.
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);

    pid_t pid = -1;
    const bool started =
        written && posix_spawn(&pid, args[0], actions.Get(), nullptr, args.data(), environ) == 0;
    ::close(inputFd);
    if (!started) return false;
    // Lowering a child's own priority needs no privilege; the moment before it takes effect
    // is spent loading the child's executable.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), kRenderNiceness);
    pid_ = pid;
    state_ = State::kRunning;
    return true;
}

RenderProcess::State RenderProcess::Poll() { return Reap(false); }

RenderProcess::State RenderProcess::Wait() { return Reap(true); }

RenderProcess::State RenderProcess::Reap(bool wait) {
    if (state_ != State::kRunning) return state_;
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) return state_;
    pid_ = -1;
    state_ = reaped == static_cast<pid_t>(-1) || !WIFEXITED(status) || WEXITSTATUS(status) != 0
                 ? State::kFailed
                 : State::kSucceeded;
    return state_;
}

void RenderProcess::End() {
    if (state_ != State::kRunning) return;
    ::kill(pid_, SIGTERM);
    Reap(true);
    state_ = State::kFailed;
}
