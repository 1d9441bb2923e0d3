#include "shared/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The new file gets the old one's permissions, or the usual ones for a new file. Its owner can
// always read it: a file the next start cannot read would lose every save made into it.
mode_t ModeFor(const std::filesystem::path& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) return (old.st_mode & 07777) | S_IRUSR;
    return 0644;
}

// Makes the rename itself last through a crash; a folder that cannot be flushed does not make
// the replacement fail, since the new file is already in place.
void FlushFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(FolderOrWorkingDirectory(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens the new file's data without a name in the folder, where the file system allows it, so a
// save cut short by a crash leaves nothing behind. The name is given only just before the rename.
int OpenUnnamed(const std::filesystem::path& folder) {
    return ::open(FolderOrWorkingDirectory(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

std::error_code NameUnnamed(int fd, const std::string& name) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    ::unlink(name.c_str());  // only a name this process used before can stand here
    if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return LastError();
    }
    return {};
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      const ReplaceObserver& observer) {
    const auto done = [&observer](ReplaceStep step) {
        if (observer) observer(step);
    };
    std::string temporary = path.string() + ".tmp" + std::to_string(::getpid());
    int fd = OpenUnnamed(path.parent_path());
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        std::vector<char> pattern(temporary.begin(), temporary.end());
        for (int i = 0; i < 6; ++i) pattern.push_back('X');
        pattern.push_back('\0');
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return LastError();
        temporary = pattern.data();
    }
    done(ReplaceStep::kCreated);

    std::error_code error = WriteAll(fd, bytes);
    if (!error) done(ReplaceStep::kWritten);
    if (!error && ::fchmod(fd, ModeFor(path)) != 0) error = LastError();
    if (!error && ::fsync(fd) != 0) error = LastError();
    if (!error) done(ReplaceStep::kFlushed);
    if (!error && unnamed) {
        error = NameUnnamed(fd, temporary);
        if (!error) done(ReplaceStep::kNamed);
    }
    if (::close(fd) != 0 && !error) error = LastError();
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = LastError();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    done(ReplaceStep::kRenamed);
    FlushFolder(path.parent_path());
    done(ReplaceStep::kFolderFlushed);
    return {};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

namespace {

// How a file longer than the limit is read.
enum class OverLimit { kReadStart, kRefuse };

// The one reader of files: opened without blocking (a pipe would hold the thread until a writer
// came) and read only when the opened file is a regular one.
template <typename Bytes>
std::error_code ReadRegularFile(const std::filesystem::path& path, size_t limit,
                                OverLimit overLimit, Bytes& bytes, struct stat& info) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return LastError();
    std::error_code error;
    if (::fstat(fd, &info) != 0) {
        error = LastError();
    } else if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
    } else if (overLimit == OverLimit::kRefuse && static_cast<uint64_t>(info.st_size) > limit) {
        error = std::make_error_code(std::errc::file_too_large);
    }
    // The size is only a hint: the file may change while it is read, and the limit holds anyway.
    const size_t wanted = error ? 0 : std::min(limit, static_cast<size_t>(info.st_size));
    bytes.resize(wanted);
    size_t filled = 0;
    while (!error && filled < wanted) {
        const ssize_t got =
            ::pread(fd, bytes.data() + filled, wanted - filled, static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = LastError();
        } else if (got == 0) {
            break;
        } else {
            filled += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    if (!error && overLimit == OverLimit::kRefuse && filled < wanted) {
        error = std::make_error_code(std::errc::io_error);
    }
    bytes.resize(error ? 0 : filled);
    return error;
}

}  // namespace

std::error_code ReadFileStart(const std::filesystem::path& path, size_t limit, std::string& bytes) {
    struct stat info {};
    return ReadRegularFile(path, limit, OverLimit::kReadStart, bytes, info);
}

std::error_code ReadWholeFile(const std::filesystem::path& path, size_t limit,
                              std::vector<uint8_t>& bytes, struct stat& opened) {
    return ReadRegularFile(path, limit, OverLimit::kRefuse, bytes, opened);
}

bool MakePrivateFolders(const std::filesystem::path& folder,
                        const std::function<bool(const std::filesystem::path&)>& mayMakeIn) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return true;
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder || !MakePrivateFolders(parent, mayMakeIn) ||
        (mayMakeIn && !mayMakeIn(parent))) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::filesystem::path FolderOrWorkingDirectory(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path AbsoluteFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute =
        std::filesystem::absolute(FolderOrWorkingDirectory(folder), error);
    return error ? folder : absolute;
}
