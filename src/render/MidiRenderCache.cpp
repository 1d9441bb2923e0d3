#include "render/MidiRenderCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "render/PcmWav.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRenderSuffix = ".wav";

// A file in the folder that is no render and has not changed for this long is what an
// interrupted render left behind.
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

struct StoredRender {
    fs::path path;
    uint64_t bytes;
    fs::file_time_type used;
};

bool IsRenderName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > kRenderSuffix.size() && name.ends_with(kRenderSuffix);
}

std::vector<StoredRender> StoredRenders(const fs::path& folder) {
    std::vector<StoredRender> renders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || !IsRenderName(entry.path())) continue;
        const auto bytes = entry.file_size(entryError);
        const auto used = entry.last_write_time(entryError);
        if (!entryError) renders.push_back({entry.path(), bytes, used});
    }
    return renders;
}

void RemoveAbandoned(const fs::path& folder) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || IsRenderName(entry.path())) continue;
        const auto changed = entry.last_write_time(entryError);
        if (!entryError && now - changed > kAbandonedAfter) fs::remove(entry.path(), entryError);
    }
}

// Makes each missing folder of the path with mode 0700, as the base directory rules ask.
bool MakeFolders(const fs::path& folder) {
    fs::path prefix;
    for (const auto& part : folder) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code error;
    return fs::is_directory(folder, error);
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

MidiRenderCache::MidiRenderCache(fs::path folder, uint64_t limitBytes)
    : folder_(std::move(folder)), limitBytes_(limitBytes) {}

fs::path MidiRenderCache::PathOf(const std::string& key) const {
    return folder_ / (key + std::string(kRenderSuffix));
}

bool MidiRenderCache::Prepare() const {
    if (!folder_.is_absolute() || !MakeFolders(folder_)) return false;
    return ::access(folder_.c_str(), W_OK | X_OK) == 0;
}

std::optional<fs::path> MidiRenderCache::Find(const std::string& key, uint64_t frames,
                                              int sampleRate) const {
    if (key.empty() || folder_.empty()) return std::nullopt;
    const fs::path path = PathOf(key);
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return std::nullopt;
    bool whole = false;
    if (fs::is_regular_file(status) && fs::file_size(path, error) == PcmWavFileSize(frames) &&
        !error) {
        std::ifstream in(path, std::ios::binary);
        std::string header(kPcmWavHeaderSize, '\0');
        whole = in.read(header.data(), static_cast<std::streamsize>(header.size())) &&
                IsPcmWavHeader(header, frames, sampleRate);
    }
    if (!whole) {
        fs::remove(path, error);
        return std::nullopt;
    }
    fs::last_write_time(path, fs::file_time_type::clock::now(), error);
    return path;
}

std::optional<fs::path> MidiRenderCache::MakeRoom(const std::string& key, uint64_t frames) const {
    if (key.empty() || frames > limitBytes_ / kPcmWavBytesPerFrame ||
        PcmWavFileSize(frames) > limitBytes_ || !Prepare()) {
        return std::nullopt;
    }
    EvictTo(limitBytes_ - PcmWavFileSize(frames));
    return PathOf(key);
}

void MidiRenderCache::EvictTo(uint64_t budget) const {
    RemoveAbandoned(folder_);
    auto renders = StoredRenders(folder_);
    uint64_t total = 0;
    for (const auto& render : renders) total += render.bytes;
    std::sort(renders.begin(), renders.end(),
              [](const StoredRender& a, const StoredRender& b) { return a.used < b.used; });
    for (const auto& render : renders) {
        if (total <= budget) break;
        std::error_code error;
        if (fs::remove(render.path, error)) total -= render.bytes;
    }
}

uint64_t MidiRenderCache::TotalBytes() const {
    uint64_t total = 0;
    for (const auto& render : StoredRenders(folder_)) total += render.bytes;
    return total;
}
