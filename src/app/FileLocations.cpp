#include "app/FileLocations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "render/MidiRenderCache.h"
#include "render/MidiRenders.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"
#include "shared/FileAccess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "plokka";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The base directory a variable names, or the default below HOME; empty when neither is an
// absolute path.
fs::path BaseFolder(const std::string& variable, const std::string& home,
                    const char* defaultBelowHome) {
    if (fs::path(variable).is_absolute()) return variable;
    if (fs::path(home).is_absolute()) return fs::path(home) / defaultBelowHome;
    return {};
}

bool CopyAll(int from, int to) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)))) return false;
    }
}

// Gives `to`, when it does not exist, the bytes of `from`, when that is a readable file. The
// copy is made under a temporary name and linked into place, so neither a copy cut short nor
// one made by a second copy of the program at the same moment replaces a file.
void CopyIfMissing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) return;
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return;
    struct stat info {};
    std::string temporary = to.string() + ".XXXXXX";
    const int target = ::fstat(source, &info) == 0 && S_ISREG(info.st_mode)
                           ? ::mkostemp(temporary.data(), O_CLOEXEC)
                           : -1;
    if (target >= 0) {
        const bool copied = CopyAll(source, target) && ::fsync(target) == 0;
        // A link that fails leaves `to` as a second copy of the program made it, or missing
        // where the folder cannot be written: either way the temporary goes.
        if (::close(target) == 0 && copied) fs::create_hard_link(temporary, to, error);
        ::unlink(temporary.c_str());
    }
    ::close(source);
}

}  // namespace

bool FolderIsWritable(const fs::path& folder) {
    // "/." makes a path that names a file fail as well: it is no folder to put files in. Search
    // permission is needed to reach the files in it, write permission to make and rename them.
    const fs::path inside = FolderOrWorkingDirectory(folder) / ".";
    return ::access(inside.c_str(), W_OK | X_OK) == 0;
}

UserFolderVariables ReadUserFolderVariables() {
    return {Variable("HOME"),           Variable("XDG_CONFIG_HOME"),
            Variable("XDG_DATA_HOME"),  Variable("XDG_CACHE_HOME"),
            Variable("SDL_SOUNDFONTS"), Variable("SDL_FORCE_SOUNDFONTS") == "1"};
}

FileLocations FileLocations::Choose(const fs::path& programFolder,
                                    const UserFolderVariables& variables, FolderCheck isWritable) {
    const bool writable = isWritable(programFolder);
    const auto place = [&](const fs::path& base, const char* fileName) {
        if (writable || base.empty()) return Place{programFolder, fileName, false};
        return Place{(base / kFolderName).lexically_normal(), fileName, true};
    };
    return FileLocations(
        programFolder, writable,
        place(BaseFolder(variables.configHome, variables.home, ".config"), SettingsFile::kFileName),
        place(BaseFolder(variables.dataHome, variables.home, ".local/share"),
              HighScores::kFileName),
        MusicPlaces{FindRenderer(programFolder, PLOKKA_RENDERER_FROM_PROGRAM),
                    MusicCacheFolder(variables.cacheHome.c_str(), variables.home.c_str()),
                    GameSoundfont(variables.soundfonts.c_str(), variables.forceSoundfonts)},
        std::move(isWritable));
}

FileLocations::FileLocations(fs::path programFolder, bool programFolderWritable, Place config,
                             Place scores, MusicPlaces music, FolderCheck isWritable)
    : programFolder_(std::move(programFolder)),
      programFolderWritable_(programFolderWritable),
      config_(std::move(config)),
      scores_(std::move(scores)),
      music_(std::move(music)),
      isWritable_(std::move(isWritable)) {}

std::optional<fs::path> FileLocations::Prepare() const {
    std::optional<fs::path> unwritable;
    for (const Place* place : {&scores_, &config_}) {
        if (!PreparePlace(*place)) unwritable = place->folder;
    }
    return unwritable;
}

bool FileLocations::PreparePlace(const Place& place) const {
    if (!place.perUser) return programFolderWritable_;
    if (!MakePrivateFolders(place.folder, isWritable_) || !isWritable_(place.folder)) return false;
    CopyIfMissing(programFolder_ / place.fileName, place.folder / place.fileName);
    return true;
}
