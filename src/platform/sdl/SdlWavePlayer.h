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
    // The largest effect file played. 4 MiB hold 23 s of CD-quality stereo, far longer than any
    // effect. The mixer decodes a file whole before it plays, to 16-bit stereo at 44.1 kHz: a CD-
    // quality file takes its own size again, one of 22 kHz mono four times it. A larger file, a
    // whole song chosen by mistake, would hold the game for minutes and take its memory for as
    // long; one of 2 GiB took 2 GiB.
    static constexpr uintmax_t kLargestFileBytes = uintmax_t{4} << 20;

    // wait is what the thread does until the sound ends; without one it sleeps.
    explicit SdlWavePlayer(SdlAudio& audio, EffectWait wait = {})
        : audio_(audio), wait_(std::move(wait)) {}

    // Plays the WAV file and returns when it has ended. The wait is bounded by the sound's own
    // length plus a short margin, after which the sound is cut off, so a stalled device cannot hold
    // the game. A path that is empty, missing, unreadable or not a regular file, a file larger
    // than kLargestFileBytes, a file that is not a WAV file or does not decode, or a session
    // without output returns at once, silently, and nothing is waited for. Other formats are
    // refused because the mixer would decode them whole first: a MIDI file given here would take
    // the synthesiser's start-up and its whole length before a sound.
    void PlayAndWait(const std::string& path) override;

    // The number of output devices the audio system reports (see SdlAudio).
    int32_t OutputDeviceCount() override { return audio_.OutputDeviceCount(); }

  private:
    SdlAudio& audio_;
    EffectWait wait_;
};
