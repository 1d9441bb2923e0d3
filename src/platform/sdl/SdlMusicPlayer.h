#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MusicPlayer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoundFile.h"

struct _Mix_Music;
class MidiRenders;

// The background-music player on SDL2_mixer: MIDI through FluidSynth and a General MIDI
// soundfont, and WAV, Ogg, FLAC and MP3 files through the mixer's own decoders. Lives on the
// user-interface thread; every member is called there. SDL2_mixer has one music stream, so a
// program holds one such player.
//
// Commands, matched without regard to letter case (any other word does nothing):
//   "open"   loads FileName() and sets the position to its start; nothing sounds yet. A file
//            already open is closed first.
//   "play"   plays from the position: the start after "open" or "rewind", the point where
//            "stop" left it otherwise. Does nothing while playing; once the end was reached,
//            raises the completion notification again and plays nothing.
//   "stop"   pauses playback and keeps the position.
//   "rewind" sets the position back to the start; music that was playing falls silent.
//   "close"  frees the file; FileName() keeps its value.
// A command that finds no open file, or that the mixer cannot carry out (no output, a file
// that is missing, damaged, larger than 16 MiB, of another kind or not a regular file), does
// nothing and reports nothing. The file is read whole and checked (its kind, its size, its
// header; a MIDI file must be well formed and strike a note) before any byte of it reaches the
// mixer, which decodes it from memory.
//
// Looping: the game closes and opens the file again at every end. The decoder of a file that is
// closed is kept until the event loop next runs, so an "open" of the same unchanged file right
// after its "close" reads nothing and loads no soundfont again. Music that would end sooner
// than a quarter of a second after it started is taken to end then, so that no file loops more
// than four times a second.
//
// Rendered MIDI: given the program's MidiRenders, the player plays a MIDI file from its render
// in the cache when there is one (a WAV file, streamed from the disk), at a fraction of the
// memory and processor time of the synthesiser. Where there is none, "open" starts the render
// in the background and the file plays live meanwhile; an "open" of the same file after a
// "close", as at each loop, takes the render once it is done. A render that fails, or cannot be
// opened, leaves the file playing live. The end of the music is the file's own length either
// way, so the two sound the same and loop at the same points.
//
// Completion: when playback reaches the end, the player stops the music and calls the
// completion handler with code 1, always later on the user-interface thread's event loop,
// never from inside Command(). "stop", "rewind" and "close" raise no notification. The
// synthesiser keeps a MIDI file sounding for about three seconds after its last event; the
// player takes the end of a MIDI file from the file's own events and a steady clock of the
// time played, so that looping music starts again without that silence. For other files the
// mixer's own end-of-music report is used; a file that it reports ended within 100 ms of its
// start is taken as undecodable and raises no notification.
class SdlMusicPlayer : public MusicPlayer {
  public:
    // Without renders, MIDI is always synthesised live. Both must outlive the player.
    explicit SdlMusicPlayer(SdlAudio& audio, MidiRenders* renders = nullptr);
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    void SetFileName(std::string path) override { fileName_ = std::move(path); }
    const std::string& FileName() const override { return fileName_; }
    void Command(std::string_view word) override;
    void SetCompletionHandler(std::function<void(int code)> onComplete) override {
        onComplete_ = std::move(onComplete);
    }

    // For tests and diagnostics: whether a file is open, whether it is sounding now, and how
    // many times a decoder has been made (for live MIDI, each one loads the soundfont), and
    // whether the open MIDI file plays from its render.
    bool IsOpen() const { return state_ != State::Closed; }
    bool IsPlaying() const { return state_ == State::Playing; }
    int DecoderLoads() const { return decoderLoads_; }
    bool PlaysRender() const { return IsOpen() && render_.has_value(); }

  private:
    enum class State { Closed, AtStart, Playing, Paused, AtEnd };

    void Open(const std::string& path);
    bool Load(const std::string& path);
    bool Decode();
    std::optional<std::filesystem::path> Render() const;
    bool TakeFinishedRender();
    void FreeDecoder();
    void Release();
    void Play();
    void Stop();
    void Rewind();
    void Close();
    // Silences the mixer's music without a notification.
    void Halt();
    void ArmEndTimer();
    void OnEndTimer();
    void OnMixerFinished(uint64_t run);
    void Finish();
    void ReportEndAgain();
    std::chrono::steady_clock::duration Played() const;

    static void MixerFinishedHook();

    SdlAudio& audio_;
    MidiRenders* renders_;
    std::string fileName_;
    std::function<void(int)> onComplete_;

    // The file's bytes, from which the mixer decodes, the stamp they were read under, the render
    // of a MIDI file decoded in their place, and the decoder; all stay after "close" until
    // Release.
    std::vector<uint8_t> bytes_;
    FileStamp stamp_;
    std::optional<std::filesystem::path> render_;
    _Mix_Music* music_ = nullptr;
    // Whether the decoder is the synthesiser, playing the MIDI file live.
    bool synthesises_ = false;
    int decoderLoads_ = 0;
    // Whether the decoder starts from the beginning when it is played: it does when it is new or
    // has played to its end. The synthesiser, stopped part-way (paused, or halted by a rewind
    // or a close), goes on where it stopped whatever the mixer asks, and drops the first notes;
    // such a decoder is made again from the bytes before the music starts over.
    bool decoderAtRest_ = false;
    State state_ = State::Closed;
    // The end of the music as its MIDI events give it; unset for other kinds of file, whose end
    // the mixer reports.
    std::optional<std::chrono::steady_clock::duration> midiLength_;
    // The same, in seconds as read from the file, which a render of it lasts.
    double midiSeconds_ = 0;
    // The end of the current run: the MIDI length, or once the mixer has reported the end, the
    // time played then; never less than the shortest loop.
    std::optional<std::chrono::steady_clock::duration> end_;
    // Time played before the current stretch of playback, and when that stretch began.
    std::chrono::steady_clock::duration playedBefore_{};
    std::chrono::steady_clock::time_point resumedAt_;

    // Each Mix_PlayMusic is one run with its own number. The mixer's hook, on the audio thread,
    // takes the number of the run that finished (0 when it was halted on purpose) and hands it
    // to the event loop, which ignores runs that are over.
    uint64_t run_ = 0;
    std::atomic<uint64_t> soundingRun_{0};

    // Keeps the output open while a decoder exists, and running while the music plays.
    std::optional<SdlAudio::Holder> output_;
    std::optional<SdlAudio::Sounding> sounding_;

    QObject context_;
    QTimer endTimer_;
    QTimer releaseTimer_;
};
