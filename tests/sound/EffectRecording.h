#pragma once

// Effects whose every sample can be found again in what SDL's disk driver recorded of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "SoundFiles.h"
#include "platform/sdl/SdlAudio.h"

// Interleaved 16-bit stereo samples at 44100 Hz, the mixer's own format: a file in it reaches
// the recording sample for sample while nothing else plays.
using Frames = std::vector<int16_t>;

// A square wave that never touches zero, so that an effect shows in a recording as one run of
// non-zero samples; its amplitude tells the effects apart.
Frames SquareWave(int frameCount, int16_t amplitude);

// A WAV file of the samples, with a JUNK chunk of paddingBytes (even) before its data, as
// editors write to align it, and extraBytes of zeros after the RIFF's end.
Bytes StereoWav(const Frames& samples, uint32_t paddingBytes = 0, uint32_t extraBytes = 0);

// The size of StereoWav(samples) without padding.
uint32_t PlainWavSize(const Frames& samples);

// An audio session on SDL's disk driver, which writes what the device plays to a file of dir,
// here faster than real time. It holds the output open, so that one file records every sound:
// the driver starts its file again each time the output opens.
class DiskSession {
  public:
    explicit DiskSession(const ScratchDir& dir);

    SdlAudio& audio() { return *audio_; }

    // Closes the device, so that all it played is in the file, and gives the runs of non-zero
    // samples it played, in order. The players must have gone before.
    std::vector<Frames> Sounds();

  private:
    std::string recording_;
    ScopedEnv driver_;
    ScopedEnv file_;
    ScopedEnv delay_;
    std::unique_ptr<SdlAudio> audio_;
    std::optional<SdlAudio::Holder> holder_;
};
