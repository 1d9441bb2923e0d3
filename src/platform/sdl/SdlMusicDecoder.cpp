#include "platform/sdl/SdlMusicDecoder.h"

#include <malloc.h>

#include <utility>

#include "platform/sdl/SdlLibrary.h"

namespace {

// The decoder that receives the mixer's end-of-music hook, which carries no user data.
std::atomic<SdlMusicDecoder*> hookTarget{nullptr};

// The decoder of the music in source, which it takes over; null when there is none or the mixer
// cannot decode it.
_Mix_Music* DecoderOf(const SdlLibrary& sdl, SDL_RWops* source, Mix_MusicType type) {
    return source ? sdl.Mix_LoadMUSType_RW(source, type, 1) : nullptr;
}

}  // namespace

SdlMusicDecoder::SdlMusicDecoder(SdlAudio& audio) : audio_(audio) {}

SdlMusicDecoder::~SdlMusicDecoder() {
    // Setting the hook waits for the mixer's lock, so no hook is running once it returns.
    if (audio_.IsOpen()) audio_.Sdl().Mix_HookMusicFinished(nullptr);
    SdlMusicDecoder* self = this;
    hookTarget.compare_exchange_strong(self, nullptr);
    Halt();
    Free();
}

bool SdlMusicDecoder::PrepareOutput() {
    // A lost output is opened again once nothing holds it; this decoder's music is gone by now.
    if (audio_.Lost()) output_.reset();
    if (!audio_.Open()) {
        output_.reset();
        return false;
    }
    if (!output_) output_.emplace(audio_);
    hookTarget.store(this);
    audio_.Sdl().Mix_HookMusicFinished(&SdlMusicDecoder::MixerFinishedHook);
    return true;
}

bool SdlMusicDecoder::LoadBytes(std::span<const uint8_t> bytes, bool midi) {
    FreeMusic();
    if (!PrepareOutput()) return false;
    const SdlLibrary& sdl = audio_.Sdl();
    // The mixer reads a MIDI file whole when it loads it, and streams other kinds from the
    // bytes, which therefore live as long as the decoder.
    music_ = DecoderOf(sdl, sdl.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                       midi ? MUS_MID : MUS_NONE);
    synthesises_ = music_ && midi;
    return music_ != nullptr;
}

bool SdlMusicDecoder::LoadFile(const std::string& path) {
    FreeMusic();
    if (!PrepareOutput()) return false;
    const SdlLibrary& sdl = audio_.Sdl();
    music_ = DecoderOf(sdl, sdl.SDL_RWFromFile(path.c_str(), "rb"), MUS_WAV);
    return music_ != nullptr;
}

bool SdlMusicDecoder::GoOverTo(const std::string& path, int seconds) {
    if (!music_ || !sounding_ || audio_.Lost()) return false;
    const SdlLibrary& sdl = audio_.Sdl();
    _Mix_Music* next = DecoderOf(sdl, sdl.SDL_RWFromFile(path.c_str(), "rb"), MUS_WAV);
    if (!next) return false;
    // Started at its place in one call, so that the mixer never plays the file's first samples;
    // the music it replaces stops without an end report.
    soundingPlay_.store(++play_);
    if (sdl.Mix_FadeInMusicPos(next, 0, 0, static_cast<double>(seconds)) != 0) {
        soundingPlay_.store(0);
        sdl.Mix_FreeMusic(next);
        return false;
    }
    std::swap(music_, next);
    FreeDecoder(next);
    return true;
}

void SdlMusicDecoder::Free() {
    FreeMusic();
    output_.reset();
}

void SdlMusicDecoder::FreeMusic() {
    if (!music_) return;
    Halt();
    FreeDecoder(std::exchange(music_, nullptr));
}

void SdlMusicDecoder::FreeDecoder(_Mix_Music* music) {
    audio_.Sdl().Mix_FreeMusic(music);
    // The synthesiser leaves its soundfont's instrument zones, many small blocks, to the C
    // library, which keeps them (about 10 MB) for later allocations: measured, a game whose
    // music went over to its render stayed at 48.4 MiB, where one that started with the render
    // takes 37.1 MiB. They are handed back to the system at once (39.2 MiB).
    if (synthesises_) malloc_trim(0);
    synthesises_ = false;
}

bool SdlMusicDecoder::Play() {
    if (!music_ || audio_.Lost()) return false;
    // The play is numbered before it starts, so that even music that ends at once is reported.
    soundingPlay_.store(++play_);
    sounding_.emplace(audio_);
    if (audio_.Sdl().Mix_PlayMusic(music_, 0) != 0) {
        soundingPlay_.store(0);
        sounding_.reset();
        return false;
    }
    return true;
}

void SdlMusicDecoder::Pause() {
    if (!sounding_) return;
    audio_.Sdl().Mix_PauseMusic();
    sounding_.reset();
}

void SdlMusicDecoder::Resume() {
    if (!music_ || sounding_) return;
    sounding_.emplace(audio_);
    audio_.Sdl().Mix_ResumeMusic();
}

void SdlMusicDecoder::Halt() {
    soundingPlay_.store(0);
    if (music_) audio_.Sdl().Mix_HaltMusic();
    sounding_.reset();
}

void SdlMusicDecoder::OnMixerFinished(uint64_t play) {
    if (play != play_ || !music_) return;
    if (auto handler = onEnd_) handler();
}

void SdlMusicDecoder::MixerFinishedHook() {
    // Runs on the audio thread with the mixer locked: no mixer call here, and the game's code
    // runs later on the user-interface thread.
    SdlMusicDecoder* decoder = hookTarget.load();
    if (!decoder) return;
    const uint64_t play = decoder->soundingPlay_.exchange(0);
    if (play == 0) return;
    QMetaObject::invokeMethod(
        &decoder->context_, [decoder, play] { decoder->OnMixerFinished(play); },
        Qt::QueuedConnection);
}
