#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "AudioSessions.h"
#include "Fakes.h"
#include "ScopedEnv.h"
#include "SoundFiles.h"
#include "UnprivilegedUser.h"
#include "app/GameMusic.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlMusicDecoder.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "sound/Sound.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A note heard whole: its length, give or take the first buffer, and the voice's release of
// about 70 ms after it.
void ExpectWholeNote(const Stretch& heard, double noteMs) {
    EXPECT_GE(heard.LengthMs(), noteMs - 20);
    EXPECT_LE(heard.LengthMs(), noteMs + 100);
}

// Counts the completion notifications that reach the game and where they run.
class WatchedPlayer : public MusicPlayer {
  public:
    explicit WatchedPlayer(GameMusic& player) : player_(player) {}
    void SetFileName(std::string path) override { player_.SetFileName(std::move(path)); }
    const std::string& FileName() const override { return player_.FileName(); }
    void Command(std::string_view word) override {
        inCommand_ = true;
        player_.Command(word);
        inCommand_ = false;
    }
    void SetCompletionHandler(std::function<void(int)> onComplete) override {
        player_.SetCompletionHandler([this, onComplete](int code) {
            codes.push_back(code);
            threads.push_back(std::this_thread::get_id());
            calledInsideCommand = calledInsideCommand || inCommand_;
            if (onComplete) onComplete(code);
            playingAfter.push_back(player_.IsPlaying());
        });
    }

    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    std::vector<bool> playingAfter;
    bool calledInsideCommand = false;

  private:
    GameMusic& player_;
    bool inCommand_ = false;
};

TEST(SdlAudio, OpensOnTheDummyDriverWithOneDevice) {
    DummySession session;
    // Counted without a stream: the output opens only when something is about to sound.
    EXPECT_EQ(session.audio().OutputDeviceCount(), 1);
    EXPECT_FALSE(session.audio().IsOpen());
    EXPECT_TRUE(session.audio().Open());
    EXPECT_FALSE(session.audio().IsRunning());
}

TEST(SdlAudio, WithoutADriverNothingOpensAndNothingSounds) {
    ScratchDir dir;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(audio.OutputDeviceCount(), 0);

    GameMusic music(audio);
    music.SetFileName(dir.Write("music.mid", NotesMidi({{0, 300}})));
    music.Command("open");
    music.Command("play");
    EXPECT_FALSE(music.IsOpen());
    EXPECT_FALSE(music.IsPlaying());
}

TEST(GameMusic, MidiSoundsUntilItsLastNoteAndThenReportsTheEnd) {
    if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    ScratchDir dir;
    const auto heard = Recorded(dir, [&](SdlAudio& audio) {
        GameMusic music(audio);
        int completions = 0;
        music.SetCompletionHandler([&](int) { ++completions; });
        music.SetFileName(dir.Write("music.mid", NotesMidi({{0, 400}}, 2000)));
        music.Command("OPEN");
        for (const char* word : {"pause", "", "playing"}) music.Command(word);
        EXPECT_TRUE(music.IsOpen());
        EXPECT_FALSE(music.IsPlaying());
        music.Command("PLAY");
        EXPECT_TRUE(music.IsPlaying());
        ASSERT_TRUE(RunEventsUntil([&] { return completions > 0; }, 30s));
        // By the device's clock, well before the synthesiser's own report, which comes about
        // three seconds after the file's end.
        EXPECT_LT(RecordedMs(RecordingPath(dir)), 2000 + 2000);
        EXPECT_FALSE(music.IsPlaying());
        music.Command("close");
        EXPECT_FALSE(music.IsOpen());
        EXPECT_EQ(music.FileName(), dir.Path("music.mid"));
    });
    ASSERT_EQ(heard.size(), 1u);
    ExpectWholeNote(heard[0], 400);
}

