/*
 * Runs a test step in a forked child that has given up root, and makes folders that such a child
 * can enter. The child reports in two ways: its exit status says whether the step passed, failed
 * or could not run, and a pipe carries the reason in the last case. The parent reads the pipe to
 * its end, then collects the status and turns it into a returned reason or a test failure of its
 * own.
 */
#include "UnprivilegedUser.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The child's exit statuses.
constexpr int kStepPassed = 0;
constexpr int kStepFailed = 1;
// Kept apart from kStepFailed so that the parent can tell a reason to skip from a real failure.
constexpr int kCannotRun = 2;

// _exit does not flush stdio buffers, so without these flushes failure messages still buffered in
// the child would be lost.
[[noreturn]] void EndChild(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Leaves out the exit handlers, which belong to the test program in the parent.
    ::_exit(status);
}

[[noreturn]] void CannotRun(int reasonPipe, const std::string& reason) {
    // A failed write is ignored because the exit status alone still tells the parent that the step
    // could not run.
    const ssize_t ignored = ::write(reasonPipe, reason.data(), reason.size());
    static_cast<void>(ignored);
    EndChild(kCannotRun);
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void BecomeNobody(int reasonPipe) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) CannotRun(reasonPipe, "the system has no user nobody");
    // The order matters: once setuid has dropped root, the process may no longer change its
    // groups. The chain stops at the first failure, so errno belongs to that call.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0) {
        CannotRun(reasonPipe, ErrnoText("root cannot become the user nobody"));
    }
    if (::geteuid() == 0) CannotRun(reasonPipe, "the user nobody has the user id of root");
}

// Looks only at results recorded from index partsBefore on. The child inherits the test's earlier
// results: with 2 recorded before the step and 1 added by it, only index 2 is checked, so an old
// failure is not blamed on the step.
bool NewFailuresSince(int partsBefore) {
    const testing::TestResult* result =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = partsBefore; i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).failed()) return true;
    }
    return false;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
}

}  // namespace

std::optional<std::string> RunAsUnprivilegedUser(const std::vector<fs::path>& reach,
                                                 const std::function<void()>& step) {
    int reasonPipe[2];
    if (::pipe(reasonPipe) != 0) throw std::system_error(errno, std::system_category(), "pipe");
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) throw std::system_error(errno, std::system_category(), "fork");
    if (child == 0) {
        ::close(reasonPipe[0]);
        if (::geteuid() == 0) BecomeNobody(reasonPipe[1]);
        // access checks with the real user id, which setuid has changed along with the effective
        // one when root became nobody. X_OK on a folder means the right to enter it.
        for (const fs::path& folder : reach) {
            if (::access(folder.c_str(), X_OK) != 0) {
                CannotRun(reasonPipe[1],
                          ErrnoText(("the unprivileged user cannot enter " + folder.string() +
                                     " (TMPDIR must be open to every user)")
                                        .c_str()));
            }
        }
        const int partsBefore =
            testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        step();
        EndChild(NewFailuresSince(partsBefore) ? kStepFailed : kStepPassed);
    }
    ::close(reasonPipe[1]);
    // Reading ends only when no process holds the write end, which is why the parent closes its
    // own copy first. The text stays empty when the step ran.
    const std::string reason = ReadAll(reasonPipe[0]);
    ::close(reasonPipe[0]);
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun) return reason;
    // The child's failures live in its own copy of the test state, so the parent must record one
    // itself. A child killed by a signal fails here too. On Linux, exit status 1 shows as wait
    // status 256.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStepPassed)
        << "the step run as an unprivileged user failed (its failures are printed above) or "
           "ended abnormally, wait status "
        << status;
    return std::nullopt;
}

SharedScratchFolder::SharedScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "plokka-shared-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so path_ can be set only after it.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::system_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
    // mkdtemp gives access to the owner alone (0700); this widens it to 0755, which lets others
    // enter and list but not write.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

SharedScratchFolder::~SharedScratchFolder() {
    std::error_code ignored;
    // A test may have taken rights away from a subfolder, which would stop remove_all from
    // emptying it. Each folder gets its owner rights back when visited, before the iterator steps
    // into it.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        if (entry.is_directory(ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}
