#include "platform/sdl/SdlWavePlayer.h"

#include "platform/sdl/SdlLibrary.h"
#include "soundfiles/SoundFileRules.h"

namespace {

using Clock = std::chrono::steady_clock;

// The mixer notices the end of a sound only at the next buffer it fills; beyond two buffers,
// this much more covers a busy machine's scheduling.
constexpr std::chrono::milliseconds kWaitMargin{100};

}  // namespace

void SdlWavePlayer::PlayAndWait(const std::string& path) {
    if (!IsPlayableEffect(path) || !audio_.Open()) return;
    const SdlAudio::Sounding sounding(audio_);
    const SdlLibrary& sdl = audio_.Sdl();
    Mix_Chunk* chunk = sdl.Mix_LoadWAV(path.c_str());
    if (!chunk) return;
    const auto deadline = Clock::now() + audio_.DurationOfBytes(chunk->alen) +
                          2 * audio_.BufferDuration() + kWaitMargin;
    const int channel = sdl.Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {
        const auto stillPlaying = [&] {
            return sdl.Mix_Playing(channel) && Clock::now() < deadline;
        };
        if (wait_) {
            wait_(stillPlaying);
        } else {
            while (stillPlaying()) sdl.SDL_Delay(1);
        }
        sdl.Mix_HaltChannel(channel);
    }
    sdl.Mix_FreeChunk(chunk);
}
