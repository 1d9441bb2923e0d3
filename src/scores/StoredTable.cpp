#include "scores/StoredTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The whole record from offset 0, a piece at a time as the system allows. A file that ends
// early (cut meanwhile by another program) counts as an input error.
std::error_code ReadRecord(int fd, ScoreRecord& record) {
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n =
            ::pread(fd, record.data() + done, record.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError();
        if (n == 0) return std::make_error_code(std::errc::io_error);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

void LockWait::SleepBetweenTries(const std::function<bool()>& keepWaiting) {
    while (keepWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FolderLock::FolderLock(const std::filesystem::path& folder, const LockWait& wait)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 || TryToTake()) return;
    // Never a blocking flock: it would wait for as long as the other copy is stopped, with this
    // copy's windows frozen.
    const auto deadline = wait.now() + kLockPatience;
    bool taken = false;
    wait.poll([&] {
        taken = TryToTake();
        return !taken && wait.now() < deadline;
    });
    if (!taken) {
        busy_ = true;
        Release();
    }
}

bool FolderLock::TryToTake() {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    Release();
    return true;
}

void FolderLock::Release() {
    // Closing the descriptor releases the lock.
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) Release();
}

std::error_code LockBusyError() {
    static const class : public std::error_category {
      public:
        const char* name() const noexcept override { return "score lock"; }
        std::string message(int) const override {
            return "another copy of Plokka is still saving to it";
        }
    } category;
    return {1, category};
}

StoredTable ReadStoredTable(const std::filesystem::path& path) {
    StoredTable stored;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        // No file, or no folder to hold one: there is no table, and a write will tell why it
        // cannot be made.
        if (errno != ENOENT && errno != ENOTDIR) stored.refusal = LastError();
        stored.unreadable = static_cast<bool>(stored.refusal);
        return stored;
    }
    stored.isLink = S_ISLNK(entry.st_mode);
    if (!stored.isLink && !S_ISREG(entry.st_mode)) {
        stored.refusal = std::make_error_code(S_ISDIR(entry.st_mode) ? std::errc::is_a_directory
                                                                     : std::errc::invalid_argument);
        return stored;
    }
    // A file the player may not change (made read-only, another user's) is left as it is. A
    // link is replaced itself, whatever it leads to; either way the folder takes the new file.
    if ((!stored.isLink && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) ||
        ::faccessat(AT_FDCWD, path.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        stored.refusal = LastError();
    }

    // A link is read through; its target is read only when it is a file of the record's length,
    // so a huge file is never read and a pipe never blocks.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (!stored.isLink) {
            stored.refusal = LastError();
            stored.unreadable = true;
        }
        return stored;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == static_cast<off_t>(kScoreFileSize)) {
        ScoreRecord record;
        const std::error_code error = ReadRecord(fd, record);
        if (!error) {
            stored.record = record;
        } else if (!stored.isLink) {
            stored.refusal = error;
            stored.unreadable = true;
        }
    }
    ::close(fd);
    return stored;
}
