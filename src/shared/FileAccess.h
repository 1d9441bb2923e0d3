#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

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

// The folder as an absolute path, so a later change of the working directory (the file dialog
// may make one) does not move the files in it; the folder as given when that cannot be known.
std::filesystem::path AbsoluteFolder(const std::filesystem::path& folder);
