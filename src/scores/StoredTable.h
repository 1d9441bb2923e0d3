#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "scores/ScoreCodec.h"
#include "shared/Descriptor.h"

// How long a copy waits for another copy's lock before its write gives up. A healthy write
// holds the lock for a few milliseconds; a copy stopped inside its save (Ctrl+Z, a debugger, an
// fsync on a stalled disk) may hold it for as long as it stays stopped.
inline constexpr std::chrono::milliseconds kLockPatience{500};

// How a copy waits while another holds the lock. `poll` calls keepWaiting() every few
// milliseconds until it returns false, and may return earlier; on the user-interface thread it
// serves the windows meanwhile. `now` is the clock the patience is measured by.
struct LockWait {
    std::function<void(const std::function<bool()>& keepWaiting)> poll = SleepBetweenTries;
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;

    // The poll of a thread without windows.
    static void SleepBetweenTries(const std::function<bool()>& keepWaiting);
};

// Held while a running copy reads Highscore.dat and writes it back, so that copies of the
// program in one folder take turns and none writes a table that misses another's result. The
// lock is taken on the folder, which stays while the file is replaced at every write, so no
// lock file of its own appears among the player's files. Where the folder cannot be locked (a
// folder this run may not read, a network file system without such locks) the copy goes on
// unlocked, as a single copy would. A lock that another copy holds for all of kLockPatience is
// not taken: the copy is then Busy() and must not write.
class FolderLock {
  public:
    FolderLock(const std::filesystem::path& folder, const LockWait& wait);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Busy() const { return busy_; }

  private:
    // True once the lock is taken, or known to be of no use here.
    bool TryToTake();

    // Closing the descriptor releases the lock.
    Descriptor fd_;
    bool busy_ = false;
};

// The reason a write gave up on a lock that stayed Busy().
std::error_code LockBusyError();

// What stands at the path of Highscore.dat at one moment.
struct StoredTable {
    // The 345 bytes, when a table can be read there (through a link too). Nothing when there is
    // no file, a file of another length, or a link that leads to no table.
    std::optional<ScoreRecord> record;
    bool isLink = false;
    // Why nothing may be written there: what stands there is no file (a folder, a pipe), a file
    // this run may not write, or a file it cannot read, whose table a write would throw away.
    std::error_code refusal;
    // The file is there but cannot be read, so what it holds is not known.
    bool unreadable = false;
};

StoredTable ReadStoredTable(const std::filesystem::path& path);