TEST(GameMusic, EffectsMixOverTheMusicWithoutInterruptingIt) {
    if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    constexpr int kNoteMs = 3000;
    ScratchDir dir;
    const std::string recording = RecordingPath(dir);
    const auto heard = Recorded(dir, [&](SdlAudio& audio) {
        GameMusic music(audio);
        SdlWavePlayer waves(audio);
        music.SetFileName(dir.Write("music.mid", NotesMidi({{0, kNoteMs}}, kNoteMs + 1500)));
        music.Command("open");
        music.Command("play");
        // The effect starts once the device has played some of the note, and ends well
        // before it, even when a busy machine runs this thread late.
        ASSERT_TRUE(RunEventsUntil(
            [&] {
                const auto sounded = SoundingStretches(recording);
                return !sounded.empty() && sounded[0].LengthMs() >= 200;
            },
            30s));
        waves.PlayAndWait(dir.Write("tone.wav", ToneWav(300ms)));
        EXPECT_TRUE(music.IsPlaying());
        RunEventsUntil([&] { return !music.IsPlaying(); }, 30s);
    });
    // The note, with the effect inside it, and its release of about 70 ms.
    ASSERT_EQ(heard.size(), 1u);
    ExpectWholeNote(heard[0], kNoteMs);
}

// Each command is given at a point of the device's own clock, read from the size of its
// recording, and the checks compare only what the device played, so that a busy machine moves
// the points but not the outcome. While nothing sounds the device is held, and its recording
// does not grow: a pause leaves no trace in it. The note starts after a rest, which shows where
// the music started over; the rest after it keeps the player's end, which it times on the
// steady clock, clear of the note. The note is long, so that a command this thread gives late
// on a busy machine still comes while it sounds.
struct Resume {
    const char* name;
    std::vector<const char*> commandsInPause;
    bool continues;  // the note goes on after the pause; otherwise it starts over
};

void PrintTo(const Resume& r, std::ostream* os) { *os << r.name; }

class SdlMusicResume : public ::testing::TestWithParam<Resume> {};

