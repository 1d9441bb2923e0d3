/*
 * Reaches the cache's files through one folder descriptor, so renaming or replacing the folder's
 * path later does not change which folder is used. Of() checks the folder, and the other methods
 * work by name relative to it.
 */
#include "render/CacheFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::optional<OpenFolder> OpenFolder::Of(const std::filesystem::path& folder) {
    if (folder.empty()) return std::nullopt;
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // Checked on the opened descriptor, not the path, so the folder examined is the one used.
    if (!fd || ::fstat(fd.Get(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return std::nullopt;
    }
    return OpenFolder(std::move(fd));
}

bool OpenFolder::LockWhole() const { return ::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0; }

std::optional<struct stat> OpenFolder::Stat(const std::string& name) const {
    struct stat info {};
    if (::fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info;
}

Descriptor OpenFolder::OpenRegular(const std::string& name, int flags) const {
    const int access = (flags & O_CREAT) != 0 ? O_RDWR : O_RDONLY;
    // O_NONBLOCK keeps the open from waiting on a named pipe before fstat can refuse it.
    Descriptor fd(::openat(fd_.Get(), name.c_str(),
                           flags | access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return Descriptor();
    return fd;
}

bool OpenFolder::RemoveRegular(const std::string& name) const {
    const auto info = Stat(name);
    if (!info) return true;
    return S_ISREG(info->st_mode) && ::unlinkat(fd_.Get(), name.c_str(), 0) == 0;
}

std::vector<std::string> OpenFolder::Names() const {
    std::vector<std::string> names;
    // Opened anew because closedir closes the descriptor it was given, while fd_ must stay open.
    // The names include "." and "..".
    const int listed = ::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return names;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}
