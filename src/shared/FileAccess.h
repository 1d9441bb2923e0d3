#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The steps of ReplaceFileAtomically, in their order. kNamed comes only where the new file was
// made without a name.
enum class ReplaceStep { kCreated, kWritten, kFlushed, kNamed, kRenamed, kFolderFlushed };

// Told of each step as soon as it is done, so a test can stop a replacement between two steps.
using ReplaceObserver = std::function<void(ReplaceStep)>;

// Replaces the file at `path` with `bytes` so that the file is always either the old one or the
// new one: the bytes go to a temporary file in the same folder, which is flushed to the disk and
// then renamed over the old file. On failure the temporary is removed, the old file is left as
// it was and the error of the step that failed is returned. A link at `path` is replaced itself,
// so nothing is written where it points, and a hard link elsewhere keeps the old bytes.
std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      const ReplaceObserver& observer = {});

// Writes all of `bytes` to the descriptor, however many calls the system takes; the error of
// the call that failed, if one did.
std::error_code WriteAll(int fd, std::string_view bytes);

// Up to `limit` bytes from the start of a regular file; an error when it cannot be opened or
// read, or is no regular file (a folder, or a pipe that would block the reader).
std::error_code ReadFileStart(const std::filesystem::path& path, size_t limit, std::string& bytes);

// A whole regular file of at most `limit` bytes, and what the opened file's status said. The kind
// and the size are checked on the opened file before a byte is read, so a file swapped for a
// pipe or a device after a check of its path cannot hold the thread, and a huge file costs
// nothing; one that ends before its size is refused, and one that grows is not read past it.
std::error_code ReadWholeFile(const std::filesystem::path& path, size_t limit,
                              std::vector<uint8_t>& bytes, struct stat& opened);

// Makes the folder and every missing folder above it with mode 0700, for the user alone, as the
// base directory rules ask; nothing is made in a folder `mayMakeIn` refuses. True when something
// stands at `folder` afterwards: whether it is a folder fit for use is the caller's to check.
bool MakePrivateFolders(const std::filesystem::path& folder,
                        const std::function<bool(const std::filesystem::path&)>& mayMakeIn = {});

// The folder as the system is to be given it: an empty folder stands for the working directory.
std::filesystem::path FolderOrWorkingDirectory(const std::filesystem::path& folder);

// The folder as an absolute path, so a later change of the working directory (the file dialog
// may make one) does not move the files in it; the folder as given when that cannot be known.
std::filesystem::path AbsoluteFolder(const std::filesystem::path& folder);
