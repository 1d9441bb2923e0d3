#include "render/MidiRenderCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "render/CacheFolder.h"
#include "render/PcmWav.h"
#include "render/RenderCheck.h"
#include "shared/Descriptor.h"
#include "shared/FileAccess.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRenderSuffix = ".wav";

// A temporary file, a check without its render, or a lock no one holds, that has not changed
// for this long, is what an interrupted render left behind.
constexpr auto kAbandonedAfter = std::chrono::hours(1);

// The soundfonts the mixer tries, in its order, when it is given none.
constexpr const char* kMixerSoundfonts[] = {
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// libstdc++'s hash of bytes does not change from run to run; were it to change with the
// library, renders would only be made again under new names.
std::string HexHash(std::string_view bytes) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string_view>{}(bytes));
    return hex;
}

// A render's name is its key and this; its check's, the key and ".sum"; the lock of its making,
// the key and ".lock". The renderer's atomic replacement writes a render and its check under a
// temporary name first: the final name, ".tmp", its process id and, where the file system
// cannot make a file without a name, six letters or digits.
constexpr std::string_view kCheckSuffix = ".sum";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kKeyHalf = 16;

bool IsHexHalf(std::string_view text) {
    return text.size() == kKeyHalf && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

enum class Kind { kRender, kCheck, kLock, kTemporary, kForeign };

struct Name {
    Kind kind;
    std::string key;
};

struct Suffix {
    std::string_view text;
    Kind kind;
    bool writtenUnderATemporaryName;
};
constexpr Suffix kSuffixes[] = {
    {kRenderSuffix, Kind::kRender, true},
    {kCheckSuffix, Kind::kCheck, true},
    {kLockSuffix, Kind::kLock, false},
};

// What a file of the folder is by its name; only a name of the cache's own making is anything
// but foreign.
Name Classify(std::string_view name) {
    constexpr size_t kKeySize = 2 * kKeyHalf + 1;
    if (name.size() < kKeySize || !IsKey(name.substr(0, kKeySize))) return {Kind::kForeign, {}};
    std::string key(name.substr(0, kKeySize));
    const std::string_view rest = name.substr(kKeySize);
    for (const Suffix& suffix : kSuffixes) {
        if (!rest.starts_with(suffix.text)) continue;
        std::string_view temporary = rest.substr(suffix.text.size());
        if (temporary.empty()) return {suffix.kind, std::move(key)};
        if (!suffix.writtenUnderATemporaryName || !temporary.starts_with(kTemporaryMark)) break;
        temporary.remove_prefix(kTemporaryMark.size());
        if (!temporary.empty() && std::all_of(temporary.begin(), temporary.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0;
            })) {
            return {Kind::kTemporary, std::move(key)};
        }
        break;
    }
    return {Kind::kForeign, {}};
}

struct StoredRender {
    std::string key;
    uint64_t bytes;
    struct timespec used;
};

bool Earlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// The renders in the folder, and the room kept for those being made.
struct Survey {
    std::vector<StoredRender> renders;
    uint64_t reserved = 0;

