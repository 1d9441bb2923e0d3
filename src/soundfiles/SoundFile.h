#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What tells one version of a file from another without reading it: a file replaced, or
// written again, has another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the plain file that path names (after links); nothing for anything else. Sound
// files are only handed to the mixer when they are plain files: a directory or a device gives a
// confusing error at best, and a named pipe would hold the game's thread for as long as nothing
// writes to it.
std::optional<FileStamp> StampOfPlainFile(const std::string& path);

// A whole file read into memory, and the stamp it had.
struct FileContent {
    FileStamp stamp;
    std::vector<uint8_t> bytes;
};

// Reads the plain file that path names, when it holds at most limit bytes. The kind and the size
// are checked on the opened file before a byte is read, so a file swapped for a pipe or a device
// after the check cannot hold the thread, and a huge file costs nothing.
std::optional<FileContent> ReadPlainFile(const std::string& path, uint64_t limit);
