#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/MusicDecoder.h"
#include "platform/sdl/SdlAudio.h"

struct _Mix_Music;

// The music decoder on SDL2_mixer: MIDI through FluidSynth and a General MIDI soundfont, and
// WAV, Ogg, FLAC and MP3 files through the mixer's own decoders. Lives on the user-interface
// thread. SDL2_mixer has one music stream, so a program holds one such decoder. It keeps the
// session's output open from a Load until Free, and running while the music plays.
class SdlMusicDecoder : public MusicDecoder {
  public:
    // The session must outlive the decoder.
    explicit SdlMusicDecoder(SdlAudio& audio);
    ~SdlMusicDecoder() override;
    SdlMusicDecoder(const SdlMusicDecoder&) = delete;
    SdlMusicDecoder& operator=(const SdlMusicDecoder&) = delete;

    bool LoadBytes(std::span<const uint8_t> bytes, bool midi) override;
    bool LoadFile(const std::string& path) override;
    bool GoOverTo(const std::string& path, int seconds) override;
    void Free() override;
    bool Play() override;
    void Pause() override;
    void Resume() override;
    void Halt() override;
    void SetEndHandler(std::function<void()> onEnd) override { onEnd_ = std::move(onEnd); }

  private:
    bool PrepareOutput();
    void FreeMusic();
    // Frees a decoder that no longer plays, and the synthesiser's memory with it.
    void FreeDecoder(_Mix_Music* music);
    void OnMixerFinished(uint64_t play);

    static void MixerFinishedHook();

    SdlAudio& audio_;
    std::function<void()> onEnd_;
    _Mix_Music* music_ = nullptr;
    // Whether the decoder is the synthesiser, playing a MIDI file live.
    bool synthesises_ = false;

    // Each Mix_PlayMusic is one play with its own number. The mixer's hook, on the audio thread,
    // takes the number of the play that finished (0 when it was halted on purpose) and hands it
    // to the event loop, which ignores plays that are over.
    uint64_t play_ = 0;
    std::atomic<uint64_t> soundingPlay_{0};

    std::optional<SdlAudio::Holder> output_;
    std::optional<SdlAudio::Sounding> sounding_;

    QObject context_;
};
