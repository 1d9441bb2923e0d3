#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// Music rendered once from a MIDI file to a WAV of 16-bit stereo PCM, kept in a folder of the
// player's own cache so that later runs stream it instead of synthesising it live. Each render is
// a file named by a key of everything that decides its sound; a file appears under that name
// only once it is complete, so what the cache holds under a key is either the whole render or
// nothing.

// Raised whenever the renderer's output for the same file and settings changes, so that renders
// of an older renderer are made again.
inline constexpr int kRendererVersion = 1;

// $XDG_CACHE_HOME/plokka, or $HOME/.cache/plokka when that variable is unset, empty or not an
// absolute path (the base directory rules ignore a relative one). Empty when neither gives an
// absolute folder.
std::filesystem::path MusicCacheFolder(const char* xdgCacheHome, const char* home);

// What, beside the MIDI file, decides the sound of a render.
struct RenderSettings {
    std::filesystem::path soundfont;
    int sampleRate = 44100;
};

// The General MIDI soundfont the mixer's synthesiser loads: the first of $SDL_SOUNDFONTS (a
// list separated by colons) when the mixer is told to prefer it, otherwise the first that
// exists of the places the mixer looks in. Empty when none exists.
std::filesystem::path GameSoundfont(const char* sdlSoundfonts, bool forceSdlSoundfonts);

// GameSoundfont of this process's $SDL_SOUNDFONTS and $SDL_FORCE_SOUNDFONTS.
std::filesystem::path GameSoundfontOfEnvironment();

// The frames a render of `seconds` of music holds at `sampleRate`; the largest number for a
// length that no render could hold (negative, not a number, beyond any file).
uint64_t RenderFrames(double seconds, int sampleRate);

// The name of the render of these MIDI bytes under these settings. It changes with the bytes,
// the soundfont (its real path, size and modification time), the rate and the renderer's
// version, and never with the name of the MIDI file. Empty when the soundfont cannot be read.
std::string RenderKey(std::span<const uint8_t> midi, const RenderSettings& settings);

class MidiRenderCache {
  public:
    // About 25 minutes of music at 44100 Hz.
    static constexpr uint64_t kDefaultLimitBytes = uint64_t{256} << 20;

    explicit MidiRenderCache(std::filesystem::path folder,
                             uint64_t limitBytes = kDefaultLimitBytes);

    const std::filesystem::path& Folder() const { return folder_; }
    uint64_t LimitBytes() const { return limitBytes_; }

    // Creates the folder where it is missing (each new folder of mode 0700) and checks that
    // files can be made in it. False means there is no cache, and music is synthesised live.
    bool Prepare() const;

    // The complete render stored under `key`, which holds `frames` frames at `sampleRate`, and
    // marks it as used now. A file under that name that is not exactly such a render (cut short,
    // damaged, of another length or rate) is removed and not given.
    std::optional<std::filesystem::path> Find(const std::string& key, uint64_t frames,
                                              int sampleRate) const;

    // Where the render under `key` is to be written, after making room for its `frames` frames
    // by removing the renders used least recently. Nothing when the render alone would exceed
    // the limit, or the folder cannot be used.
    std::optional<std::filesystem::path> MakeRoom(const std::string& key, uint64_t frames) const;

    // Removes renders, least recently used first, until those left take at most `budget` bytes;
    // also removes what a render interrupted long ago may have left behind.
    void EvictTo(uint64_t budget) const;

    // The bytes the renders in the folder take.
    uint64_t TotalBytes() const;

  private:
    std::filesystem::path PathOf(const std::string& key) const;

    std::filesystem::path folder_;
    uint64_t limitBytes_;
};