    uint64_t RenderBytes() const {
        uint64_t total = 0;
        for (const auto& render : renders) total += render.bytes;
        return total;
    }
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// The lock file `name`, opened with `flags` and locked, while the name still names it: a lock
// file removed as abandoned just before it was locked locks nothing. Never waited for.
Descriptor TakeLock(const OpenFolder& folder, const std::string& name, int flags = 0) {
    Descriptor lock = folder.OpenRegular(name, flags);
    struct stat locked {};
    if (!lock || ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(lock.Get(), &locked) != 0) {
        return Descriptor();
    }
    const auto named = folder.Stat(name);
    return named && SameFile(*named, locked) ? std::move(lock) : Descriptor();
}

bool IsAbandoned(const struct stat& info) {
    return std::time(nullptr) - info.st_mtim.tv_sec > std::chrono::seconds(kAbandonedAfter).count();
}

// Whether a render of the lock's key is being made, by this process or another: its maker
// holds the lock for as long as it runs. A lock no one holds that has not been taken for an
// hour is removed when `tidy`.
bool IsHeld(const OpenFolder& folder, const std::string& file, const struct stat& info, bool tidy) {
    const Descriptor lock = folder.OpenRegular(file);
    if (!lock) return false;
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    if (tidy && IsAbandoned(info)) folder.RemoveRegular(file);
    return false;
}

// With `tidy`, under the lock of the whole cache, also removes what an interrupted render left
// behind: a temporary file, a check without its render, or a lock, unchanged for an hour. The
// room kept by the lock of `ownKey` is not counted.
Survey SurveyOf(const OpenFolder& folder, bool tidy, const std::string& ownKey = {}) {
    Survey survey;
    std::set<std::string> rendered;
    std::vector<std::pair<Name, std::string>> checks;
    for (const std::string& file : folder.Names()) {
        Name name = Classify(file);
        if (name.kind == Kind::kForeign) continue;
        const auto info = folder.Stat(file);
        if (!info || !S_ISREG(info->st_mode)) continue;
        switch (name.kind) {
            case Kind::kRender:
                rendered.insert(name.key);
                survey.renders.push_back(
                    {std::move(name.key), static_cast<uint64_t>(info->st_size), info->st_mtim});
                break;
            case Kind::kLock:
                if (name.key != ownKey && IsHeld(folder, file, *info, tidy)) {
                    survey.reserved += static_cast<uint64_t>(info->st_size);
                }
                break;
            case Kind::kCheck:
                if (tidy && IsAbandoned(*info)) checks.emplace_back(std::move(name), file);
                break;
            case Kind::kTemporary:
                if (tidy && IsAbandoned(*info)) folder.RemoveRegular(file);
                break;
            case Kind::kForeign:
                break;
        }
    }
    for (const auto& [name, file] : checks) {
        if (!rendered.contains(name.key)) folder.RemoveRegular(file);
    }
    return survey;
}

// Removes renders, least recently used first, until those left, with the room kept for the
// renders being made, take at most `budget` bytes.
void Evict(const OpenFolder& folder, Survey survey, uint64_t budget) {
    uint64_t total = survey.RenderBytes();
    budget = budget > survey.reserved ? budget - survey.reserved : 0;
    auto& renders = survey.renders;
    std::sort(renders.begin(), renders.end(),
              [](const StoredRender& a, const StoredRender& b) { return Earlier(a.used, b.used); });
    for (const auto& render : renders) {
        if (total <= budget) break;
        if (folder.RemoveRegular(render.key + std::string(kRenderSuffix))) {
            total -= render.bytes;
            folder.RemoveRegular(render.key + std::string(kCheckSuffix));
        }
    }
}

// Reads the whole file from its start into the check.
bool AddFile(int fd, RenderCheck& check) {
    std::vector<char> block(size_t{1} << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        check.Add({block.data(), static_cast<size_t>(got)});
        at += got;
    }
}

// Whether the render open at `fd` holds the very bytes the renderer wrote, as its check says.
bool MatchesItsCheck(const OpenFolder& folder, const std::string& key, int fd) {
    const Descriptor checkFd = folder.OpenRegular(key + std::string(kCheckSuffix));
    if (!checkFd) return false;
    std::string stored(64, '\0');
    const ssize_t got = ::pread(checkFd.Get(), stored.data(), stored.size(), 0);
    if (got <= 0) return false;
    stored.resize(static_cast<size_t>(got));
    RenderCheck check;
    return AddFile(fd, check) && stored == check.Text() + "\n";
}

}  // namespace

fs::path MusicCacheFolder(const char* xdgCacheHome, const char* home) {
    if (xdgCacheHome && fs::path(xdgCacheHome).is_absolute()) {
        return fs::path(xdgCacheHome) / "plokka";
    }
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / "plokka";
    return {};
}

fs::path GameSoundfont(const char* sdlSoundfonts, bool forceSdlSoundfonts) {
    if (forceSdlSoundfonts && sdlSoundfonts && *sdlSoundfonts) {
        const std::string_view list(sdlSoundfonts);
        return fs::path(list.substr(0, list.find(':')));
    }
    for (const char* candidate : kMixerSoundfonts) {
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate;
    }
    return {};
}

fs::path GameSoundfontOfEnvironment() {
    const char* force = std::getenv("SDL_FORCE_SOUNDFONTS");
    return GameSoundfont(std::getenv("SDL_SOUNDFONTS"), force && std::string_view(force) == "1");
}

uint64_t RenderFrames(double seconds, int sampleRate) {
    const double frames = std::round(seconds * sampleRate);
    // Far beyond any file the WAV format can hold, yet exact in a double.
    constexpr double kBeyondAnyFile = 1e15;
    if (!(frames >= 0 && frames < kBeyondAnyFile)) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(frames);
}

std::string RenderKey(std::span<const uint8_t> midi, const RenderSettings& settings) {
    std::error_code error;
    const fs::path soundfont = fs::canonical(settings.soundfont, error);
    if (error) return {};
    const auto size = fs::file_size(soundfont, error);
    if (error) return {};
    const auto changed = fs::last_write_time(soundfont, error);
    if (error) return {};
    const std::string sound = std::to_string(kRendererVersion) + '\n' + soundfont.string() + '\n' +
                              std::to_string(size) + '\n' +
                              std::to_string(changed.time_since_epoch().count()) + '\n' +
                              std::to_string(settings.sampleRate);
    const std::string_view music(reinterpret_cast<const char*>(midi.data()), midi.size());
    return HexHash(music) + '-' + HexHash(sound);
}

