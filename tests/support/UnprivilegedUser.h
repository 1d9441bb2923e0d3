#pragma once

// File permissions do not stop root, so a test of what happens where the player may not read or
// write runs that part as a user whom they stop.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs step in a child process as an unprivileged user: root becomes the user nobody, any other
// user already is one. The child prints the failures the step records, and the calling test
// fails with them. Every folder in reach must be one the user may enter. Gives the reason the
// step could not run at all (no user nobody, no right to become it, a folder out of its
// reach), for the caller to skip with; nothing when the step ran.
[[nodiscard]] std::optional<std::string> RunAsUnprivilegedUser(
    const std::vector<std::filesystem::path>& reach, const std::function<void()>& step);

// A folder of its own in the temporary folder (TMPDIR, else /tmp) that every user may enter and
// read, removed with everything in it.
class SharedScratchFolder {
  public:
    SharedScratchFolder();
    ~SharedScratchFolder();
    SharedScratchFolder(const SharedScratchFolder&) = delete;
    SharedScratchFolder& operator=(const SharedScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};
