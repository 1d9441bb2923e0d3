#include "render/RenderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "shared/Descriptor.h"
#include "shared/FileAccess.h"

extern char** environ;

namespace {

// The nice value of a render: it only ever runs while the music plays live meanwhile, so it
// yields to everything else the machine does.
constexpr int kRenderNiceness = 19;

// The child's descriptors are copied from these, above any the child's own will take.
constexpr int kAboveChildDescriptors = 10;
constexpr int kKeptDescriptor = 3;

// A copy of `fd` above the child's standard descriptors and the kept one, so that moving one
// into place never overwrites another still to be moved.
Descriptor Raised(int fd) {
    return Descriptor(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, kAboveChildDescriptors));
}

// What the child needs, made before the fork: between the fork and the exec the child may only
// make system calls, since another thread of the parent may have held a lock at the fork.
struct Launch {
    std::vector<char*> argv;
    pid_t parent;
    int input;
    int devNull;
    int kept;
    int execError;
};

[[noreturn]] void BecomeChild(const Launch& launch) {
    // Killed with the thread that forked it, which lives exactly as long as the child does;
    // a parent already gone before this call is caught by the check after it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != launch.parent) ::_exit(127);
    // The parent's handlers do not apply here; the exec would reset them, but a signal before
    // it must not run one. The reaper's thread had every signal blocked, for the parent's sake.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
            action.sa_handler != SIG_DFL) {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            ::sigaction(signal, &action, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpriority(PRIO_PROCESS, 0, kRenderNiceness);
    if (::dup2(launch.input, STDIN_FILENO) < 0 || ::dup2(launch.devNull, STDOUT_FILENO) < 0 ||
        ::dup2(launch.devNull, STDERR_FILENO) < 0 ||
        (launch.kept >= 0 && ::dup2(launch.kept, kKeptDescriptor) < 0)) {
        ::_exit(127);
    }
    // The parent's sockets and devices (the display, the sound output) stay the parent's; the
    // pipe that reports a failed exec closes itself on the exec.
    const unsigned firstClosed = launch.kept >= 0 ? kKeptDescriptor + 1 : kKeptDescriptor;
    if (::close_range(firstClosed, static_cast<unsigned>(launch.execError) - 1, 0) != 0 ||
        ::close_range(static_cast<unsigned>(launch.execError) + 1, ~0u, 0) != 0) {
        ::_exit(127);
    }
    ::execve(launch.argv[0], launch.argv.data(), environ);
    const int error = errno;
    const ssize_t ignored = ::write(launch.execError, &error, sizeof error);
    static_cast<void>(ignored);
    ::_exit(127);
}

}  // namespace

struct RenderProcess::Child {
    std::mutex mutex;
    std::condition_variable ended;
    // Valid, and the child's alone, until `done`: only the reaper reaps it, under the mutex.
    pid_t pid = -1;
    // Whether the fork made a child; done with no child when it did not.
    bool forked = false;
    bool done = false;
    bool succeeded = false;
};

RenderProcess::~RenderProcess() { End(); }

bool RenderProcess::Start(const std::vector<std::string>& argv, std::span<const uint8_t> input,
                          int kept) {
    End();
    state_ = State::kFailed;
    if (argv.empty()) return false;
    // A file in memory takes the whole input at once, where a pipe would block the parent once
    // it held more than the child had read.
    const Descriptor memory(::memfd_create("render-input", MFD_CLOEXEC));
    if (!memory ||
        WriteAll(memory.Get(), {reinterpret_cast<const char*>(input.data()), input.size()}) ||
        ::lseek(memory.Get(), 0, SEEK_SET) != 0) {
        return false;
    }
    const Descriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    int execPipe[2];
    if (::pipe2(execPipe, O_CLOEXEC) != 0) return false;
    const Descriptor execRead(execPipe[0]);
    Descriptor execWrite = [&execPipe] {
        const Descriptor low(execPipe[1]);
        return Raised(low.Get());
    }();
    const Descriptor inputFd = Raised(memory.Get());
    const Descriptor devNullFd = Raised(devNull.Get());
    const Descriptor keptFd = Raised(kept);
    if (!inputFd || !devNullFd || (kept >= 0 && !keptFd) || !execWrite) return false;

    Launch launch{{}, ::getpid(), inputFd.Get(), devNullFd.Get(), keptFd.Get(), execWrite.Get()};
    for (const auto& arg : argv) launch.argv.push_back(const_cast<char*>(arg.c_str()));
    launch.argv.push_back(nullptr);

    auto child = std::make_shared<Child>();
    // The reaper takes no signal meant for the program, and the child starts with none blocked.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread reaper([child, &launch] {
        const pid_t pid = ::fork();
        if (pid == 0) BecomeChild(launch);
        {
            std::lock_guard lock(child->mutex);
            child->pid = pid;
            child->forked = pid >= 0;
            child->done = pid < 0;
        }
        child->ended.notify_all();
        if (pid < 0) return;
        // Waits without reaping, so that the id stays the child's while End() may signal it.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        std::lock_guard lock(child->mutex);
        info = {};
        const bool reaped = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED) == 0;
        child->succeeded = reaped && info.si_code == CLD_EXITED && info.si_status == 0;
        child->pid = -1;
        child->done = true;
        child->ended.notify_all();
    });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    bool forked;
    {
        std::unique_lock lock(child->mutex);
        // A child that ends at once may be reaped before this thread looks.
        child->ended.wait(lock, [&child] { return child->forked || child->done; });
        forked = child->forked;
    }
    child_ = std::move(child);
    reaper_ = std::move(reaper);
    if (!forked) {
        Collect();
        return false;
    }
    // The pipe closes at the child's exec; a failed exec writes its error first. A child that
    // has not reached its exec by the deadline (stopped, or held by the kernel) counts as
    // started, and ends like any other.
    ::close(execWrite.Release());
    int execError = 0;
    pollfd wait{execRead.Get(), POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(kEndWait.count())) > 0 &&
        ::read(execRead.Get(), &execError, sizeof execError) == sizeof execError) {
        Wait();
        return false;
    }
    state_ = State::kRunning;
    return true;
}

RenderProcess::State RenderProcess::Poll() {
    if (child_) {
        std::lock_guard lock(child_->mutex);
        if (!child_->done) return State::kRunning;
        state_ = child_->succeeded ? State::kSucceeded : State::kFailed;
    }
    Collect();
    return state_;
}

RenderProcess::State RenderProcess::Wait() {
    if (child_) {
        std::unique_lock lock(child_->mutex);
        child_->ended.wait(lock, [this] { return child_->done; });
    }
    return Poll();
}

pid_t RenderProcess::Pid() const {
    if (!child_) return -1;
    std::lock_guard lock(child_->mutex);
    return child_->pid;
}

// Forgets a child that has ended; its reaper has nothing left to do but return.
void RenderProcess::Collect() {
    if (reaper_.joinable()) reaper_.join();
    child_.reset();
}

void RenderProcess::End() {
    if (!child_) return;
    bool gone;
    {
        std::unique_lock lock(child_->mutex);
        if (!child_->done) {
            ::kill(child_->pid, SIGKILL);
            state_ = State::kFailed;
        } else {
            state_ = child_->succeeded ? State::kSucceeded : State::kFailed;
        }
        gone = child_->ended.wait_for(lock, kEndWait, [this] { return child_->done; });
    }
    if (gone) {
        Collect();
    } else {
        reaper_.detach();
        child_.reset();
    }
}