bool IsKey(std::string_view key) {
    return key.size() == 2 * kKeyHalf + 1 && key[kKeyHalf] == '-' &&
           IsHexHalf(key.substr(0, kKeyHalf)) && IsHexHalf(key.substr(kKeyHalf + 1));
}

MidiRenderCache::MidiRenderCache(fs::path folder, uint64_t limitBytes)
    : folder_(std::move(folder)), limitBytes_(limitBytes) {}

fs::path MidiRenderCache::PathOf(const std::string& key) const {
    return folder_ / (key + std::string(kRenderSuffix));
}

fs::path MidiRenderCache::CheckOf(const fs::path& render) {
    fs::path check = render;
    check.replace_extension(kCheckSuffix);
    return check;
}

bool MidiRenderCache::Prepare() const {
    if (!folder_.is_absolute() || !MakePrivateFolders(folder_)) return false;
    const auto folder = OpenFolder::Of(folder_);
    return folder && ::faccessat(folder->Fd(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<fs::path> MidiRenderCache::Find(const std::string& key, uint64_t frames,
                                              int sampleRate) const {
    if (!IsKey(key)) return std::nullopt;
    const auto folder = OpenFolder::Of(folder_);
    if (!folder) return std::nullopt;
    const std::string name = key + std::string(kRenderSuffix);
    const Descriptor fd = folder->OpenRegular(name);
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0) return std::nullopt;
    std::string header(kPcmWavHeaderSize, '\0');
    const std::pair<std::string, uint64_t> checked{key, info.st_ino};
    const bool whole =
        static_cast<uint64_t>(info.st_size) == PcmWavFileSize(frames) &&
        ::pread(fd.Get(), header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
        IsPcmWavHeader(header, frames, sampleRate) &&
        (checked_.contains(checked) || MatchesItsCheck(*folder, key, fd.Get()));
    if (!whole) {
        // Only the file just looked at is removed, not one another copy has put there since.
        const auto now = folder->Stat(name);
        if (now && SameFile(*now, info)) {
            folder->RemoveRegular(name);
            folder->RemoveRegular(key + std::string(kCheckSuffix));
        }
        return std::nullopt;
    }
    checked_.insert(checked);
    ::futimens(fd.Get(), nullptr);
    return folder_ / name;
}

std::optional<RenderSlot> MidiRenderCache::MakeRoom(const std::string& key, uint64_t frames) const {
    const uint64_t bytes = PcmWavFileSize(frames);
    if (!IsKey(key) || frames > limitBytes_ / kPcmWavBytesPerFrame || bytes > limitBytes_ ||
        !Prepare()) {
        return std::nullopt;
    }
    const auto folder = OpenFolder::Of(folder_);
    if (!folder) return std::nullopt;
    // A folder or any other thing that is no regular file under the render's name, its check's
    // or its lock's would make every render fail; it is not the cache's to remove.
    for (const Suffix& suffix : kSuffixes) {
        const auto info = folder->Stat(key + std::string(suffix.text));
        if (info && !S_ISREG(info->st_mode)) return std::nullopt;
    }
    Descriptor lock = TakeLock(*folder, key + std::string(kLockSuffix), O_CREAT);
    if (!lock || !folder->LockWhole()) return std::nullopt;
    auto survey = SurveyOf(*folder, true, key);
    if (survey.reserved > limitBytes_ - bytes) return std::nullopt;
    // The room is kept as the lock file's size, which takes no space on the disk.
    if (::ftruncate(lock.Get(), static_cast<off_t>(bytes)) != 0) return std::nullopt;
    Evict(*folder, std::move(survey), limitBytes_ - bytes);
    return RenderSlot(PathOf(key), std::move(lock));
}

void MidiRenderCache::RemoveLock(const std::string& key) const {
    const auto folder = OpenFolder::Of(folder_);
    if (!IsKey(key) || !folder) return;
    const std::string name = key + std::string(kLockSuffix);
    // Removed while locked, so that no copy that takes the lock meanwhile loses it.
    const Descriptor lock = TakeLock(*folder, name);
    if (lock) folder->RemoveRegular(name);
}

void MidiRenderCache::EvictTo(uint64_t budget) const {
    const auto folder = OpenFolder::Of(folder_);
    if (!folder || !folder->LockWhole()) return;
    Evict(*folder, SurveyOf(*folder, true), budget);
}

uint64_t MidiRenderCache::TotalBytes() const {
    const auto folder = OpenFolder::Of(folder_);
    return folder ? SurveyOf(*folder, false).RenderBytes() : 0;
}
