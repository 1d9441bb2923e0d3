#include "platform/sdl/SdlWavePlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/sdl/SoundFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The mixer notices the end of a sound only at the next buffer it fills; beyond two buffers,
// this much more covers a busy machine's scheduling.
constexpr std::chrono::milliseconds kWaitMargin{100};

}  // namespace

void SdlWavePlayer::PlayAndWait(const std::string& path) {
    if (!audio_.IsOpen() || !IsWaveFile(path)) return;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return;
    const auto deadline = Clock::now() + audio_.DurationOfBytes(chunk->alen) +
                          2 * audio_.BufferDuration() + kWaitMargin;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {
        while (Mix_Playing(channel) && Clock::now() < deadline) SDL_Delay(1);
        Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(chunk);
}
