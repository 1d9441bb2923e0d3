#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the user-interface thread does while an effect plays to its end: it returns once
// stillPlaying() has returned false, calling it every few milliseconds, and may return earlier
// (the sound is then cut off). The windows can be served meanwhile; the game must not be.
using EffectWait = std::function<void(const std::function<bool()>& stillPlaying)>;

// Plays wave files over whatever music is playing, and counts the sound output devices.
class WavePlayer {
  public:
    virtual ~WavePlayer() = default;

    // Plays the file and returns when it has ended. A file that is empty, missing, too large or
    // cannot be played returns at once.
    virtual void PlayAndWait(const std::string& path) = 0;

    virtual int32_t OutputDeviceCount() = 0;
};
