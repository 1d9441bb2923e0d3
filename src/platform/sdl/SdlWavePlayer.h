#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/WavePlayer.h"
#include "platform/sdl/SdlAudio.h"

// Sound effects on SDL2_mixer: each is decoded from its file when it is played and mixed over
// the music on a channel of its own. Called on the user-interface thread.
class SdlWavePlayer : public WavePlayer {
  public:
    // wait is what the thread does until the sound ends; without one it sleeps.
    explicit SdlWavePlayer(SdlAudio& audio, EffectWait wait = {})
        : audio_(audio), wait_(std::move(wait)) {}

    // Plays the WAV file and returns when it has ended. The wait is bounded by the sound's own
    // length plus a short margin, after which the sound is cut off, so a stalled device cannot hold
    // the game. A file that may not be played as an effect (IsPlayableEffect), one that does not
    // decode, or a session without output returns at once, silently, and nothing is waited for.
    void PlayAndWait(const std::string& path) override;

    // The number of output devices the audio system reports (see SdlAudio).
    int32_t OutputDeviceCount() override { return audio_.OutputDeviceCount(); }

  private:
    SdlAudio& audio_;
    EffectWait wait_;
};
