/*
 * Synthesises a MIDI file into a complete WAV file in memory, using FluidSynth without an audio
 * device. RenderMidi makes the header, sets up settings, synth and player in that order, then
 * pulls blocks of samples and appends them until the requested frames are written. A step that
 * reports failure makes it return nothing rather than a partial file.
 */
#include "render/MidiRender.h"

#include <fluidsynth.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "render/PcmWav.h"

namespace {

// The mixer sets this gain for music at its full volume.
constexpr float kMixerFullVolumeGain = 1.0f;

constexpr int kFramesPerWrite = 4096;

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};

}  // namespace

std::optional<std::string> RenderMidi(std::span<const uint8_t> midi, uint64_t frames,
                                      const RenderSettings& settings) {
    // Made first, so that a length the header refuses costs no soundfont load.
    auto header = PcmWavHeader(frames, settings.sampleRate);
    if (!header) return std::nullopt;

    std::unique_ptr<fluid_settings_t, SettingsDeleter> fluidSettings(new_fluid_settings());
    if (!fluidSettings) return std::nullopt;
    fluid_settings_setnum(fluidSettings.get(), "synth.sample-rate", settings.sampleRate);
    // Without it the soundfont's samples are all loaded at once by a pool of threads, one per
    // core; loaded as instruments are chosen, they load on this thread before the first note.
    fluid_settings_setint(fluidSettings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(fluidSettings.get(), "synth.cpu-cores", 1);
    // Counts time by samples produced, not by the system clock, so notes fall in the right place
    // however fast the loop below runs.
    fluid_settings_setstr(fluidSettings.get(), "player.timing-source", "sample");

    // Declared after its settings and before the player, so that destruction runs player, synth,
    // settings.
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(fluidSettings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), settings.soundfont.c_str(), 1) == FLUID_FAILED) {
        return std::nullopt;
    }
    fluid_synth_set_gain(synth.get(), kMixerFullVolumeGain);
    std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add_mem(player.get(), midi.data(), midi.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        return std::nullopt;
    }

    std::string wav = std::move(*header);
    wav.reserve(PcmWavFileSize(frames));
    std::vector<int16_t> block(static_cast<size_t>(kFramesPerWrite) * kPcmWavChannels);
    for (uint64_t done = 0; done < frames;) {
        // For 10000 frames the blocks are 4096, 4096 and 1808. The count of frames ends the loop,
        // not the player, so the render has exactly the length asked for.
        const int count = static_cast<int>(std::min<uint64_t>(kFramesPerWrite, frames - done));
        if (fluid_synth_write_s16(synth.get(), count, block.data(), 0, kPcmWavChannels,
                                  block.data(), 1, kPcmWavChannels) != FLUID_OK) {
            return std::nullopt;
        }
        for (int i = 0; i < count * kPcmWavChannels; ++i) {
            // WAV stores the low byte first: -2 is 0xFFFE and becomes FE, FF.
            const auto sample = static_cast<uint16_t>(block[static_cast<size_t>(i)]);
            wav.push_back(static_cast<char>(sample & 0xFF));
            wav.push_back(static_cast<char>(sample >> 8));
        }
        done += static_cast<uint64_t>(count);
    }
    return wav;
}
