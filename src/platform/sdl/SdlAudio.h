#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>

struct SdlLibrary;

// The program's one audio session on SDL2_mixer: SDL's audio subsystem and the mixer's MIDI
// decoder, started by the constructor, and the mixer's output stream, opened only when something
// is about to sound and running only while something does. main() creates one before the
// players and keeps it for the whole run; the players only borrow it, so it must outlive them.
// On the user-interface thread, once the application object exists:
//
//     SdlAudio audio;
//     SdlMusicDecoder decoder(audio);
//     SdlWavePlayer waves(audio);
//
// A player calls Open() before it hands the mixer anything, keeps a Holder while the mixer holds
// something of it (an open music file), and a Sounding for as long as its sound plays. On
// PulseAudio and PipeWire an open stream streams silence, keeps the sound card awake and puts the
// game in the desktop's volume panel; so with sound off no stream is ever opened, the stream
// closes once nothing has been open or sounding for kIdleBeforeClosing (the menus, the options
// and high-score windows), and while nothing sounds (between two effects, or in a paused or
// halted game, which keeps its music's place) the mixer's device is paused and its thread held,
// so nothing is written to the stream. The closing waits because closing and opening again
// would hold up every effect of a game without music by about 50 ms, and an effect plays while
// the game waits for it.
//
// Music needs a General MIDI soundfont (FluidSynth finds Debian's default-GM one by itself);
// without one a MIDI file does not open and the game runs without music.
//
// SDL2 and SDL2_mixer are opened with the first session (see SdlLibrary.h). When they cannot be
// opened, or the output cannot be (no sound device, no driver, a sound server with nowhere to
// play or that does not answer), the session stays closed and the players built on it do
// nothing. Nothing is reported: the game learns of a missing device only through
// OutputDeviceCount(), which counts devices without opening a stream. No call holds the windows
// for long: starting SDL and opening the output run on threads of their own with a deadline
// under a second, and so does closing the output, which waits for SDL's audio thread.
class SdlAudio {
  public:
    SdlAudio();
    ~SdlAudio();

    // Starts opening SDL2 and SDL2_mixer on a thread of their own, so that the first session
    // finds them ready. Optional: a session opens them itself when they are not.
    static void PrepareInBackground();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the mixer's output, paused, unless it is open already; whether it is open. An output
    // that failed to open is not tried again, unless it had been open and was lost (the sound
    // server stopped or restarted): that one is opened again at each call, once no Holder is
    // left, until it opens. A server that does not answer within the session's deadlines
    // leaves the session closed for the rest of the run.
    bool Open();
    // Whether the output was open and the sound server has taken it away.
    bool Lost() const;
    // Whether the mixer's output is open, so that music and effects can sound.
    bool IsOpen() const { return open_; }

    // How long the output stays open, paused, after the last Holder and Sounding have gone.
    static constexpr std::chrono::seconds kIdleBeforeClosing{5};

    // Keeps the output open for its lifetime (Open() tells whether it is); the output closes,
    // and its stream with it, once neither a Holder nor a Sounding has remained for
    // kIdleBeforeClosing, while the event loop runs.
    class Holder {
      public:
        explicit Holder(SdlAudio& audio) : audio_(audio) { ++audio_.holders_; }
        ~Holder() {
            --audio_.holders_;
            audio_.CloseWhenUnused();
        }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;

      private:
        SdlAudio& audio_;
    };

    // Keeps the output running for its lifetime; the output pauses when the last one ends.
    class Sounding {
      public:
        explicit Sounding(SdlAudio& audio) : audio_(audio) { audio_.BeginSound(); }
        ~Sounding() { audio_.EndSound(); }
        Sounding(const Sounding&) = delete;
        Sounding& operator=(const Sounding&) = delete;

      private:
        SdlAudio& audio_;
    };

    // For tests and diagnostics: whether the output is open and running.
    bool IsRunning() const { return open_ && running_; }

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
    void BeginSound();
    void EndSound();
    void CloseWhenUnused();
    void CloseOutput();
    void SetRunning(bool running);

    const SdlLibrary* sdl_ = nullptr;
    bool sdlStarted_ = false;
    bool open_ = false;
    bool openFailed_ = false;
    bool reopening_ = false;
    uint32_t device_ = 0;
    int sounding_ = 0;
    int holders_ = 0;
    bool running_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    int bufferFrames_ = 0;
    void* alsa_ = nullptr;
    QTimer closeTimer_;
};
