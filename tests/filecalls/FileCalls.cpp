#include "FileCalls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
}

namespace {

std::mutex guard;
bool recording = false;
std::vector<FileCall> calls;
int writeError = 0;

struct stat Describe(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) info.st_mode = 0;
    return info;
}

void Note(FileCall::Kind kind, int fd) {
    const std::lock_guard lock(guard);
    if (!recording) return;
    const struct stat info = Describe(fd);
    calls.push_back(
        {kind, info.st_dev, info.st_ino, S_ISREG(info.st_mode), S_ISDIR(info.st_mode), {}});
}

}  // namespace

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

void FailWritesToFiles(int error) {
    const std::lock_guard lock(guard);
    writeError = error;
}

extern "C" {

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    int error;
    {
        const std::lock_guard lock(guard);
        error = writeError;
    }
    if (error != 0 && S_ISREG(Describe(fd).st_mode)) {
        errno = error;
        return -1;
    }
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
    {
        const std::lock_guard lock(guard);
        if (recording) calls.push_back({FileCall::Kind::kRename, 0, 0, false, false, to});
    }
    return __real_rename(from, to);
}
}
