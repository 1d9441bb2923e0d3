#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/Descriptor.h"

// The render cache's folder, opened once, and every file in it reached through that descriptor
// without following a link, so that nothing outside the folder is ever read, changed or removed.
class OpenFolder {
  public:
    // Nothing when the folder is a link, no folder, or not the player's own: another user who
    // could write in it could make the cache play or remove what it pleased.
    static std::optional<OpenFolder> Of(const std::filesystem::path& folder);

    int Fd() const { return fd_.Get(); }

    // The lock of the whole cache, under which room is made for a render: copies that make
    // room at once would each count only the renders they see. Never waited for: the copy
    // holding it may be stopped.
    bool LockWhole() const;

    // What stands under `name`, a link itself rather than what it names.
    std::optional<struct stat> Stat(const std::string& name) const;

    // The regular file under `name`, opened with `flags` (O_CREAT makes it, for the user
    // alone); nothing for a link, a folder or anything else.
    Descriptor OpenRegular(const std::string& name, int flags = 0) const;

    // Removes `name` when it is a regular file; true when it is gone.
    bool RemoveRegular(const std::string& name) const;

    std::vector<std::string> Names() const;

  private:
    explicit OpenFolder(Descriptor fd) : fd_(std::move(fd)) {}

    Descriptor fd_;
};
