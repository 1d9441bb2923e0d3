#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MusicDecoder.h"
#include "platform/MusicPlayer.h"
#include "platform/Timer.h"
#include "soundfiles/SoundFile.h"

class MidiRenders;

// The game's background music over a decoder: which files play, the command words, the loop and
// end rules and the choice between a MIDI file's render and live synthesis. Lives on the
// user-interface thread; every member is called there.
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
// A command that finds no open file, or that the decoder cannot carry out (no output, a file
// that is missing, damaged, larger than 16 MiB, of another kind or not a regular file), does
// nothing and reports nothing. The file is read whole and checked (see SoundFileRules.h) before
// any byte of it reaches the decoder, which decodes it from memory.
//
// Looping: the game closes and opens the file again at every end. The decoder of a file that is
// closed is kept until the event loop next runs, so an "open" of the same unchanged file right
// after its "close" reads nothing and loads no soundfont again. Music that would end sooner
// than a quarter of a second after it started is taken to end then, so that no file loops more
// than four times a second.
//
// Rendered MIDI: given the program's MidiRenders, a MIDI file plays from its render in the cache
// when there is one (a WAV file, streamed from the disk), at a fraction of the memory and
// processor time of the synthesiser. Where there is none, "open" starts the render in the
// background and the file plays live meanwhile; an "open" of the same file after a "close", as
// at each loop, takes the render once it is done. A render that fails, or cannot be opened,
// leaves the file playing live. The end of the music is the file's own length either way, so
// the two sound the same and loop at the same points. Music that plays live while its render is
// made goes over to the render, at the same place in the tune, once the render is there.
//
// Completion: when playback reaches the end, the music stops and the completion handler is
// called with code 1, always later on the user-interface thread's event loop, never from inside
// Command(). "stop", "rewind" and "close" raise no notification. The synthesiser keeps a MIDI
// file sounding for about three seconds after its last event, so the end of a MIDI file is
// taken from the file's own events and a steady clock of the time played, and looping music
// starts again without that silence. For other files the decoder's own end report is used; a
// file that it reports ended within 100 ms of its start is taken as undecodable and raises no
// notification.
class MusicRun : public MusicPlayer {
  public:
    using Clock = std::chrono::steady_clock;

    // The timers: `endTimer` times the end of the music, `laterTimer` runs what waits for the
    // event loop, `renderTimer` looks for a render that live music can go over to. Without
    // renders, MIDI is always synthesised live. All must outlive the run.
    MusicRun(MusicDecoder& decoder, Timer& endTimer, Timer& laterTimer, Timer& renderTimer,
             MidiRenders* renders = nullptr, std::function<Clock::time_point()> now = Clock::now);
    ~MusicRun() override;
    MusicRun(const MusicRun&) = delete;
    MusicRun& operator=(const MusicRun&) = delete;

    void SetFileName(std::string path) override { fileName_ = std::move(path); }
    const std::string& FileName() const override { return fileName_; }
    void Command(std::string_view word) override;
    void SetCompletionHandler(std::function<void(int code)> onComplete) override {
        onComplete_ = std::move(onComplete);
    }

    // Starts the render of the MIDI file at `path` in the background, unless the cache holds
    // it, so that a game that plays it later plays the render from its first note.
    void PrepareRender(const std::string& path);

    // While held, music that must be synthesised live is read and checked at "open" but the
    // synthesiser, whose soundfont takes tens of milliseconds to load, is made only once the
    // hold ends: a window being shown need not wait for it. The commands work as ever; music
    // playing by then starts sounding from its beginning, and its time runs from that moment.
    // Music paused before it sounded plays from its beginning.
    void HoldLiveStart() { liveStartHeld_ = true; }
    void EndLiveStartHold();

    // For tests and diagnostics: whether a file is open, whether it is sounding now, how many
    // times a decoder has been made (for live MIDI, each one loads the soundfont), and whether
    // the open MIDI file plays from its render.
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
    void Release();
    void Play();
    bool StartDecoder();
    void StartClock();
    void Stop();
    void Rewind();
    void Close();
    void Halt();
    void ArmEndTimer();
    void OnEndTimer();
    void OnDecoderEnd();
    void OnLater();
    void LookForRender();
    void Finish();
    Clock::duration Played() const;

    MusicDecoder& decoder_;
    Timer& endTimer_;
    Timer& laterTimer_;
    Timer& renderTimer_;
    MidiRenders* renders_;
    std::function<Clock::time_point()> now_;
    std::string fileName_;
    std::function<void(int)> onComplete_;

    // The file's bytes, from which the decoder decodes, the stamp they were read under and the
    // render of a MIDI file decoded in their place; all stay after "close" until Release.
    std::vector<uint8_t> bytes_;
    FileStamp stamp_;
    std::optional<std::filesystem::path> render_;
    // A render found while the music played live, to go over to at the next whole second.
    std::optional<std::filesystem::path> nextRender_;
    bool decoded_ = false;
    int decoderLoads_ = 0;
    bool liveStartHeld_ = false;
    // Whether the decoder stands for one that is yet to be made, once the hold ends.
    bool decoderWaits_ = false;
    // Whether the decoder starts from the beginning when it is played: it does when it is new or
    // has played to its end. The synthesiser, stopped part-way (paused, or halted by a rewind
    // or a close), goes on where it stopped whatever the mixer asks, and drops the first notes;
    // such a decoder is made again from the bytes before the music starts over.
    bool decoderAtRest_ = false;
    State state_ = State::Closed;
    // The length of a MIDI file in seconds as its events give it, which a render of it lasts
    // too; unset for other kinds of file, whose end the decoder reports.
    std::optional<double> midiSeconds_;
    // The end of the current run: the MIDI length, or once the decoder has reported the end, the
    // time played then; never less than the shortest loop.
    std::optional<Clock::duration> end_;
    // Time played before the current stretch of playback, and when that stretch began.
    Clock::duration playedBefore_{};
    Clock::time_point resumedAt_;

    // Each play from the start is one run. An end reached while the game ignored it is
    // reported once more, later, when the game plays from the end of the same run.
    uint64_t run_ = 0;
    std::optional<uint64_t> reportAgainRun_;
    bool releaseLater_ = false;
};
