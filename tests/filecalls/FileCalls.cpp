/*
 * Stands between a test program and the system's file calls: it can record a call, make it fail or
 * run a test's action first, and otherwise passes it on. The setters and the wrappers share one
 * set of globals under a single mutex. No wrapper holds that mutex during the real call, so a
 * thread blocked in the system does not stop the others.
 */
#include "FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
int __real_close(int fd);
ssize_t __real_pread(int fd, void* data, size_t size, off_t offset);
}

namespace {

std::mutex guard;
bool recording = false;
std::vector<FileCall> calls;
int writeError = 0;
int writesBeforeError = 0;
int closeError = 0;
std::function<void()> beforeRead;

struct stat Describe(int fd) {
    struct stat info {};
    // Mode 0 is neither a regular file nor a folder, so a descriptor fstat rejects is recorded
    // with both flags false and is never made to fail here.
    if (::fstat(fd, &info) != 0) info.st_mode = 0;
    return info;
}

void NoteName(FileCall::Kind kind, const char* to) {
    const std::lock_guard lock(guard);
    if (recording) calls.push_back({kind, 0, 0, false, false, to});
}

void Note(FileCall::Kind kind, int fd) {
    const std::lock_guard lock(guard);
    if (!recording) return;
    const struct stat info = Describe(fd);
    calls.push_back(
        {kind, info.st_dev, info.st_ino, S_ISREG(info.st_mode), S_ISDIR(info.st_mode), {}});
}

}  // namespace

void FailClosesOfWrittenFiles(int error) {
    const std::lock_guard lock(guard);
    closeError = error;
}

void BeforeNextRead(std::function<void()> action) {
    const std::lock_guard lock(guard);
    beforeRead = std::move(action);
}

void StartRecordingFileCalls() {
    const std::lock_guard lock(guard);
    calls.clear();
    recording = true;
}

std::vector<FileCall> StopRecordingFileCalls() {
    const std::lock_guard lock(guard);
    recording = false;
    return std::move(calls);
}

void FailWritesToFiles(int error, int writesFirst) {
    const std::lock_guard lock(guard);
    writeError = error;
    writesBeforeError = writesFirst;
}

extern "C" {

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    int error = 0;
    bool failing;
    {
        const std::lock_guard lock(guard);
        failing = writeError != 0;
    }
    if (failing && S_ISREG(Describe(fd).st_mode)) {
        const std::lock_guard lock(guard);
        // With writesFirst at 2, two writes to regular files take the count to 1 and then 0 and go
        // through; the third fails.
        if (writesBeforeError > 0) {
            --writesBeforeError;
        } else {
            error = writeError;
        }
    }
    if (error != 0) {
        errno = error;
        return -1;
    }
    // Note locks guard itself and the mutex is not recursive, so no lock may be held here. A write
    // failed above is not recorded.
    Note(FileCall::Kind::kWrite, fd);
    return __real_write(fd, data, size);
}

int __wrap_fsync(int fd) {
    Note(FileCall::Kind::kFlush, fd);
    return __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
    Note(FileCall::Kind::kFlush, fd);
    return __real_fdatasync(fd);
}

int __wrap_rename(const char* from, const char* to) {
    NoteName(FileCall::Kind::kRename, to);
    return __real_rename(from, to);
}

int __wrap_close(int fd) {
    int error;
    {
        const std::lock_guard lock(guard);
        error = closeError;
    }
    const bool written = error != 0 && S_ISREG(Describe(fd).st_mode) &&
                         (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    // The type and access mode must be read before this, while the descriptor is still open; errno
    // is set after it, so the real close cannot overwrite it.
    const int result = __real_close(fd);
    if (!written) return result;
    errno = error;
    return -1;
}

ssize_t __wrap_pread(int fd, void* data, size_t size, off_t offset) {
    std::function<void()> action;
    bool waiting;
    {
        const std::lock_guard lock(guard);
        waiting = beforeRead != nullptr;
    }
    if (waiting && S_ISREG(Describe(fd).st_mode)) {
        const std::lock_guard lock(guard);
        action = std::exchange(beforeRead, nullptr);
    }
    // Runs unlocked, so the action may itself write, rename or arm another action without
    // deadlocking on guard.
    if (action) action();
    return __real_pread(fd, data, size, offset);
}

// Defined here rather than wrapped: std::filesystem links from inside the standard library,
// which wrapping at link time does not reach, while a definition in the program takes the place
// of the system's for every caller.
int link(const char* from, const char* to) noexcept {
    NoteName(FileCall::Kind::kLink, to);
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}
}
