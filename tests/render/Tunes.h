#pragma once

#include <chrono>

#include "SoundFiles.h"

// A General MIDI tune of eight parts, each on its own channel with its own instrument (piano,
// bass, strings, brass, organ, guitar, flute, and drums on channel 10), a note every 250 ms.
// Together, all eight play over the whole length, as in a game's music; one after another, each
// plays alone in its eighth of the length, so that a part that fell silent can be told apart.
enum class Parts { kTogether, kOneAfterAnother };
Bytes EightPartTune(std::chrono::milliseconds length, Parts parts);

// The first sample of the part's eighth and the number of them, in frames at `sampleRate`.
struct FrameRange {
    uint64_t first;
    uint64_t count;
};
FrameRange PartFrames(std::chrono::milliseconds length, int part, int sampleRate);
