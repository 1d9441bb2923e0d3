#pragma once

#include <cstdint>
#include <string>

// Plays wave files over whatever music is playing, and counts the sound output devices.
class WavePlayer {
  public:
    virtual ~WavePlayer() = default;

    // Plays the file and returns when it has ended. A file that is empty, missing or cannot be
    // played returns at once.
    virtual void PlayAndWait(const std::string& path) = 0;

    virtual int32_t OutputDeviceCount() = 0;
};
