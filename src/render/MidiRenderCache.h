#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shared/Descriptor.h"

// Music rendered once from a MIDI file to a WAV of 16-bit stereo PCM, kept in a folder of the
// player's own cache so that later runs stream it instead of synthesising it live. Each render is
// a file named by a key of everything that decides its sound, with a check of its bytes beside
// it; a file appears under that name only once it is complete, so what the cache holds under a
// key is either the whole render or nothing.
//
// The cache only ever reads, changes or removes regular files of its own names in the folder
// itself, never through a link. A folder that is a link, or that is not the player's own (of
// another owner, or one that others may write in), is no cache at all.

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

// Whether `key` has the form RenderKey gives: 16 hexadecimal digits, '-', 16 more.
bool IsKey(std::string_view key);

// The making of one render: while the slot lives, or a process it gave its lock to, no other
// cache, in this process or another, makes a render of the same key, and every cache counts the
// room the render will take as taken.
class RenderSlot {
  public:
    RenderSlot(std::filesystem::path render, Descriptor lock)
        : render_(std::move(render)), lock_(std::move(lock)) {}

    // Where the render is to be written.
    const std::filesystem::path& Path() const { return render_; }
    // The descriptor the lock is held on: a renderer that keeps it open holds the slot for as
    // long as it runs.
    int Lock() const { return lock_.Get(); }

  private:
    std::filesystem::path render_;
    Descriptor lock_;
};

class MidiRenderCache {
  public:
    // About 25 minutes of music at 44100 Hz.
    static constexpr uint64_t kDefaultLimitBytes = uint64_t{256} << 20;

    explicit MidiRenderCache(std::filesystem::path folder,
                             uint64_t limitBytes = kDefaultLimitBytes);

    const std::filesystem::path& Folder() const { return folder_; }
    uint64_t LimitBytes() const { return limitBytes_; }

    // Creates the folder where it is missing (each new folder of mode 0700) and checks that
    // it is the player's own and files can be made in it. False means there is no cache, and
    // music is synthesised live.
    bool Prepare() const;

    // The complete render stored under `key`, which holds `frames` frames at `sampleRate`, and
    // marks it as used now. A regular file under that name that is not exactly such a render
    // (cut short, of another length or rate, or, the first time this cache gives it, with bytes
    // that do not match its check) is removed and not given.
    std::optional<std::filesystem::path> Find(const std::string& key, uint64_t frames,
                                              int sampleRate) const;

    // The slot of the render under `key`, after making room for its `frames` frames by removing
    // the renders used least recently, counting the room kept for renders being made. Nothing
    // when the render alone would exceed the limit, or would with those being made; when the
    // folder cannot be used, or something that is no regular file stands under a name of the
    // render's; when the render is being made already, or another copy is making room at this
    // very moment. Nothing here is ever waited for.
    std::optional<RenderSlot> MakeRoom(const std::string& key, uint64_t frames) const;

    // Removes the lock of the render of `key` once its maker has ended, unless another has
    // taken it since; one left by a maker that could not remove it goes after an hour.
    void RemoveLock(const std::string& key) const;

    // Removes renders, least recently used first, until those left, with the room kept for
    // renders being made, take at most `budget` bytes; also removes what a render interrupted
    // long ago may have left behind. Does nothing while another copy makes room.
    void EvictTo(uint64_t budget) const;

    // The bytes the renders in the folder take.
    uint64_t TotalBytes() const;

    // Where the renderer writes the check of the render it writes at `render`.
    static std::filesystem::path CheckOf(const std::filesystem::path& render);

  private:
    std::filesystem::path PathOf(const std::string& key) const;

    std::filesystem::path folder_;
    uint64_t limitBytes_;
    // The renders (key and file) whose bytes matched their check: each is read whole only the
    // first time this cache gives it.
    mutable std::set<std::pair<std::string, uint64_t>> checked_;
};
