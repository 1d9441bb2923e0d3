#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/WavePlayer.h"
#include "platform/sdl/SdlAudio.h"

// Sound effects on SDL2_mixer: each is decoded from its file when it is played and mixed over
// the music on a channel of its own. Called on the user-interface thread.
class SdlWavePlayer : public WavePlayer {
  public:
    explicit SdlWavePlayer(SdlAudio& audio) : audio_(audio) {}

    // Plays the WAV file and returns when it has ended. The wait is bounded by the sound's own
    // length plus a short margin, after which the sound is cut off, so a stalled device cannot hold
    // the game. A path that is empty, missing, unreadable or not a regular file, a file that is not
    // a WAV file or does not decode, or a session without output returns at once, silently. Other
    // formats are refused because the mixer would decode them whole first: a MIDI file given here
    // would take the synthesiser's start-up and its whole length before a sound.
    void PlayAndWait(const std::string& path) override;

    // The number of output devices the audio system reports (see SdlAudio).
    int32_t OutputDeviceCount() override { return audio_.OutputDeviceCount(); }

  private:
    SdlAudio& audio_;
};
