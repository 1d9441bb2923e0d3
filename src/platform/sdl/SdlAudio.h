#pragma once

#include <chrono>
#include <cstdint>

struct SdlLibrary;

// The program's one audio session on SDL2_mixer: SDL's audio subsystem, the mixer's output
// device and its MIDI decoder, opened by the constructor and closed by the destructor. main()
// creates one before the players and keeps it for the whole run; the players only borrow it,
// so it must outlive them. On the user-interface thread, once the application object exists:
//
//     SdlAudio audio;
//     SdlMusicPlayer music(audio);
//     SdlWavePlayer waves(audio);
//     Sound sound(state, music, waves, dialogs);
//
// Music needs a General MIDI soundfont (FluidSynth finds Debian's default-GM one by itself);
// without one a MIDI file does not open and the game runs without music.
//
// SDL2 and SDL2_mixer are opened with the first session (see SdlLibrary.h). When they cannot be
// opened, or the output cannot be (no sound device, no driver), the session stays closed and
// the players built on it do nothing. Nothing is reported: the game learns of a missing device
// only through OutputDeviceCount().
class SdlAudio {
  public:
    SdlAudio();
    ~SdlAudio();

    // Starts opening SDL2 and SDL2_mixer on a thread of their own, so that the first session
    // finds them ready. Optional: a session opens them itself when they are not.
    static void PrepareInBackground();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Whether the mixer's output is open, so that music and effects can sound.
    bool IsOpen() const { return open_; }

    // The number of sound output devices the audio system reports; 0 when it reports none or
    // could not be started.
    int32_t OutputDeviceCount() const;

    // How long the sound of a decoded buffer of byteCount bytes lasts at the mixer's format.
    std::chrono::microseconds DurationOfBytes(uint32_t byteCount) const;

    // The duration of one buffer the device takes from the mixer at a time: the granularity at
    // which the mixer notices that a sound has ended.
    std::chrono::microseconds BufferDuration() const;

    // SDL's functions, for the players; only while the session is open.
    const SdlLibrary& Sdl() const { return *sdl_; }

  private:
    const SdlLibrary* sdl_ = nullptr;
    bool sdlStarted_ = false;
    bool open_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    int bufferFrames_ = 0;
    void* alsa_ = nullptr;
};
