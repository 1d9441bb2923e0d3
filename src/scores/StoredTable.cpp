#include "scores/StoredTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "shared/FileAccess.h"

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

void LockWait::SleepBetweenTries(const std::function<bool()>& keepWaiting) {
    while (keepWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FolderLock::FolderLock(const std::filesystem::path& folder, const LockWait& wait)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_ || TryToTake()) return;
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
        fd_.Close();
    }
}

bool FolderLock::TryToTake() {
    if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    fd_.Close();
    return true;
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

    // A link is read through. Only a file of the record's length gives a table; a larger one is
    // not read and a pipe never blocks. What opened and then failed to read is unreadable, and so
    // is a file that could not be opened at all, unless a link led to it.
    std::vector<uint8_t> bytes;
    struct stat opened {};
    const std::error_code error = ReadWholeFile(path, kScoreFileSize, bytes, opened);
    const bool wasOpened = opened.st_mode != 0;
    const bool holdsRecord =
        S_ISREG(opened.st_mode) && opened.st_size == static_cast<off_t>(kScoreFileSize);
    if (!error && holdsRecord) {
        ScoreRecord record;
        std::copy(bytes.begin(), bytes.end(), record.begin());
        stored.record = record;
    } else if (error && (!wasOpened || holdsRecord) && !stored.isLink) {
        stored.refusal = error;
        stored.unreadable = true;
    }
    return stored;
}