TEST_P(SdlMusicResume, PlayAfterAPauseGoesOnFromThePosition) {
    if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    constexpr int kRestMs = 100;
    constexpr int kNoteMs = 4000;
    ScratchDir dir;
    const std::string recording = RecordingPath(dir);
    double writtenInPauseMs = 0;
    const auto heard = Recorded(dir, [&](SdlAudio& audio) {
        GameMusic music(audio);
        music.SetFileName(
            dir.Write("music.mid", NotesMidi({{kRestMs, kNoteMs}}, kRestMs + kNoteMs + 1500)));
        music.Command("open");
        music.Command("play");
        ASSERT_TRUE(RunEventsUntil(
            [&] {
                const auto sounded = SoundingStretches(recording);
                return !sounded.empty() && sounded[0].LengthMs() >= 200;
            },
            30s));
        for (const char* word : GetParam().commandsInPause) music.Command(word);
        EXPECT_FALSE(music.IsPlaying());
        EXPECT_FALSE(audio.IsRunning());
        const double pausedAt = RecordedMs(recording);
        RunEventsFor(400ms);
        writtenInPauseMs = RecordedMs(recording) - pausedAt;
        music.Command("play");
        RunEventsUntil([&] { return !music.IsPlaying(); }, 30s);
    });
    // At most the one buffer the device was writing when the pause came.
    EXPECT_LE(writtenInPauseMs, 50);
    ASSERT_EQ(heard.size(), GetParam().continues ? 1u : 2u);
    // The whole note, with its release of about 70 ms: without a break where it went on, or
    // heard again after the rest where it started over.
    ExpectWholeNote(heard[GetParam().continues ? 0 : 1], kNoteMs);
    if (!GetParam().continues) {
        EXPECT_LT(heard[0].LengthMs(), kNoteMs - 100);
        EXPECT_NEAR(heard[1].startMs - heard[0].endMs, kRestMs, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlMusicResume,
                         ::testing::Values(Resume{"StopContinues", {"stop"}, true},
                                           Resume{"RewindStartsAgain", {"stop", "rewind"}, false},
                                           Resume{"RewindWhilePlaying", {"rewind"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Music of either kind: a MIDI file, whose end the player finds in the file, and a wave file,
// whose end the mixer reports from its audio thread.
struct MusicKind {
    const char* name;
    const char* file;
    Bytes (*make)();
};

void PrintTo(const MusicKind& k, std::ostream* os) { *os << k.name; }

class SdlMusicCompletion : public ::testing::TestWithParam<MusicKind> {
  protected:
    void SetUp() override {
        if (std::string(GetParam().file).ends_with(".mid") && !HaveSoundfont()) {
            GTEST_SKIP() << "no General MIDI soundfont installed";
        }
        state.SoundOn = true;
        state.MusicFiles[0] = dir.Write(GetParam().file, GetParam().make());
    }

    ScratchDir dir;
    DummySession session;
    GameMusic player{session.audio()};
    WatchedPlayer watched{player};
    SharedState state;
    FakeWavePlayer waves;
    FakeDialogs dialogs;
    Sound sound{state, watched, waves, dialogs};
};

TEST_P(SdlMusicCompletion, EachEndRestartsTheMusicOnTheUserInterfaceThread) {
    sound.StartMusic();
    ASSERT_TRUE(player.IsPlaying());
    ASSERT_TRUE(RunEventsUntil([&] { return watched.codes.size() >= 3; }, 30s));
    for (size_t i = 0; i < watched.codes.size(); ++i) {
        EXPECT_EQ(watched.threads[i], std::this_thread::get_id());
        EXPECT_TRUE(watched.playingAfter[i]);
    }
    EXPECT_FALSE(watched.calledInsideCommand);
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlMusicCompletion,
                         ::testing::Values(MusicKind{"Midi", "music.mid",
                                                     [] {
                                                         return NotesMidi({{0, 300}});
                                                     }},
                                           MusicKind{"Wave", "music.wav",
                                                     [] { return ToneWav(300ms); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Music that passes the game's checks but that the mixer cannot decode: the decoder says so
// and holds nothing.
TEST(SdlMusicDecoder, RefusesMusicTheMixerCannotDecode) {
    DummySession session;
    SdlMusicDecoder decoder(session.audio());
    Bytes cut = ToneWav(300ms);
    cut.resize(30);
    EXPECT_FALSE(decoder.LoadBytes(cut, false));
    EXPECT_FALSE(decoder.Play());
    EXPECT_FALSE(decoder.LoadFile("/nonexistent/render.wav"));
    decoder.Free();
    EXPECT_FALSE(session.audio().IsRunning());
}

// A sound file the player may not read is one more file that cannot be played. Root reads it
// all the same, so the players run as an unprivileged user, with a session of their own.
TEST(SdlUnreadableFile, MusicOpensNothingAndTheEffectSoundsNothing) {
    const SharedScratchFolder shared;
    const std::string path = (shared.Path() / "x.wav").string();
    const Bytes tone = ToneWav(300ms);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()),
               static_cast<std::streamsize>(tone.size()));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const auto skipped = RunAsUnprivilegedUser({shared.Path()}, [&] {
        {
            DummySession session;
            GameMusic music(session.audio());
            int completions = 0;
            music.SetCompletionHandler([&](int) { ++completions; });
            music.SetFileName(path);
            for (const char* word : {"open", "play", "stop", "play"}) music.Command(word);
            EXPECT_FALSE(music.IsOpen());
            EXPECT_FALSE(music.IsPlaying());
            RunEventsFor(300ms);
            EXPECT_EQ(completions, 0);
            music.Command("close");
        }
        const ScratchDir recordings;
        EXPECT_TRUE(Recorded(recordings, [&](SdlAudio& audio) {
                        SdlWavePlayer(audio).PlayAndWait(path);
                    }).empty());
    });
    if (skipped) GTEST_SKIP() << *skipped;
}

}  // namespace
