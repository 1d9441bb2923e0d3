#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Replaces the file at `path` with `bytes` so that the file is always either the old one or the
// new one: the bytes go to a temporary file in the same folder, which is flushed to the disk and
// then renamed over the old file. On failure the temporary is removed, the old file is left as
// it was and the error of the step that failed is returned. A link at `path` is replaced itself,
// so nothing is written where it points.
std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Up to `limit` bytes from the start of a regular file; an error when it cannot be opened or
// read, or is no regular file (a folder, or a pipe that would block the reader).
std::error_code ReadFileStart(const std::filesystem::path& path, size_t limit, std::string& bytes);
