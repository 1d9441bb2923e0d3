#include "soundfiles/SoundFile.h"

#include <sys/stat.h>

#include "shared/FileAccess.h"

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
    FileContent content;
    struct stat opened {};
    if (ReadWholeFile(path, limit, content.bytes, opened)) return std::nullopt;
    content.stamp = StampOf(opened);
    return content;
}
