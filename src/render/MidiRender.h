#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "render/MidiRenderCache.h"

// The music of a MIDI file as FluidSynth plays it with the soundfont, at the settings' rate, as
// the whole of a PCM WAV file (PcmWav.h) of exactly `frames` frames: the synthesiser's tail
// after the last event is cut, so the music loops where the file ends. Synthesised as the mixer
// does at full music volume (the same gain and 16-bit output), with samples loaded as each
// instrument is first chosen, on one thread. Nothing when the soundfont or the file cannot be
// loaded.
std::optional<std::string> RenderMidi(std::span<const uint8_t> midi, uint64_t frames,
                                      const RenderSettings& settings);
