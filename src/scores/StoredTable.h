#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "scores/ScoreCodec.h"

// Held while a running copy reads Highscore.dat and writes it back, so that copies of the
// program in one folder take turns and none writes a table that misses another's result. The
// lock is taken on the folder, which stays while the file is replaced at every write, so no
// lock file of its own appears among the player's files. Where the folder cannot be locked (a
// folder this run may not read, a network file system without such locks) the copy goes on
// unlocked, as a single copy would.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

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
