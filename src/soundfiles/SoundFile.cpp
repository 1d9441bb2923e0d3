#include "soundfiles/SoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

bool IsWaveFile(const std::string& path) {
    if (!StampOfPlainFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header)) return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

namespace {

FileStamp StampOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> StampOfPlainFile(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return StampOf(status);
}

std::optional<FileContent> ReadPlainFile(const std::string& path, uint64_t limit) {
    // Opening a device can have effects of its own, so only what names a plain file is opened.
    if (!StampOfPlainFile(path)) return std::nullopt;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<FileContent> content;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<uint64_t>(status.st_size) <= limit) {
        FileContent read{StampOf(status), std::vector<uint8_t>(status.st_size)};
        // A file that grows while it is read is not read past its checked size.
        size_t done = 0;
        while (done < read.bytes.size()) {
            const ssize_t got = ::read(fd, read.bytes.data() + done, read.bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        if (done == read.bytes.size()) content = std::move(read);
    }
    close(fd);
    return content;
}
